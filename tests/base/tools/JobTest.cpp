// One job contract for every tool: a query started into a table that is not the window's grid
// fills only that table, ends with one summary (later for a detail run, at once otherwise),
// announces its end once, and "Stop" ends it with the rows it had.
#include "FakePinterest.h"
#include "FakeTypeahead.h"
#include "PinRunRig.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Job.h"
#include "tools/Workbench.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace Qt::StringLiterals;
using tessaly::test::FakePinterest;

namespace {

// Builds count distinct ids of one length, the prefix followed by the index padded to two digits,
// so pinIds(3) gives 7710000000000, 7710000000001 and 7710000000002.
QStringList pinIds(int count) {
  QStringList ids;
  for (int i = 0; i < count; ++i) ids << u"77100000000%1"_s.arg(i, 2, 10, QLatin1Char('0'));
  return ids;
}

class JobTest : public ::testing::Test {
protected:
  // Twelve pins that the search for "lamps" lists, so a run asking for 10 stops short of the
  // results while one asking for 12 could take them all.
  JobTest() {
    for (const QString& id : pinIds(12)) site.addPin({.id = id});
    site.setSearchResults(u"lamps"_s, pinIds(12));
  }
  // Points the workbench at the fake site rather than the service, with the short test tick and
  // three worker threads.
  WorkbenchOptions options() const {
    WorkbenchOptions o;
    o.overrides.pinterest = site.root();
    o.tickIntervalMs = test::kTestTickMs;
    o.threads = 3;
    return o;
  }
  // Collects the titled column's cells from row 1 on, skipping row 0, so the list's size counts
  // the rows below it.
  static QStringList column(const ResultsTable& t, const QString& title) {
    QStringList out;
    const int col = GetColIndex(t, title);
    for (int r = 1; r < t.rowCount(); ++r) out << t.cell(col, r);
    return out;
  }

  test::TempDataDir data;
  FakePinterest site;
  test::RecordingPort port;
};

// The scratch table carries the pins table's name yet is a separate object: the run fills it, and
// the user's grid keeps its two rows and its own cell.
TEST_F(JobTest, ADetailRunFillsItsOwnTableAndLeavesTheUsersGridAlone) {
  Workbench bench(port, options());
  ResultsTable& userGrid = bench.freshTable(TableId::Pins);
  userGrid.setCell(2, 1, u"the user's own row"_s);
  const std::unique_ptr<ResultsTable> scratch = bench.scratchTable(TableId::Pins);
  EXPECT_EQ(scratch->name(), userGrid.name()) << "writers and readers know it as a pins table";

  // Twelve results but a total of 10: the run queues exactly 10 rows for detail and fills all of
  // them before it ends.
  Job job(bench, Query{.tool = QueryTool::PinSearch, .terms = {u"lamps"_s}, .total = 10}, *scratch);
  // The spy is attached before start, so an announcement made inside start would be counted too.
  QSignalSpy finished(&job, &Job::finished);
  ASSERT_EQ(job.start(), RunStart::Running);
  EXPECT_TRUE(job.isRunning());
  EXPECT_EQ(finished.count(), 0) << "a detail run ends later";
  job.wait();

  EXPECT_FALSE(job.isRunning());
  EXPECT_EQ(finished.count(), 1);
  EXPECT_TRUE(job.hasResult());
  const JobSummary& s = job.summary();
  EXPECT_EQ(s.start, RunStart::Running);
  EXPECT_EQ(s.rows, 10);
  ASSERT_TRUE(s.detail);
  EXPECT_EQ(s.detail->queued, 10);
  EXPECT_EQ(s.detail->filled, 10);
  // For a detail run, the summary's text is the one its detail part gives.
  EXPECT_EQ(s.text, s.detail->text());
  EXPECT_EQ(column(*scratch, u"Pin ID"_s).size(), 10);
  EXPECT_FALSE(column(*scratch, u"Title"_s).contains(u"not-extracted"_s));

  EXPECT_EQ(userGrid.rowCount(), 2);
  EXPECT_EQ(userGrid.cell(2, 1), u"the user's own row"_s);
}

TEST_F(JobTest, RefusalsAndWorkDoneOnTheSpotEndAtOnceWithTheirSummary) {
  Workbench bench(port, options());
  {
    const auto table = bench.scratchTable(TableId::Pins);
    // Terms of spaces only count as none: start refuses, nothing runs, and finished still fires
    // once with a zero-row summary.
    Job job(bench, Query{.tool = QueryTool::PinSearch, .terms = {u"   "_s}}, *table);
    QSignalSpy finished(&job, &Job::finished);
    EXPECT_EQ(job.start(), RunStart::Refused);
    EXPECT_FALSE(job.isRunning());
    EXPECT_FALSE(job.hasResult());
    EXPECT_EQ(finished.count(), 1) << "every start ends with one announcement";
    EXPECT_EQ(job.summary().rows, 0);
    job.wait();  // returns at once
  }
  {
    test::FakeTypeahead typeahead(site);
    // The keyword tool's suggestions for "dog a" come from this fake, and the run must write both
    // of them into the scratch table.
    typeahead.setSuggestions(u"dog a"_s, {u"dog agility"_s, u"dog art"_s});
    ResultsTable& windowGrid = bench.freshTable(TableId::Keywords);
    // Taken before the run so the row count can be compared after it.
    const int windowRows = windowGrid.rowCount();
    const auto table = bench.scratchTable(TableId::Keywords);
    Job job(bench, Query{.tool = QueryTool::Keywords, .terms = {u"dog"_s}}, *table);
    QSignalSpy finished(&job, &Job::finished);
    // This tool ends inside start, so its single announcement is already there when start returns.
    EXPECT_EQ(job.start(), RunStart::Ended);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(job.hasResult());
    EXPECT_GE(job.summary().rows, 2);
    // The job takes its text from the keyword generator's last summary and has no detail part.
    EXPECT_EQ(job.summary().text, bench.keywords().generator.lastSummary().text());
    EXPECT_FALSE(job.summary().detail);
    EXPECT_TRUE(column(*table, u"Keyword"_s).contains(u"dog agility"_s));
    EXPECT_EQ(windowGrid.rowCount(), windowRows) << "the window's keyword grid untouched";
    EXPECT_TRUE(isGridEmpty(windowGrid));
  }
}

TEST_F(JobTest, StopEndsADetailRunWithWhatItHad) {
  // Each detail answer is delayed, so stop, called right after start, comes before all twelve rows
  // are filled.
  site.setDetailDelay(300);
  Workbench bench(port, options());
  const auto table = bench.scratchTable(TableId::Pins);
  Job job(bench, Query{.tool = QueryTool::PinSearch, .terms = {u"lamps"_s}, .total = 12}, *table);
  ASSERT_EQ(job.start(), RunStart::Running);
  job.stop();
  job.wait();
  ASSERT_TRUE(job.summary().detail);
  EXPECT_TRUE(job.summary().detail->stopped);
  // The stopped flag and fewer than 12 filled rows show the run ended early rather than finishing.
  EXPECT_LT(job.summary().detail->filled, 12);
}

}  // namespace
