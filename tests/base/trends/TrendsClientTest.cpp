// Whole trends runs against the fake trends site: the requests each path sends, the rows and
// pictures they give, duplicates, warnings, "Stop" and pages that do not come.
#include "FakeTrends.h"
#include "QStringPrinter.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"
#include "trends/TrendCountries.h"
#include "trends/TrendsPageLoader.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace tessaly;
using tessaly::test::FakeTerm;
using tessaly::test::FakeTrends;

namespace {

// Passes every status on to RecordingPort and also keeps label 2 messages in lines2. When set,
// onStatus2 runs on each such message, so a test can act at an exact point of a run, such as
// setting the abort flag.
class StatusLog : public test::RecordingPort {
public:
  QStringList lines2;
  std::function<void(const QString&)> onStatus2;
  void status(int label, const QString& t) override {
    RecordingPort::status(label, t);
    if (label != 2) return;
    lines2 << t;
    if (onStatus2) onStatus2(t);
  }
};

// Points the workbench's trends address at the fake site's root, so the run's requests reach the
// fake.
WorkbenchOptions optionsFor(const FakeTrends& site) {
  WorkbenchOptions o;
  o.overrides.trends = site.root();
  return o;
}

// Looked up once by slug; the country tests above expect index 3 for it.
const int kSouthernEurope = trendCountryIndex(u"southern-europe"_s);

// site and port are declared before bench, so they already exist when the initialiser list hands
// them to it.
class TrendsRun : public ::testing::Test {
protected:
  // The callback records each "disable" and "enable" the engine sends, so tests can check that a
  // run turns the controls off once and on once. freshTable starts each test from an empty trends
  // grid.
  TrendsRun() : bench(port, optionsFor(site)) {
    bench.engine().setControlsState([this](const QString& s) { controls << s; });
    bench.freshTable(TableId::Trends);
  }
  ResultsTable& grid() { return *bench.tables().GetGridObjectByName(u"TrendGrid"_s); }
  TrendsClient& client() { return bench.trends().client; }
  // Reads a column by its title from row 1 on; the tests treat row 0 as no data row.
  QStringList column(const char* title) {
    QStringList out;
    const int col = GetColIndex(grid(), QLatin1String(title));
    for (int r = 1; r < grid().rowCount(); ++r) out << grid().cell(col, r);
    return out;
  }
  // When no row holds the keyword, indexOf gives -1, so row becomes 0 and the "(no row)" marker
  // makes the comparison fail instead of reading row 0.
  QString cellOf(const QString& keyword, const char* title) {
    const int row = int(column("Keyword").indexOf(keyword)) + 1;
    return row > 0 ? grid().cell(GetColIndex(grid(), QLatin1String(title)), row) : u"(no row)"_s;
  }
  // Every row has its own thumbnail in the store, named in its hidden data and on its chart cell.
  void expectPictures() {
    const int chart = GetColIndex(grid(), u"Chart"_s);
    QStringList names;
    for (int r = 1; r < grid().rowCount(); ++r) {
      const QString name = grid().cellPicture(chart, r);
      EXPECT_TRUE(grid().pictures().contains(name)) << r;
      EXPECT_FALSE(grid().pictures().image(name).isNull()) << r;
      // Hidden column 0 must name the same picture in the <Z>ImageName:…|</Z> form.
      EXPECT_EQ(grid().cell(0, r), u"<Z>ImageName:"_s + name + u"|</Z>"_s);
      EXPECT_TRUE(grid().hasCheckBox(r));
      EXPECT_FALSE(grid().isChecked(r));
      EXPECT_EQ(grid().rowHeight(r), 53);
      // Names must be unique across rows, so no two rows share a stored picture.
      EXPECT_FALSE(names.contains(name));
      names << name;
    }
  }

