// The tracker runs a saved search into a table of its own and stores the run with the status it
// earned: a run that lost items to failed requests, "slow down" answers or a missing search is
// failed, "Stop" makes it stopped, and the diff then calls what it lacks "not seen", never gone.
#include "FakePinterest.h"
#include "PinRunRig.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include "core/AppSettings.h"
#include "tools/Workbench.h"
#include "tracking/RunDiff.h"
#include "tracking/Tracker.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::tracking;
using namespace Qt::StringLiterals;
using tessaly::test::FakePin;
using tessaly::test::FakePinterest;
using tessaly::test::PinFault;

namespace {

// Six ids are made by appending a two-digit, zero-padded number from 00 to 05 to one fixed prefix;
// the constructor lists all six as the results for "lamps".
QStringList pinIds() {
  QStringList ids;
  for (int i = 0; i < 6; ++i) ids << u"77200000000%1"_s.arg(i, 2, 10, QLatin1Char('0'));
  return ids;
}

class TrackerTest : public ::testing::Test {
protected:
  TrackerTest() {
    // "Slow down" answers are asked again after at most a second, so the case stays short.
    AppSettings().writeString(u"RetryAfterMax"_s, u"1"_s);
    // The fake site answers the "lamps" search with these six pins in this order.
    site.setSearchResults(u"lamps"_s, pinIds());
  }
  // The workbench is pointed at the fake site's root, with the test tick interval and three
  // threads.
  WorkbenchOptions options() const {
    WorkbenchOptions o;
    o.overrides.pinterest = site.root();
    o.tickIntervalMs = test::kTestTickMs;
    o.threads = 3;
    return o;
  }
  // The query is stored with the text from Tracker::queryText, so a run reads back the same query.
  // A failed add leaves id 0, and EXPECT_GT then fails the test.
  SavedQuery saved(HistoryStore& store, const QString& name, const Query& q) {
    SavedQuery s{0, name, queryToolName(q.tool), Tracker::queryText(q), 0};
    s.id = store.addQuery(s).value_or(0);
    EXPECT_GT(s.id, 0) << store.error().toStdString();
    return s;
  }

  test::TempDataDir data;
  FakePinterest site;
  test::RecordingPort port;
};

TEST_F(TrackerTest, EachRunIsStoredWithTheStatusItEarned) {
  Workbench bench(port, options());
  HistoryStore store;
  ASSERT_TRUE(store.open(data.path() + u"History.sqlite"_s)) << store.error().toStdString();
  Tracker tracker(bench, store);
  // A total of 6 asks for every pin the fake search lists.
  const SavedQuery lamps = saved(store, u"lamps"_s, Query{.tool = QueryTool::PinSearch, .terms = {u"lamps"_s}, .total = 6});
  // The fourth pin is the one to which each case gives its fault.
  const QString faulty = pinIds().at(3);

  // The cases run in order against one store and one tracker, and each adds one run. A failed
  // request or a 429 loses one pin, so 5 items; a 404 search gives none; a NotFound pin also gives
  // 5, yet the run stays Ok, and its summary reports the page as not found.
  const struct {
    const char* what;
    PinFault fault;  // of one pin
    bool searchMissing;
    RunStatus status;
    int items;
    QString says;
  } cases[] = {
      {"every pin read", PinFault::None, false, RunStatus::Ok, 6, u"Filled 6 of 6 rows"_s},
      {"one request failed", PinFault::ServerError, false, RunStatus::Failed, 5, u"not compared as complete"_s},
      {"one pin refused with 429", PinFault::TooMany, false, RunStatus::Failed, 5, u"\"slow down\""_s},
      {"the search answers 404", PinFault::None, true, RunStatus::Failed, 0, u"No results were found"_s},
      {"a pin that is gone for good", PinFault::NotFound, false, RunStatus::Ok, 5, u"1 page not found"_s},
  };
  QList<qint64> runIds;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case sets the faulty pin's fault again, with None in the cases that need it clear.
    site.addPin(FakePin{faulty, {}, c.fault, {}, {}});
    // This is set in every case, so only the 404 case sees the search missing.
    site.setSearchNotFound(c.searchMissing);
    const std::optional<TrackedRun> run = tracker.run(lamps);
    ASSERT_TRUE(run) << store.error().toStdString();
    EXPECT_TRUE(run->stored) << store.error().toStdString();
    EXPECT_EQ(run->status, c.status) << run->summary.toStdString();
    EXPECT_EQ(run->items, c.items);
    EXPECT_TRUE(run->summary.contains(c.says)) << run->summary.toStdString();
    // The stored run must repeat the status and summary that run returned.
    const std::optional<RunInfo> info = store.run(run->runId);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, c.status);
    EXPECT_EQ(info->summary, run->summary);
    runIds << run->runId;
  }

  // The complete first run against the one that lost a request: the pin it lacks was not seen,
  // while a pin whose page is gone (a complete run) is gone.
  const QList<ItemChange> failed = diffRuns(*store.snapshot(runIds[0]), *store.snapshot(runIds[1]));
  // runIds[4] is the NotFound case, the complete run that lacks the faulty pin.
  const QList<ItemChange> gone = diffRuns(*store.snapshot(runIds[0]), *store.snapshot(runIds[4]));
  // In both diffs the faulty pin is found: it is not seen against the failed run and gone against
  // the complete one.
  for (const auto& [changes, expected] : {std::pair{failed, Change::NotSeenNow}, std::pair{gone, Change::Gone}}) {
    const auto it = std::find_if(changes.begin(), changes.end(), [&](const ItemChange& ch) { return ch.key == faulty; });
    ASSERT_NE(it, changes.end());
    EXPECT_EQ(it->change, expected);
    // Five kept means every pin but the faulty one.
    EXPECT_EQ(std::count_if(changes.begin(), changes.end(), [](const ItemChange& ch) { return ch.change == Change::Kept; }),
              5);
  }
}

