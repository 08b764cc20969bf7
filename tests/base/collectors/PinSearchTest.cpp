// The pin search: paging within its page budget, repeats and non-pin ids skipped, row creation,
// the 404 and empty-phrase messages, the phrase in the request, and the detail run that follows.
#include "collectors/PinSearch.h"
#include "QStringPrinter.h"
#include "core/Texts.h"
#include "table/GridLookup.h"

#include "PinRunRig.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for Qt texts.

using namespace tessaly;
using namespace Qt::StringLiterals;
using tessaly::test::PinRunRig;

namespace {

QStringList makeIds(int from, int count) {
  QStringList ids;
  for (int i = from; i < from + count; ++i) ids << u"5543905453%1"_s.arg(i, 5, 10, QLatin1Char('0'));
  return ids;
}

PinSearch::Options options(const QString& phrase, int total) {
  PinSearch::Options o;
  o.phrase = phrase;
  o.total = total;
  return o;
}

// Without the pins kind registered no detail run can start, so these cases look at the search alone.
class PinSearchOnly : public ::testing::Test {
protected:
  QStringList rowIds() {
    QStringList out;
    const int col = GetColIndex(rig.grid(), u"Pin ID"_s);
    for (int r = 1; r < rig.grid().rowCount(); ++r) out << PinSearch::pinIdFromCell(rig.grid().cell(col, r));
    return out;
  }
  PinRunRig rig{false};
};

TEST(PinSearchBudget, PagesAreTotalOverPageSizeRoundedUpPlusOne) {
  const QList<QPair<int, int>> cases = {{10, 2}, {50, 2}, {100, 2}, {120, 3}, {1000, 11}, {2000, 21}};
  for (const auto& [total, pages] : cases) EXPECT_EQ(PinSearch::pageBudget(total), pages) << total;
}

TEST_F(PinSearchOnly, PagingStopsAtTheTotalOrThePageBudget) {
  // Pages of 30 and never an end cursor, so only the total and the budget stop the search.
  QList<QStringList> pages;
  for (int p = 0; p < 6; ++p) pages << makeIds(p * 30, 30);
  struct Case {
    int total, requests, rows;
  };
  for (const Case& c : {Case{50, 2, 50}, Case{100, 2, 60}, Case{120, 3, 90}}) {
    PinRunRig fresh{false};
    fresh.fake.setSearchPages(u"shoes"_s, pages, false);
    fresh.search.SearchBtnClickThreads(fresh.grid(), options(u"shoes"_s, c.total));
    EXPECT_EQ(fresh.fake.searchRequests(), c.requests) << c.total;
    EXPECT_EQ(fresh.search.rowsAdded(), c.rows) << c.total;
    EXPECT_EQ(fresh.grid().rowCount() - 1, c.rows) << c.total;
  }
}

TEST_F(PinSearchOnly, RepeatsItemsWithoutIdAndNonPinIdsAreSkipped) {
  const QStringList a = makeIds(0, 3);
  rig.fake.setSearchPages(u"lamps"_s, {{a[0], u""_s, a[1], u"1234567890"_s, u"bad id!!!!!!"_s}, {a[1], a[2], a[0]}});
  rig.search.SearchBtnClickThreads(rig.grid(), options(u"lamps"_s, 50));
  EXPECT_EQ(rig.fake.searchRequests(), 2);
  EXPECT_EQ(rowIds(), a);  // the empty starting row was used for the first pin

  // Every column but "Image" holds the placeholder; "Pin ID" links the pin's page.
  const ResultsTable& g = rig.grid();
  const int image = GetColIndex(g, u"Image"_s), pin = GetColIndex(g, u"Pin ID"_s);
  EXPECT_EQ(g.cell(pin, 1), u"<a href=\""_s + rig.fake.root() + u"/pin/"_s + a[0] + u"/\">"_s + a[0] + u"</a>"_s);
  EXPECT_EQ(g.cell(image, 1), QString());
  EXPECT_EQ(g.cell(GetColIndex(g, u"Annotations"_s), 3), notExtractedText);
  EXPECT_TRUE(g.hasCheckBox(2));
  EXPECT_FALSE(g.isChecked(2));
  EXPECT_EQ(g.rowHeight(2), 25);
}

TEST_F(PinSearchOnly, TheEndCursorEndsTheSearchEarly) {
  rig.fake.setSearchResults(u"vases"_s, makeIds(0, 40));
  rig.search.SearchBtnClickThreads(rig.grid(), options(u"vases"_s, 120));
  EXPECT_EQ(rig.fake.searchRequests(), 1);
  EXPECT_EQ(rig.search.rowsAdded(), 40);
}

TEST_F(PinSearchOnly, PhraseWithBlanksTravelsWithPluses) {
  rig.fake.setSearchResults(u"red shoes"_s, makeIds(0, 2));
  rig.search.SearchBtnClickThreads(rig.grid(), options(u"  red shoes "_s, 10));
  const auto targets = rig.fake.rawTargets();
  ASSERT_FALSE(targets.empty());
  const std::string& target = targets.front();
  EXPECT_NE(target.find("q=red+shoes&rs=typed&term_meta[]=red+shoes|typed&_="), std::string::npos) << target;
  EXPECT_NE(target.find("\"query\":\"red+shoes\""), std::string::npos) << target;
  EXPECT_NE(target.find("\"bookmarks\":[\"\"]"), std::string::npos) << target;
  EXPECT_EQ(rig.search.rowsAdded(), 2);
}

TEST_F(PinSearchOnly, NotFoundEndsTheSearchWithoutADetailRun) {
  rig.fake.setSearchNotFound(true);
  EXPECT_EQ(rig.search.SearchBtnClickThreads(rig.grid(), options(u"nothing"_s, 50)), RunStart::NotFound);
  EXPECT_EQ(rig.port.warnings, QStringList{u"No results were found"_s});
  EXPECT_EQ(rig.run.myabort, 1);
  EXPECT_FALSE(rig.run.isRunning);
  EXPECT_EQ(rig.controls, (QStringList{u"disable"_s, u"enable"_s}));
  EXPECT_EQ(rig.port.statusText[2], QString());
  EXPECT_EQ(rig.fake.detailRequests(), 0);
}

TEST_F(PinSearchOnly, EmptyPhraseAsksForOne) {
  EXPECT_EQ(rig.search.SearchBtnClickThreads(rig.grid(), options(u"   "_s, 50)), RunStart::Refused);
  EXPECT_EQ(rig.port.warnings, QStringList{u"Enter a search phrase"_s});
  EXPECT_EQ(rig.fake.searchRequests(), 0);
  EXPECT_TRUE(rig.controls.isEmpty());
}

TEST_F(PinSearchOnly, NothingFoundWarnsThatTheGridIsEmpty) {
  rig.fake.setSearchResults(u"zzz"_s, {});
  EXPECT_EQ(rig.search.SearchBtnClickThreads(rig.grid(), options(u"zzz"_s, 50)), RunStart::Ended);
  EXPECT_EQ(rig.port.warnings, QStringList{u"The data grid is empty"_s});
  EXPECT_FALSE(rig.run.isRunning);
  EXPECT_EQ(rig.controls.last(), u"enable"_s);
}

TEST(PinSearchRun, SearchThenDetailRunFillsTheRowsOfThisAndEarlierSearches) {
  PinRunRig rig;
  rig.fake.setSearchResults(u"red shoes"_s, makeIds(0, 4));
  rig.fake.setSearchResults(u"blue hats"_s, makeIds(100, 3));
  // An earlier search whose rows never got their details.
  PinSearch::addPinRow(rig.grid(), rig.fake.root(), makeIds(500, 1).first(), 25);

  PinSearch::Options o = options(u"red shoes"_s, 10);
  o.numThreads = 4;
  ASSERT_EQ(rig.search.SearchBtnClickThreads(rig.grid(), o), RunStart::Running);
  EXPECT_FALSE(rig.controls.contains(u"enable"_s));  // stays disabled through the detail run
  ASSERT_TRUE(tessaly::test::waitForRun(rig.engine));
  EXPECT_EQ(rig.fake.detailRequests(), 5);
  EXPECT_EQ(rig.port.statusText[3], u"Filled 5 of 5 rows."_s);
  EXPECT_EQ(rig.grid().rowCount(), 6);

  ASSERT_EQ(rig.search.SearchBtnClickThreads(rig.grid(), options(u"blue hats"_s, 10)), RunStart::Running);
  ASSERT_TRUE(tessaly::test::waitForRun(rig.engine));
  EXPECT_EQ(rig.fake.detailRequests(), 8);  // only the new rows still held placeholders
  EXPECT_EQ(rig.grid().rowCount(), 9);
  EXPECT_EQ(rig.controls.last(), u"enable"_s);
}

}  // namespace