  test::TempDataDir data;
  FakeTrends site;
  StatusLog port;
  Workbench bench;
  QStringList controls;
};

// The seed is trimmed and lowercased. The bare seed is asked first, then the seed plus each
// SearchExt entry after the first: 37 queries, each with country US.
TEST_F(TrendsRun, GenerateAsksEveryRangeQueryInOrderAndListsEachTermOnce) {
  ASSERT_EQ(client().TrendsBtnClick(grid(), u"  Dog Toys "_s, 0), RunStart::Ended);

  QStringList queries{u"dog toys"_s};
  for (const QString& e : bench.state().SearchExt.mid(1)) queries << u"dog toys "_s + e;
  ASSERT_EQ(queries.size(), 37);
  EXPECT_EQ(site.params("/prefix_match/", "query"), queries);
  EXPECT_TRUE(site.targets().at(1).endsWith(u"/prefix_match/?query=dog%20toys%20a&country=US"_s)) << (site.targets().at(1)).toStdString();
  EXPECT_EQ(site.params("/prefix_match/", "country"), QStringList(37, u"US"_s));

  // Each answer lists the query, the query plus " ideas" and one term every answer shares: that
  // one stays with the first query, which is the bare seed.
  EXPECT_EQ(grid().rowCount() - 1, 37 * 2 + 1);
  EXPECT_EQ(column("Keyword").count(u"trending now"_s), 1);
  EXPECT_EQ(cellOf(u"trending now"_s, "Seed"), u"dog toys"_s);
  EXPECT_EQ(column("Seed").first(), u"dog toys"_s);
  EXPECT_EQ(cellOf(u"dog toys z ideas"_s, "Seed"), u"dog toys z"_s);
  EXPECT_EQ(column("Country"), QStringList(75, u"US"_s));

  // "dog toys a": counts 10, 20, 30 and the query's length.
  EXPECT_EQ(cellOf(u"dog toys a"_s, "Total Average"), u"18"_s);      // 70 / 4 = 17.5
  // The fake answer holds four counts: 10, 20, 30, and 10 for the ten characters of "dog toys a".
  // So the one-month average also divides 70 by 4 and rounds 17.5 up to 18, while 70 / 26 ≈ 2.7
  // shows as 3.
  EXPECT_EQ(cellOf(u"dog toys a"_s, "1 Month Average"), u"18"_s);
  EXPECT_EQ(cellOf(u"dog toys a"_s, "6 Month Average"), u"3"_s);     // 70 / 26
  EXPECT_EQ(cellOf(u"dog toys a"_s, "Word Count"), u"3"_s);
  EXPECT_EQ(cellOf(u"dog toys a"_s, "Character Count"), u"10"_s);
  // Four date=count pairs give four bars, the last pair holding the length 10.
  const QString series = cellOf(u"dog toys a"_s, "Chart");
  EXPECT_TRUE(series.startsWith(u"<Z>"_s) && series.endsWith(u"=10|</Z>"_s)) << (series).toStdString();
  EXPECT_EQ(series.count(u'|'), 4);
  expectPictures();

  EXPECT_EQ(port.lines2.first(), u"Seed: \"dog toys\" ( 1 of 37 )"_s);
  EXPECT_TRUE(port.lines2.contains(u"Seed: \"dog toys 9\" ( 37 of 37 )"_s));
  EXPECT_EQ(port.lines2.last(), u"Done"_s);
  EXPECT_EQ(port.progressCalls.first(), qMakePair(37, 0));
  EXPECT_TRUE(port.progressCalls.contains(qMakePair(37, 37)));
  EXPECT_EQ(controls, (QStringList{u"disable"_s, u"enable"_s}));
  EXPECT_FALSE(bench.run().isRunning);
  // The summary counts the pages read and the rows added. The second run asks again, but every
  // term is already in the grid.
  EXPECT_EQ(client().lastSummary().text(), u"Read 37 of 37 pages; added 75 trends."_s);

  // A second run adds nothing the grid already holds.
  ASSERT_EQ(client().TrendsBtnClick(grid(), u"dog toys"_s, 0), RunStart::Ended);
  EXPECT_EQ(client().lastSummary().added, 0);
  EXPECT_EQ(grid().rowCount() - 1, 75);
}

// The generate path puts the request code in the address, so the five codes travel joined by %2B,
// while the Country column shows the display form.
TEST_F(TrendsRun, RegionsTravelAsJoinedCodesAndShowAsListed) {
  site.setPrefixTerms(u"tea"_s, {{u"tea"_s, u"1,2"_s}});
  ASSERT_EQ(client().TrendsBtnClick(grid(), u"tea"_s, kSouthernEurope), RunStart::Ended);
  EXPECT_TRUE(site.targets().first().endsWith(u"/prefix_match/?query=tea&country=IT%2BES%2BPT%2BGR%2BMT"_s))
      << site.targets().first().toStdString();
  EXPECT_EQ(cellOf(u"tea"_s, "Country"), u"IT, ES, PT, GR, MT"_s);

  ASSERT_EQ(client().TrendsLatestBtnClick2(grid(), kSouthernEurope), RunStart::Ended);
  // params reports decoded values, so the %2B sent by the latest path reads back as "+".
  EXPECT_EQ(site.params("/top_trends_filtered/", "country"), QStringList{u"IT+ES+PT+GR+MT"_s});
  EXPECT_EQ(site.params("/metrics/", "country"), QStringList{u"IT+ES+PT+GR+MT"_s});

  // The Import modes send the region as the "Country" column shows it.
  client().GetTrendsDataKeywords(grid(), {u"tea"_s}, kSouthernEurope);
  EXPECT_EQ(site.params("/prefix_match/", "country").last(), u"IT, ES, PT, GR, MT"_s);
}

// A seed of blanks and a tab is refused before anything starts: one warning, no request, and no
// turning off or on of the controls.
TEST_F(TrendsRun, EmptySeedWarnsAndAsksNothing) {
  EXPECT_EQ(client().TrendsBtnClick(grid(), u" \t "_s, 0), RunStart::Refused);
  EXPECT_EQ(port.warnings, QStringList{u"Enter a search phrase"_s});
  EXPECT_EQ(site.server().requestCount(), 0);
  EXPECT_TRUE(controls.isEmpty());
}

// Each wrap gets reset counters and a fresh grid, so params and targets hold only that wrap's
// three requests: the latest date, the top terms and the metrics.
TEST_F(TrendsRun, LatestTrendsReadsDateTermsAndMetricsWhateverTheWrapping) {
  QList<qint64> year;
  for (int k = 1; k <= 52; ++k) year << k;
  const FakeTrends::Wrap wraps[] = {FakeTrends::Wrap::Pre, FakeTrends::Wrap::Div, FakeTrends::Wrap::Bare};
  for (FakeTrends::Wrap wrap : wraps) {
    SCOPED_TRACE(int(wrap));
    site.server().resetCounters();
    bench.freshTable(TableId::Trends);
    site.setWrap(wrap);
    site.setTopTerms({u"summer nails"_s, u"Beach Outfits"_s, u"quiet term"_s});
    site.setMetrics(u"summer nails"_s, year);
    site.setMetrics(u"quiet term"_s, {});
    ASSERT_EQ(client().TrendsLatestBtnClick2(grid(), 0), RunStart::Ended);

    // The date the site gives as latest is passed on as endDate to top terms and as end_date to
    // metrics.
    EXPECT_EQ(site.params("/top_trends_filtered/", "endDate"), QStringList{u"2024-05-19"_s});
    EXPECT_EQ(site.params("/metrics/", "end_date"), QStringList{u"2024-05-19"_s});
    EXPECT_EQ(site.params("/metrics/", "terms"), QStringList{u"summer nails,Beach Outfits,quiet term"_s});
    EXPECT_TRUE(site.targets().at(2).contains(u"?terms=summer%20nails%2CBeach%20Outfits%2Cquiet%20term&country=US"
                                              u"&end_date=2024-05-19&days=365&aggregation=2"_s))
        << (site.targets().at(2)).toStdString();

    // quiet term has an empty history, so it gets no row and counts in the summary as skipped.
    EXPECT_EQ(column("Keyword"), (QStringList{u"summer nails"_s, u"Beach Outfits"_s}));
    EXPECT_EQ(column("Seed"), QStringList(2, u"Latest Trends"_s));
    // 52 weeks rising by one: the last 4, 12 and 26 weeks and the whole year.
    EXPECT_EQ(cellOf(u"summer nails"_s, "1 Month Average"), u"51"_s);
    EXPECT_EQ(cellOf(u"summer nails"_s, "3 Month Average"), u"47"_s);
    EXPECT_EQ(cellOf(u"summer nails"_s, "6 Month Average"), u"40"_s);
    EXPECT_EQ(cellOf(u"summer nails"_s, "Total Average"), u"27"_s);
    EXPECT_EQ(cellOf(u"summer nails"_s, "Trend Slope"), u"34.00"_s);
    EXPECT_EQ(cellOf(u"summer nails"_s, "Trending Spike"), u"3.33"_s);
    const QString series = cellOf(u"summer nails"_s, "Chart");
    // Fifty-two weekly dates end on 19 May 2024, so the first falls 51 weeks earlier, on 28 May
    // 2023.
    EXPECT_TRUE(series.startsWith(u"<Z>May 28, 2023=1|Jun 4, 2023=2|"_s)) << (series).toStdString();
    EXPECT_TRUE(series.endsWith(u"|May 19, 2024=52|</Z>"_s)) << (series).toStdString();
    expectPictures();
    EXPECT_EQ(port.statusText[3], QString());
    EXPECT_EQ(client().lastSummary().text(), u"Read 3 of 3 pages; added 2 trends; skipped 1 term without history."_s);
  }
}

// Read through the signed-in browser, every page is markup with the answer's "&", "<" and ">"
// escaped; each path gives the terms as the site spells them, with their counts.
TEST_F(TrendsRun, TermsWithMarkupCharactersReadThroughTheBrowser) {
  site.setBrowserPages(true);
  QList<qint64> year;
  for (int k = 1; k <= 52; ++k) year << k;
  site.setTopTerms({u"mac & cheese"_s, u"a<b> c"_s});
  site.setMetrics(u"mac & cheese"_s, year);
  site.setMetrics(u"a<b> c"_s, {5, 5, 5, 5});
  ASSERT_EQ(client().TrendsLatestBtnClick2(grid(), 0), RunStart::Ended);
  EXPECT_EQ(site.params("/metrics/", "terms"), QStringList{u"mac & cheese,a<b> c"_s});
  EXPECT_EQ(column("Keyword"), (QStringList{u"mac & cheese"_s, u"a<b> c"_s}));
  EXPECT_EQ(cellOf(u"mac & cheese"_s, "1 Month Average"), u"51"_s);
  EXPECT_EQ(cellOf(u"mac & cheese"_s, "Total Average"), u"27"_s);
  EXPECT_EQ(cellOf(u"mac & cheese"_s, "Trend Slope"), u"34.00"_s);
  EXPECT_EQ(cellOf(u"a<b> c"_s, "Total Average"), u"5"_s);
  // "mac & cheese" has 12 characters, so the count is taken from the decoded term, not from
  // "&amp;".
  EXPECT_EQ(cellOf(u"mac & cheese"_s, "Character Count"), u"12"_s);

  bench.freshTable(TableId::Trends);
  site.setPrefixTerms(u"mac & cheese"_s, {{u"mac & cheese"_s, u"10,20,30"_s}, {u"mac & cheese <baked>"_s, u"4,8"_s}});
  site.setRelatedTerms(u"mac & cheese"_s, {{u"easy mac > boxed"_s, u"2,4"_s}});
  ASSERT_EQ(client().GetTrendsDataKeywords(grid(), {u"mac & cheese"_s}, 0), RunStart::Ended);
  ASSERT_EQ(client().GetTrendsDataRelated(grid(), {u"mac & cheese"_s}, 0), RunStart::Ended);
  EXPECT_EQ(column("Keyword"), (QStringList{u"mac & cheese"_s, u"easy mac > boxed"_s}));
  // Import keywords adds only the exact term (10, 20, 30 averaging 20) and related adds its term
  // (2 and 4 averaging 3); the "<baked>" entry gives no row here.
  EXPECT_EQ(cellOf(u"mac & cheese"_s, "Total Average"), u"20"_s);
  EXPECT_EQ(cellOf(u"easy mac > boxed"_s, "Total Average"), u"3"_s);

  bench.freshTable(TableId::Trends);
  site.setPrefixTerms(u"mac & cheese"_s, {{u"mac & cheese <baked>"_s, u"4,8"_s}});
  ASSERT_EQ(client().TrendsBtnClick(grid(), u"mac & cheese"_s, 0), RunStart::Ended);
  EXPECT_EQ(cellOf(u"mac & cheese <baked>"_s, "Total Average"), u"6"_s);
  // No keyword keeps an escaped ampersand, so each page was decoded exactly once.
  EXPECT_EQ(column("Keyword").filter(u"&amp;"_s), QStringList());
  EXPECT_TRUE(port.warnings.isEmpty());
}

// Each memo line is trimmed, empty lines are skipped, and each remaining spelling is asked as
// written, so "Dog Toys" and "dog  toys" are two queries. The two-blank query is answered only
// with "dog toys", so it gives no row.
TEST_F(TrendsRun, ImportKeywordsAddsOnlyTermsTheSiteListsExactly) {
  site.setPrefixTerms(u"dog  toys"_s, {{u"dog toys"_s, u"5,6"_s}});
  const QStringList memo{u" Dog Toys "_s, u"dog  toys"_s, u""_s, u"cat tree"_s};
  ASSERT_EQ(client().GetTrendsDataKeywords(grid(), memo, 0), RunStart::Ended);
  EXPECT_EQ(site.params("/prefix_match/", "query"), (QStringList{u"Dog Toys"_s, u"dog  toys"_s, u"cat tree"_s}));
  EXPECT_TRUE(site.targets().first().endsWith(u"/prefix_match/?query=Dog+Toys&country=US"_s)) << (site.targets().first()).toStdString();
  // The keyword as typed, trimmed; the site's spelling of the term is not used.
  EXPECT_EQ(column("Keyword"), (QStringList{u"Dog Toys"_s, u"cat tree"_s}));
  EXPECT_EQ(column("Seed"), QStringList(2, u"Import"_s));
  // 10 + 20 + 30 + 8 = 68, and 68 / 4 = 17 with nothing to round.
  EXPECT_EQ(cellOf(u"cat tree"_s, "Total Average"), u"17"_s);  // 10, 20, 30, 8
  expectPictures();
  EXPECT_TRUE(port.warnings.isEmpty());
  // The progress text counts all four memo lines, the empty one included.
  EXPECT_EQ(port.lines2.first(), u"Processing 1 of 4"_s);
  EXPECT_EQ(port.lines2.last(), u"Done"_s);

  // No keyword the site lists: the no-data warning.
  site.setPrefixTerms(u"zzz"_s, {{u"zzz top"_s, u"1"_s}});
  ASSERT_EQ(client().GetTrendsDataKeywords(grid(), {u"zzz"_s}, 0), RunStart::Ended);
  EXPECT_EQ(port.warnings, QStringList{TrendsClient::noDataWarning});
}

// Each seed line is asked, duplicates included, but each listed term is added once. A term with an
// empty count list gives no row, and a count that is not a number counts 0, so cat bed averages (0
// + 3) / 2 = 1.5, rounded up to 2.
TEST_F(TrendsRun, ImportRelatedAddsTheRelatedTermsWithTheirCounts) {
  site.setRelatedTerms(u"cat tree"_s, {{u"Cat Tower"_s, u"4,8"_s}, {u"no counts"_s, u""_s}, {u"cat bed"_s, u"\"x\",3"_s}});
  ASSERT_EQ(client().GetTrendsDataRelated(grid(), {u"cat tree"_s, u"cat tree"_s}, 0), RunStart::Ended);
  EXPECT_TRUE(site.targets().first().endsWith(u"/related_terms/?requestTerm=cat+tree&country=US"_s));
  EXPECT_EQ(site.requests("/related_terms/"), 2);
  EXPECT_EQ(column("Keyword"), (QStringList{u"Cat Tower"_s, u"cat bed"_s}));
  EXPECT_EQ(column("Seed"), QStringList(2, u"Import - Related"_s));
  // An empty count list gives no row, a count that is no number counts 0.
  EXPECT_EQ(cellOf(u"Cat Tower"_s, "Chart").count(u'='), 2);
  EXPECT_EQ(cellOf(u"Cat Tower"_s, "Total Average"), u"6"_s);
  EXPECT_EQ(cellOf(u"cat bed"_s, "Total Average"), u"2"_s);  // 1.5 rounds up
  EXPECT_TRUE(port.warnings.isEmpty());

  // A list holding only blanks is refused with its own warning.
  ASSERT_EQ(client().GetTrendsDataRelated(grid(), {u"   "_s}, 0), RunStart::Refused);
  EXPECT_EQ(port.warnings, QStringList{u"You must enter at least one keyword phrase."_s});
}

// The abort flag is set when the fourth seed is announced, and the checks below allow three or
// four prefix requests to have reached the site.
TEST_F(TrendsRun, StopEndsTheRunAtTheNextPageAndSkipsTheImportEnd) {
  port.onStatus2 = [this](const QString& t) {
    if (t == u"Seed: \"dog toys c\" ( 4 of 37 )"_s) bench.run().myabort = 1;
  };
  ASSERT_EQ(client().TrendsBtnClick(grid(), u"dog toys"_s, 0), RunStart::Stopped);
  // The page asked for when "Stop" came is the last.
  EXPECT_LE(site.requests("/prefix_match/"), 4);
  EXPECT_GE(site.requests("/prefix_match/"), 3);
  // A stopped run still ends with Done, turns the controls back on, and writes a summary starting
  // "Stopped: ".
  EXPECT_EQ(port.lines2.last(), u"Done"_s);
  EXPECT_EQ(controls.last(), u"enable"_s);
  EXPECT_TRUE(client().lastSummary().text().startsWith(u"Stopped: "_s));

  // In the import path the stop comes at the second keyword. "zzz" yields no listed term, yet no
  // no-data warning follows a stop.
  port.onStatus2 = [this](const QString& t) {
    if (t == u"Processing 2 of 2"_s) bench.run().myabort = 1;
  };
  site.setPrefixTerms(u"zzz"_s, {});
  EXPECT_EQ(client().GetTrendsDataKeywords(grid(), {u"zzz"_s, u"yyy"_s}, 0), RunStart::Stopped);
  EXPECT_TRUE(port.warnings.isEmpty());  // no no-data warning after a stop
}

// A metrics answer with status 500 counts as a page that did not come: two of three pages are
// read, no trend is added, and the grid keeps only the empty table's one blank row.
TEST_F(TrendsRun, PagesThatDoNotComeAreCountedNotTakenForData) {
  site.setStatus("/metrics/", 500);
  ASSERT_EQ(client().TrendsLatestBtnClick2(grid(), 0), RunStart::Ended);
  EXPECT_EQ(grid().rowCount() - 1, 1);  // the empty table's one row
  EXPECT_TRUE(column("Keyword").join(QString()).isEmpty());
  EXPECT_EQ(client().lastSummary().failed, 1);
  EXPECT_TRUE(client().lastSummary().text().startsWith(u"Read 2 of 3 pages; added 0 trends; 1 page did not come"_s))
      << (client().lastSummary().text()).toStdString();
}

// A loader that answers from a table, standing in for the window's browser.
class ScriptedLoader : public TrendsPageLoader {
public:
  QStringList urls;
  std::function<void()> whileLoading;
  // Records the address, runs whileLoading before answering, and gives every address the same
  // pre-wrapped page holding one term.
  TrendsPage load(const QString& url) override {
    urls << url;
    if (whileLoading) whileLoading();
    return {true, u"<html><body><pre>[{\"term\":\"from the browser\",\"counts\":[9]}]</pre></body></html>"_s, {}};
  }
};

// With the scripted loader set, the related address goes to it and the site gets no request.
// Setting nullptr sends the next run to the site directly, and the loader is not called again.
TEST_F(TrendsRun, TheWindowCanSwapThePageLoader) {
  ScriptedLoader browser;
  bench.trends().setPageLoader(&browser);
  client().GetTrendsDataRelated(grid(), {u"x"_s}, 0);
  EXPECT_EQ(browser.urls, QStringList{site.root() + u"/related_terms/?requestTerm=x&country=US"_s});
  EXPECT_EQ(column("Keyword"), QStringList{u"from the browser"_s});
  EXPECT_EQ(site.server().requestCount(), 0);

  bench.trends().setPageLoader(nullptr);
  client().GetTrendsDataRelated(grid(), {u"x"_s}, 0);
  EXPECT_EQ(site.server().requestCount(), 1);
  EXPECT_EQ(browser.urls.size(), 1);
}

// whileLoading fires during each of the run's two page loads and tries four starts, eight in all.
// Each is refused even when the seed is empty, with no warning, no extra page, and no second
// turning off and on of the controls.
TEST_F(TrendsRun, AStartWhileAPageIsAwaitedIsRefusedAndLeavesTheRunAlone) {
  ScriptedLoader browser;
  QList<RunStart> nested;
  browser.whileLoading = [&] {
    // The window stays live while the browser loads: a second click arrives here.
    nested << client().TrendsBtnClick(grid(), u"other"_s, 0) << client().TrendsBtnClick(grid(), u""_s, 0)
           << client().TrendsLatestBtnClick2(grid(), 0) << client().GetTrendsDataKeywords(grid(), {u"k"_s}, 0);
  };
  bench.trends().setPageLoader(&browser);
  ASSERT_EQ(client().GetTrendsDataRelated(grid(), {u"a"_s, u"b"_s}, 0), RunStart::Ended);
  EXPECT_EQ(nested, QList<RunStart>(8, RunStart::Refused));
  EXPECT_EQ(browser.urls.size(), 2);  // only the run's own pages
  EXPECT_TRUE(port.warnings.isEmpty());
  // Both loads return the same term, so the run adds one trend.
  EXPECT_EQ(client().lastSummary().text(), u"Read 2 of 2 pages; added 1 trend."_s);
  EXPECT_EQ(controls, (QStringList{u"disable"_s, u"enable"_s}));
}

// NoSignIn answers every load with endsRun and its message. Each path must stop after its first
// load, warn once with that message, and end its summary with the message plus a full stop. The
// stopped flag and myabort stay unset, so this is not taken for a user Stop.
TEST_F(TrendsRun, APageThatEndsTheRunStopsEveryPathAtOnceWithItsState) {
  const QString state =
      u"Not signed in to Pinterest: sign in in the Data Extraction Browser, then start again (the sign-in page did "
      u"not load: HTTP 404)"_s;
  // The window's browser when the sign-in page cannot be shown.
  class NoSignIn : public TrendsPageLoader {
  public:
    explicit NoSignIn(QString why) : why_(std::move(why)) {}
    int loads = 0;
    TrendsPage load(const QString&) override {
      ++loads;
      TrendsPage page;
      page.message = why_;
      page.endsRun = true;
      return page;
    }

  private:
    QString why_;
  };
  using Run = std::function<RunStart()>;
  const QList<QPair<const char*, Run>> paths = {
      {"generate", [&] { return client().TrendsBtnClick(grid(), u"dog toys"_s, 0); }},
      {"latest", [&] { return client().TrendsLatestBtnClick2(grid(), 0); }},
      {"keywords", [&] { return client().GetTrendsDataKeywords(grid(), {u"a"_s, u"b"_s, u"c"_s}, 0); }},
      {"related", [&] { return client().GetTrendsDataRelated(grid(), {u"a"_s, u"b"_s}, 0); }},
  };
  // Warnings and controls are cleared for each path, so every check sees only that path's run.
  for (const auto& [name, run] : paths) {
    NoSignIn browser(state);
    bench.trends().setPageLoader(&browser);
    port.warnings.clear();
    controls.clear();
    EXPECT_EQ(run(), RunStart::Stopped) << name;
    EXPECT_EQ(browser.loads, 1) << name << ": no page after the first";
    // Said once, and not taken for a "Stop" or a list of missing pages; no "no data" warning.
    EXPECT_EQ(port.warnings, QStringList{state}) << name;
    EXPECT_EQ(client().lastSummary().text(), state + u"."_s) << name;
    EXPECT_FALSE(client().lastSummary().stopped) << name;
    EXPECT_EQ(controls, (QStringList{u"disable"_s, u"enable"_s})) << name;
    EXPECT_EQ(bench.run().myabort.load(), 0) << name;
  }
  // The loader is cleared after the loop, since each NoSignIn was a loop variable and no longer
  // exists.
  bench.trends().setPageLoader(nullptr);
}

}  // namespace
