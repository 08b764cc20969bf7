// The annotation viewer's work: cells split into lines, each line's search count asked of the
// (fake) interest service with one repeat for a zero, and the counted list written back.
#include "AnnotationRig.h"
#include "QStringPrinter.h"

#include "core/PinterestRequests.h"
#include "keywords/AnnotationCounts.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <ostream>

using namespace tessaly;
using namespace Qt::StringLiterals;
using tessaly::test::AnnotationRig;
using tessaly::test::FakeInterest;

namespace {

// Builds a fake interest with only an id and a name, leaving its volumes and fault at the rig's
// defaults; the Stop test's expected "(125,000)" comes from those defaults.
FakeInterest interest(const QString& id, const QString& name) {
  FakeInterest i;
  i.id = id;
  i.name = name;
  return i;
}

// Lines come from splitting on commas, trimming and dropping empty pieces, but commas inside a
// counted line's parentheses do not split it. "not-given" and an empty cell give no lines. A
// keyword is a line without its trailing " (count)", so a lone "(2,345)" is a line with no
// keyword.
TEST(AnnotationCounts, CellsSplitIntoLinesAndLinesIntoAnnotations) {
  const struct {
    QString cell;
    QStringList lines;
    QStringList keywords;
  } cases[] = {
      {u"rose gold, pink,  boho bedroom "_s, {u"rose gold"_s, u"pink"_s, u"boho bedroom"_s},
       {u"rose gold"_s, u"pink"_s, u"boho bedroom"_s}},
      // Counted already: the counts' own commas stay inside their line.
      {u"rose gold (2,345), pink (10), boho (1,000,000)"_s,
       {u"rose gold (2,345)"_s, u"pink (10)"_s, u"boho (1,000,000)"_s},
       {u"rose gold"_s, u"pink"_s, u"boho"_s}},
      {u"a,,b,"_s, {u"a"_s, u"b"_s}, {u"a"_s, u"b"_s}},
      {u"not-given"_s, {}, {}},
      {QString(), {}, {}},
      {u"(2,345)"_s, {u"(2,345)"_s}, {}},
  };
  for (const auto& c : cases) {
    const QStringList lines = AnnotationItems(c.cell);
    EXPECT_EQ(lines, c.lines) << c.cell.toStdString();
    EXPECT_EQ(AnnotationKeywords(lines), c.keywords) << c.cell.toStdString();
  }
  // Blank text and "not-given", even with blanks or a line break around it, both mean there is
  // nothing to look up.
  EXPECT_TRUE(NoAnnotationKeywords(QString()));
  EXPECT_TRUE(NoAnnotationKeywords(u"  not-given\n"_s));
  EXPECT_FALSE(NoAnnotationKeywords(u"pink"_s));
}

// The page path is the keyword with its blanks turned to hyphens plus the id: "rose gold" and
// "123456789012" give "/ideas/rose-gold/123456789012/". The "_" parameter carries the timestamp
// argument unchanged.
TEST(AnnotationCounts, RequestNamesTheAnnotationAsInterestAndAsPage) {
  const QUrl url(AnnotationCountUrl(u"https://pins.test/"_s, u"rose gold"_s, u"123456789012"_s, 1700000000));
  EXPECT_EQ(url.path(), u"/resource/InterestResource/get/"_s);
  const QUrlQuery q(url);
  EXPECT_EQ(q.queryItemValue(u"source_url"_s, QUrl::FullyDecoded), u"/ideas/rose-gold/123456789012/"_s);
  EXPECT_EQ(q.queryItemValue(u"_"_s), u"1700000000"_s);
  // The data text travels with its blanks as "+", as the site's own page sends it.
  const QString raw = AnnotationCountUrl(u"https://pins.test"_s, u"rose gold"_s, u"123456789012"_s, 1);
  // This is checked on the raw URL text, not a decoded query, so the "+" is seen exactly as it is
  // sent.
  EXPECT_TRUE(raw.contains(u"\"interest\":\"rose+gold\""_s)) << raw.toStdString();
}

// Only resource_response.data.internal_search_count is read. 12345678901 does not fit in 32 bits,
// so the count must be kept as a 64-bit value. Any other field, HTML, plain text or an empty
// answer gives 0.
TEST(AnnotationCounts, CountsAreReadFromTheAnswerAndZeroOtherwise) {
  const struct {
    QString answer;
    qint64 count;
  } cases[] = {
      {uR"({"resource_response":{"data":{"internal_search_count":2345}}})"_s, 2345},
      {uR"({"resource_response":{"data":{"internal_search_count":12345678901}}})"_s, 12345678901},
      {uR"({"resource_response":{"data":{"follower_count":9}}})"_s, 0},
      {u"<html>blocked</html>"_s, 0},
      {u"NOTFOUND"_s, 0},
      {QString(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(InternalSearchCount(c.answer), c.count) << c.answer.toStdString();
  // Counts are written with thousands separators inside parentheses.
  EXPECT_EQ(CountedLine(u"rose gold"_s, 2345), u"rose gold (2,345)"_s);
}

// Rose answers 2345 at once, pink answers 0 and then 10, dull answers 0 every time, broken gets a
// server error, and "nobody knows" is not registered at all.
TEST(AnnotationCounts, EachLineIsLookedUpAndAZeroIsAskedOnceMore) {
  AnnotationRig rig;
  FakeInterest rose = interest(u"901"_s, u"Rose Gold"_s);
  rose.volumes = {2345};
  FakeInterest pink = interest(u"902"_s, u"Pink"_s);
  pink.volumes = {0, 10};  // zero on the first answer
  FakeInterest dull = interest(u"903"_s, u"Dull"_s);
  dull.volumes = {0};
  FakeInterest broken = interest(u"904"_s, u"Broken"_s);
  broken.fault = test::PinFault::ServerError;
  for (const auto& i : {rose, pink, dull, broken}) rig.annotations.addInterest(i);

  AnnotationCountLookup lookup(rig.tool(), rig.bench.fetcher(), rig.fake.root() + u"/"_s);
  QList<QPair<int, int>> before;
  QStringList after;
  const auto result = lookup.run(
      {u"rose gold (2,345)"_s, u"pink"_s, u"  "_s, u"dull"_s, u"broken"_s, u"nobody knows"_s},
      [&](int i, int n) { before.append({i, n}); }, [&](int, const QString& line) { after << line; });

  // Trace of the nine requests: rose once (nonzero), pink twice (0 then 10), dull twice (0, 0),
  // broken twice and the unknown line twice, so 1+2+2+2+2 = 9. A line that still has no count
  // after its repeat is written with "(0)".
  const QStringList expected{u"rose gold (2,345)"_s, u"pink (10)"_s, u"dull (0)"_s, u"broken (0)"_s,
                             u"nobody knows (0)"_s};
  // The blank line stays as it was and is neither asked for nor summed up.
  EXPECT_EQ(result.lines, (QStringList{expected.at(0), expected.at(1), u"  "_s, expected.at(2), expected.at(3),
                                       expected.at(4)}));
  EXPECT_EQ(after, expected);
  EXPECT_EQ(result.summary, expected.join(u", "_s));
  EXPECT_TRUE(result.complete);
  // The blank line at index 2 gets no progress call, yet the total stays 6 because it counts every
  // input line.
  EXPECT_EQ(before, (QList<QPair<int, int>>{{0, 6}, {1, 6}, {3, 6}, {4, 6}, {5, 6}}));
  EXPECT_EQ(rig.annotations.interestRequests(u"901"_s), 1);
  EXPECT_EQ(rig.annotations.interestRequests(u"902"_s), 2);
  EXPECT_EQ(rig.annotations.interestRequests(u"903"_s), 2);
  EXPECT_EQ(rig.annotations.interestRequests(u"904"_s), 2);
  EXPECT_EQ(result.requests, 9);  // the unknown interest (404) is asked twice as well
  EXPECT_FALSE(lookup.running());

  // Only the page's shape is checked: a twelve-digit number follows the slug, whatever its value.
  const QRegularExpression page(u"^/ideas/rose-gold/[0-9]{12}/$"_s);
  const auto requests = rig.fake.server().requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_TRUE(page.match(QString::fromStdString(requests.front().param("source_url"))).hasMatch())
      << requests.front().target;
}

// Stop is called from the callback for the first finished line. Rose is counted, pink keeps its
// text, pink is never requested, and the result is marked incomplete.
TEST(AnnotationCounts, StopEndsTheLookupWithoutCountingTheRest) {
  AnnotationRig rig;
  FakeInterest rose = interest(u"901"_s, u"Rose Gold"_s);
  FakeInterest pink = interest(u"902"_s, u"Pink"_s);
  for (const auto& i : {rose, pink}) rig.annotations.addInterest(i);
  AnnotationCountLookup lookup(rig.tool(), rig.bench.fetcher(), rig.fake.root());
  const auto result = lookup.run({u"rose gold"_s, u"pink"_s}, {}, [&](int, const QString&) { lookup.stop(); });
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(result.lines, (QStringList{u"rose gold (125,000)"_s, u"pink"_s}));
  EXPECT_EQ(rig.annotations.interestRequests(u"902"_s), 0);
  EXPECT_EQ(rig.bench.run().myabort, 0);  // the viewer's stop is not a collector's "Stop"

  // A later run starts afresh.
  const auto again = lookup.run({u"pink"_s});
  EXPECT_TRUE(again.complete);
  EXPECT_EQ(again.lines, QStringList{u"pink (125,000)"_s});
}

// The summary is written only when the row exists and its cell still holds the text the viewer
// opened with. Pins row 1 was never filled, so it no longer matches. Row 7 does not exist. The
// keywords table has no viewer column.
TEST(AnnotationCounts, TheSummaryGoesBackOnlyIntoTheCellTheViewerWasOpenedFrom) {
  AnnotationRig rig;
  ResultsTable& pins = rig.bench.freshTable(TableId::Pins);
  ResultsTable& boards = rig.bench.freshTable(TableId::Boards);
  ResultsTable& keywords = rig.bench.freshTable(TableId::Keywords);
  const int pinCol = GetColIndex(pins, u"Annotations"_s);
  const int boardCol = GetColIndex(boards, u"Related Interests"_s);
  pins.addRow();
  pins.setCell(pinCol, 2, u"rose gold, pink"_s);
  boards.setCell(boardCol, 1, u"boho"_s);

  const struct {
    const char* name;
    ResultsTable* grid;
    int row;
    QString openedWith;
    bool written;
  } cases[] = {
      {"pin row as opened", &pins, 2, u"rose gold, pink"_s, true},
      {"board row as opened", &boards, 1, u"boho"_s, true},
      {"cell changed meanwhile", &pins, 1, u"rose gold, pink"_s, false},
      {"row gone", &pins, 7, u"rose gold, pink"_s, false},
      {"table without the viewer's column", &keywords, 1, QString(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteAnnotationSummary(*c.grid, c.row, c.openedWith, u"done (1)"_s), c.written) << c.name;
    const int col = AnnotationViewerColumn(*c.grid);
    if (c.written) {
      EXPECT_EQ(c.grid->cell(col, c.row), u"done (1)"_s) << c.name;
    }
  }
  // A refused write leaves the cell untouched.
  EXPECT_EQ(pins.cell(pinCol, 1), QString());
}

}  // namespace