TEST_F(TrackerTest, StopStoresAStoppedRunWithWhatItReached) {
  // A detail delay of 150 against the timer's 100 ms keeps the run busy when stop is called.
  site.setDetailDelay(150);
  Workbench bench(port, options());
  HistoryStore store;
  ASSERT_TRUE(store.open(data.path() + u"History.sqlite"_s)) << store.error().toStdString();
  Tracker tracker(bench, store);
  const SavedQuery lamps = saved(store, u"lamps"_s, Query{.tool = QueryTool::PinSearch, .terms = {u"lamps"_s}, .total = 6});
  // The timer can only fire while tracker.run is still working, which the EXPECT_TRUE inside it
  // checks.
  QTimer::singleShot(100, [&] {
    EXPECT_TRUE(tracker.isRunning());
    tracker.stop();
  });
  // run returns after the stop, and the run is stored as Stopped with what it had reached.
  const std::optional<TrackedRun> run = tracker.run(lamps);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->status, RunStatus::Stopped) << run->summary.toStdString();
  EXPECT_FALSE(tracker.isRunning());
  EXPECT_EQ(store.run(run->runId)->status, RunStatus::Stopped);
  // Another run may follow at once: the claim of the stopped one is closed.
  site.setDetailDelay(0);
  // With the delay cleared, this run reads every pin and is expected to finish Ok.
  const std::optional<TrackedRun> next = tracker.run(lamps);
  ASSERT_TRUE(next) << store.error().toStdString();
  EXPECT_EQ(next->status, RunStatus::Ok) << next->summary.toStdString();
}

// Each case is a saved JSON text. An empty error means readQuery must succeed; otherwise the error
// it reports must start with the given text.
TEST(TrackerReadQuery, RefusesWhatThisVersionCannotRunAsSaved) {
  const struct {
    QString json;
    QString error;  // empty: readable
  } cases[] = {
      {uR"({"tool":"pins search","terms":["red"],"scope":"pins","total":5})"_s, {}},
      {uR"({"tool":"pins teleport","terms":["red"]})"_s, u"not a known tool: \"pins teleport\""_s},
      {uR"({"tool":"pins search","terms":["red"],"scope":"pins","total":5,"sort":"new"})"_s,
       u"pins search: the option \"sort\" is no longer one of this tool's"_s},
      {uR"({"tool":"trends latest","country":"Atlantis"})"_s, u"trends latest: not a known country: Atlantis"_s},
      {uR"({"tool":"pins search","terms":["red"],"total":0})"_s, u"pins search: total must be"_s},
      {u"[1,2]"_s, u"the saved search is not a search this version can read"_s},
      {u"{\"tool\":"_s, u"the saved search is not a search this version can read"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json.toStdString());
    QString error;
    // The SavedQuery has id 0, the name "n" and an empty tool name, so only the JSON text is under
    // test.
    const std::optional<Query> q = Tracker::readQuery({0, u"n"_s, {}, c.json, 0}, &error);
    EXPECT_EQ(q.has_value(), c.error.isEmpty());
    if (!c.error.isEmpty()) {
      // startsWith is used because the error may go on after the expected opening.
      EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
    }
  }
  // A boards query written by queryText reads back equal, and its total of 0 is accepted here,
  // while the pins search case above refuses a total of 0.
  const Query boards{.tool = QueryTool::BoardsOfUser, .terms = {u"someone"_s}, .total = 0};
  EXPECT_EQ(Tracker::readQuery({0, u"n"_s, {}, Tracker::queryText(boards), 0}), boards) << "what is saved reads back";
}

}  // namespace
