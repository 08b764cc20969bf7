/*
 * Checks CategorySearch in three layers: the static helpers that turn a category name into a feed
 * key and a pin target into a page budget, the free tree-count functions, and whole runs against
 * scripted category feeds. The fixture routes every CategoryFeedResource request to a
 * CategoryFeeds object. Its pages, noCursor and notFound entries decide each answer, and it
 * records every request it receives. A run starts with CategorySearchBtnClickThreads, which
 * returns a RunStart outcome; rowsAdded and the recorded requests are then checked, and waitForRun
 * lets the detail run finish before the filled grid is read.
 */
#include "collectors/CategorySearch.h"

#include "core/Texts.h"

#include "FakeCategoryFeeds.h"
#include "PinToolsHarness.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

using namespace tessaly;
using tessaly::test::FakeRequest;
using tessaly::test::FakeResponse;
using tessaly::test::CategoryFeeds;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Builds twelve-digit decimal texts from 100000000000 + from: ids(4, 2) gives "100000000004" and
// "100000000005". Different from ranges that do not overlap never share an id, and ids(0, 1)[0]
// equals the first of ids(0, 4), which is how a pin shared between categories is made.
std::vector<std::string> ids(int from, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(std::to_string(100000000000LL + from + i));
  return out;
}

class CategorySearchTest : public ::testing::Test {
protected:
  CategorySearchTest() {
    // The route has to exist before any run, because the search asks the harness's fake server for
    // every feed page.
    h.fake.server().route("/resource/CategoryFeedResource/get/",
                          [this](const FakeRequest& r) { return feeds.answer(r); });
  }
  CategorySearch::Options options(QStringList categories, int total) {
    CategorySearch::Options o;
    o.categories = std::move(categories);
    o.total = total;
    // rowHeight 40 is what the first test reads back from row 1 after the run.
    o.rowHeight = 40;
    return o;
  }

  // Members are built in declaration order, and search takes its parts from h, so h must stay
  // declared before search.
  test::PinToolsHarness h;
  CategoryFeeds feeds;
  CategorySearch search{h.run, h.fetcher, h.engine, h.port, h.pins, h.fake.root()};
};

}  // namespace

TEST(CategoryNames, KeyOrDisplayNameCaseIgnored) {
  const QList<QPair<const char*, const char*>> cases = {
      {"home_decor", "home_decor"}, {"Home Decor", "home_decor"}, {"  hOME dECOR ", "home_decor"},
      {"Womens Fashion", "womens_fashion"}, {"ANIMALS", "animals"},
      {"Home", ""}, {"home decor2", ""}, {"", ""},
  };
  // Surrounding spaces and letter case are ignored, and a display name with spaces maps to the
  // underscore key; a partial name, a name with extra characters or an empty name maps to an empty
  // text.
  for (const auto& c : cases) EXPECT_EQ(CategorySearch::CategoryKeyFor(u(c.first)), u(c.second)) << c.first;
  // A target of 10 or 50 still gets a two-page budget, while 120 gets four.
  EXPECT_EQ(CategorySearch::pageBudget(10), 2);
  EXPECT_EQ(CategorySearch::pageBudget(50), 2);
  EXPECT_EQ(CategorySearch::pageBudget(120), 4);
}

TEST(CategoryTreeCounts, AllAndTicked) {
  QList<bool> states(38, false);
  EXPECT_EQ(GetNodeCount(states), 38);
  EXPECT_EQ(GetNumChecked(states), 0);
  // Three ticked nodes out of 38 give GetNumChecked 3, while GetNodeCount stays 38 whatever the
  // ticks.
  states[0] = states[5] = states[37] = true;
  EXPECT_EQ(GetNumChecked(states), 3);
  states.fill(true);
  EXPECT_EQ(GetNumChecked(states), 38);
}

// Pages of four against a target of ten: the two-page budget ends each category before its
// target. The second category repeats a pin of the first, skips an item without an id and a
// text that is no pin id, and its first page carries no cursor.
TEST_F(CategorySearchTest, TwoCategoriesShareTheirIdsAndStopAtThePageBudget) {
  feeds.pages["home_decor"] = {ids(0, 4), ids(4, 4), ids(8, 4)};
  // Of travel's five items, the first repeats home_decor's first pin and the empty and "short"
  // entries are skipped, so only two are new; its second page adds four more, which gives the 6 in
  // the count below.
  std::vector<std::string> travel1 = {ids(0, 1)[0], "", "short", ids(100, 1)[0], ids(101, 1)[0]};
  feeds.pages["travel"] = {travel1, ids(102, 4), ids(106, 4)};
  feeds.noCursor.insert({"travel", 0});

  const auto outcome =
      search.CategorySearchBtnClickThreads(h.grid, options({u("Home Decor"), u("travel")}, 10));
  ASSERT_EQ(outcome, RunStart::Running);
  EXPECT_EQ(search.rowsAdded(), 14);  // 8 + 6: the shared pin is listed once

  ASSERT_EQ(feeds.requests.size(), 4u);
  // The third tuple member of each recorded request is the page size, 50 on every page whatever
  // the target.
  for (const auto& q : feeds.requests) EXPECT_EQ(std::get<2>(q), 50);
  EXPECT_EQ(feeds.bookmarksOf("home_decor"), (std::vector<std::string>{"", "home_decor-1"}));
  // Travel's first page carried no cursor, so its second request sends "not-given" instead of a
  // feed bookmark.
  EXPECT_EQ(feeds.bookmarksOf("travel"), (std::vector<std::string>{"", "not-given"}));

  EXPECT_TRUE(h.port.status2.contains(u("Category: 1 of 2, Pin: 0 of 10")));
  EXPECT_TRUE(h.port.status2.contains(u("Category: 2 of 2, Pin: 5 of 10")));

  ASSERT_TRUE(h.waitForRun());
  // One detail request per added row, and rows keep feed order: home_decor's eight, then travel's
  // six.
  EXPECT_EQ(h.fake.detailRequests(), 14);
  QStringList expected;
  for (const auto& id : ids(0, 8)) expected << QString::fromStdString(id);
  for (const auto& id : ids(100, 6)) expected << QString::fromStdString(id);
  EXPECT_EQ(h.pinIds(), expected);
  EXPECT_EQ(h.grid.rowCount(), 15);  // the empty starting row was used for the first pin
  EXPECT_EQ(h.grid.rowHeight(1), 40);
  EXPECT_NE(h.cell("Title", 1), notExtractedText);
  EXPECT_TRUE(h.port.warnings.isEmpty());
}

TEST_F(CategorySearchTest, TargetReachedOnTheFirstPageStopsThatCategory) {
  feeds.pages["art"] = {ids(0, 50), ids(50, 50)};
  // Fifty ids on the first page cover a target of 20, so the second page is never requested and
  // exactly 20 rows are added.
  ASSERT_EQ(search.CategorySearchBtnClickThreads(h.grid, options({u("Art")}, 20)),
            RunStart::Running);
  EXPECT_EQ(feeds.requests.size(), 1u);
  EXPECT_EQ(search.rowsAdded(), 20);
  ASSERT_TRUE(h.waitForRun());
}

TEST_F(CategorySearchTest, NoCategoryWarnsAndAsksNothing) {
  EXPECT_EQ(search.CategorySearchBtnClickThreads(h.grid, options({}, 10)), RunStart::Refused);
  EXPECT_EQ(h.port.warnings, QStringList{u("You must select at least one category checkbox")});
  EXPECT_TRUE(feeds.requests.empty());
  // An empty controls list shows the window controls were never disabled, because the refusal
  // comes before the run starts.
  EXPECT_TRUE(h.controls.isEmpty());
}

TEST_F(CategorySearchTest, NotFoundEndsQuietlyWithoutDetailRunKeepingRows) {
  feeds.pages["art"] = {ids(0, 4), ids(4, 4)};
  // Geek's first page answers not-found, which stops the whole run; gifts, the third category, is
  // never requested.
  feeds.notFound.insert({"geek", 0});
  feeds.pages["geek"] = {ids(20, 4)};
  const auto outcome = search.CategorySearchBtnClickThreads(h.grid, options({u("art"), u("geek"), u("gifts")}, 10));
  EXPECT_EQ(outcome, RunStart::Stopped);
  EXPECT_EQ(feeds.requests.size(), 3u);  // art twice, geek once, gifts never
  EXPECT_EQ(h.pinIds().size(), 8);
  // Art's eight rows stay, but row 8 keeps its placeholder because no detail run follows a stopped
  // search.
  EXPECT_EQ(h.cell("Title", 8), notExtractedText);
  EXPECT_FALSE(h.engine.isActive());
  EXPECT_EQ(h.fake.detailRequests(), 0);
  EXPECT_TRUE(h.port.warnings.isEmpty());
  EXPECT_TRUE(h.port.informations.isEmpty());
  EXPECT_FALSE(h.run.isRunning);
  EXPECT_EQ(h.controls, (QStringList{u("disable"), u("enable")}));
  // Status label 2 is cleared when the run ends.
  EXPECT_EQ(h.port.statusText[2], QString());
}

TEST_F(CategorySearchTest, NothingNewEndsQuietly) {
  // One page holding only an empty entry and a non-id text brings no pin; two requests are made,
  // matching the two-page budget for 10, and the run ends without a detail run.
  feeds.pages["art"] = {{"", "short"}};
  EXPECT_EQ(search.CategorySearchBtnClickThreads(h.grid, options({u("art")}, 10)), RunStart::Ended);
  EXPECT_EQ(feeds.requests.size(), 2u);
  EXPECT_TRUE(h.port.warnings.isEmpty());
  EXPECT_FALSE(h.run.isRunning);
  EXPECT_EQ(h.controls.last(), u("enable"));
  EXPECT_FALSE(h.engine.isActive());
}

TEST_F(CategorySearchTest, StopDuringTheSearchEndsWithoutDetailRun) {
  feeds.pages["art"] = {ids(0, 4), ids(4, 4)};
  // The status hook presses Stop when the status reports pin 2, in the middle of the first page.
  h.port.onStatus2 = [this](const QString& t) {
    if (t == u("Category: 1 of 1, Pin: 2 of 10")) h.engine.AbortBtnClick();
  };
  EXPECT_EQ(search.CategorySearchBtnClickThreads(h.grid, options({u("art")}, 10)), RunStart::Stopped);
  EXPECT_EQ(h.pinIds().size(), 3);  // the item in hand is still written; the next is not
  EXPECT_EQ(feeds.requests.size(), 1u);
  EXPECT_EQ(h.fake.detailRequests(), 0);
  EXPECT_FALSE(h.run.isRunning);
}
