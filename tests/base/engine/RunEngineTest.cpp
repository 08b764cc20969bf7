// The detail-run engine against a local fake: dispatch per tick, the worker limit, hand-back,
// "Stop", failures, the end-of-run clean-up and its summary, and the main-thread rule.
#include "core/AppSettings.h"
#include "QStringPrinter.h"
#include "core/HttpFetcher.h"
#include "core/RunState.h"
#include "core/Texts.h"
#include "engine/RowCleanup.h"
#include "engine/RunEngine.h"
#include "table/ResultsTable.h"

#include "FakeServer.h"
#include "RecordingPort.h"
#include "PinRunRig.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for Qt texts.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace tessaly;
using namespace Qt::StringLiterals;
using tessaly::test::FakeRequest;
using tessaly::test::FakeResponse;
using tessaly::test::FakeServer;

namespace {

// Writes every status-2 text and the insert calls into one log, so the order of ticks and
// hand-backs can be asserted.
class LogPort : public tessaly::test::RecordingPort {
public:
  // The status-2 texts and the insert lines in the order they happened, so a test can check that
  // every insert falls between the first tick text and "Done".
  QStringList log;
  // Called after a status-2 text is logged, so a test can act at a chosen tick, for example by
  // pressing Stop.
  std::function<void(const QString&)> onStatus2;
  void status(int label, const QString& t) override {
    // Passing the call on keeps RecordingPort's statusText filled for every label; the summary
    // tests read label 3 from it.
    RecordingPort::status(label, t);
    if (label != 2) return;
    log << t;
    if (onStatus2) onStatus2(t);
  }
};

using test::kTestTickMs;
using test::waitForRun;

class RunEngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Every /item/ path answers by its name: names starting with e500 or e404 get that HTTP
    // status, and any other name gets "answer <name>", e.g. /item/b gives "answer b".
    server.routePrefix("/item/", [](const FakeRequest& r) {
      // Six characters is the length of "/item/".
      const std::string n = r.path.substr(6);
      if (n.rfind("e500", 0) == 0) return FakeResponse::withStatus(500, "boom");
      if (n.rfind("e404", 0) == 0) return FakeResponse::withStatus(404, "gone");
      return FakeResponse::text("answer " + n);
    });
    // Requests the engine makes to that host go to the local fake.
    hosts.pinterest = server.baseUrl();
    fetcher = std::make_unique<HttpFetcher>(hosts, run);
    engine = std::make_unique<RunEngine>(run, *fetcher, port, nullptr, kTestTickMs);
    // Records each call, so tests see "disable" at the start and "enable" at the end.
    engine->setControlsState([this](const QString& s) { controls << s; });

    RunKind kind;
    kind.kind = QStringLiteral("PINS");
    kind.mediaColumn = QStringLiteral("Image");
    kind.noun = QStringLiteral("Pin");
    // Writes the answer into Title and 1 into Saves, then removes the marker from that row, so the
    // Pin ID cell it never wrote loses the marker too; the thread is recorded for the main-thread
    // test.
    kind.insert = [this](ResultsTable& g, int row, const ThreadAnswer& a, const PreparedAnswer*) {
      insertThreads << QThread::currentThread();
      port.log << QStringLiteral("insert ") + QString::number(row);
      if (onInsert) onInsert(row);
      g.setCell(3, row, a.body);
      g.setCell(4, row, QStringLiteral("1"));
      DeletePageExtracting(g, row);
      return RowOutcome::Filled;
    };
    engine->registerKind(kind);

    grid.reset(5, 1);
    const QStringList titles{QString(), QStringLiteral("Image"), QStringLiteral("Pin ID"), QStringLiteral("Title"),
                             QStringLiteral("Saves")};
    for (int c = 0; c < titles.size(); ++c) grid.setCell(c, 0, titles[c]);
  }

  // Rows whose item path is `names[i]`; returns the queue entries.
  QStringList addRows(const QStringList& names) {
    QStringList entries;
    for (const QString& n : names) {
      const int row = grid.addRow();
      grid.setCell(2, row, n);
      // Title and Saves both start as the not-extracted text, so a row the run leaves unfilled is
      // removed by the end-of-run clean-up.
      grid.setCell(3, row, notExtractedText);
      grid.setCell(4, row, notExtractedText);
      // Each queue entry carries the item URL and the row, which parseQueueEntry splits again.
      entries << RunEngine::queueEntry(server.url(QStringLiteral("/item/") + n), row);
    }
    return entries;
  }

  // Members are built in declaration order and destroyed in reverse: run, hosts and port come
  // before the fetcher and engine built from them in SetUp, so they outlive both.
  FakeServer server;
  RunState run;
  Hosts hosts;
  std::unique_ptr<HttpFetcher> fetcher;
  LogPort port;
  std::unique_ptr<RunEngine> engine;
  ResultsTable grid{QStringLiteral("PinGrid")};
  QStringList controls;
  QList<QThread*> insertThreads;
  std::function<void(int)> onInsert;
};

TEST_F(RunEngineTest, ThreeRowsFiveWorkersAllStartOnTheFirstTickAndDoneFollowsTheLastHandBack) {
  int activeAtFirstTick = -1;
  qsizetype queueAtFirstTick = -1;
  // Taken at the first tick text, so the counts show what that tick dispatched: with 5 workers
  // allowed, all 3 rows leave at once and the queue is empty.
  port.onStatus2 = [&](const QString& t) {
    if (t == QLatin1String("Pin 0 of 3")) {
      activeAtFirstTick = run.numActiveThreads;
      queueAtFirstTick = run.curls.size();
    }
  };
  ASSERT_TRUE(engine->startRun(grid, QStringLiteral("PINS"), addRows({u"a"_s, u"b"_s, u"c"_s}), 5));
  EXPECT_TRUE(run.isRunning);
  // The controls are disabled as soon as startRun returns, before any tick.
  EXPECT_EQ(controls, QStringList{QStringLiteral("disable")});
  ASSERT_TRUE(waitForRun(*engine));

  EXPECT_EQ(activeAtFirstTick, 3);
  EXPECT_EQ(queueAtFirstTick, 0);
  // Six entries: the start text, one tick text, three inserts and "Done"; there is no second tick
  // text because nothing was left to dispatch.
  ASSERT_EQ(port.log.size(), 6) << port.log.join(QLatin1Char(';')).toStdString();
  EXPECT_EQ(port.log[0], QStringLiteral("Extracting data..."));
  EXPECT_EQ(port.log[1], QStringLiteral("Pin 0 of 3"));
  for (int i = 2; i < 5; ++i) EXPECT_TRUE(port.log[i].startsWith(QLatin1String("insert ")));
  EXPECT_EQ(port.log[5], QStringLiteral("Done"));

  EXPECT_FALSE(run.isRunning);
  EXPECT_EQ(run.numActiveThreads, 0);
  EXPECT_EQ(run.numThreadsProcessed, 3);
  EXPECT_EQ(controls, (QStringList{QStringLiteral("disable"), QStringLiteral("enable")}));
  // The title row plus all three rows: none was removed.
  ASSERT_EQ(grid.rowCount(), 4);
  EXPECT_EQ(grid.cell(3, 2), QStringLiteral("answer b"));
  EXPECT_EQ(grid.cell(2, 2), QStringLiteral("b"));  // marker gone from the cell the insert left alone
  EXPECT_EQ(port.statusText[3], QStringLiteral("Filled 3 of 3 rows."));
  EXPECT_TRUE(engine->lastSummary().complete());
}

TEST_F(RunEngineTest, NoMoreWorkersThanNumThreadsAreEverOut) {
  // Each answer takes 60 ms, so requests overlap and the limit of 3 is actually tested.
  server.setLatency(60);
  QStringList names;
  for (int i = 0; i < 14; ++i) names << QStringLiteral("n%1").arg(i);
  ASSERT_TRUE(engine->startRun(grid, QStringLiteral("PINS"), addRows(names), 3));
  ASSERT_TRUE(waitForRun(*engine));
  EXPECT_EQ(server.requestCount(), 14);
  EXPECT_LE(server.maxConcurrent(), 3);
  EXPECT_EQ(engine->lastSummary().filled, 14);
}

TEST_F(RunEngineTest, StopLetsAnswersInFlightLandAndRemovesTheUnreachedRows) {
  // Slow answers keep the first two requests in flight while Stop is pressed.
  server.setLatency(150);
  QStringList names;
  for (int i = 0; i < 12; ++i) names << QStringLiteral("s%1").arg(i);
  // "Stop" right after the first tick has sent out its two workers.
  port.onStatus2 = [&](const QString& t) {
    // Pressed from inside the first tick's status call, after that tick has sent two workers out.
    if (t == QLatin1String("Pin 0 of 12")) engine->AbortBtnClick();
  };
  ASSERT_TRUE(engine->startRun(grid, QStringLiteral("PINS"), addRows(names), 2));
  ASSERT_TRUE(waitForRun(*engine));

  // Only the two in flight were sent; their answers still land in rows 1 and 2, and the 10
  // unreached rows are removed, leaving the title row plus 2.
  EXPECT_EQ(server.requestCount(), 2);
  EXPECT_EQ(run.curls.size(), 10);  // left for the next run starter to clear
  ASSERT_EQ(grid.rowCount(), 3);
  EXPECT_EQ(grid.cell(3, 1), QStringLiteral("answer s0"));
  EXPECT_EQ(grid.cell(3, 2), QStringLiteral("answer s1"));
  const RunSummary& s = engine->lastSummary();
  EXPECT_TRUE(s.stopped);
  EXPECT_FALSE(s.complete());
  EXPECT_EQ(port.statusText[2], QStringLiteral("Done"));
  EXPECT_EQ(port.statusText[3],
            QStringLiteral("Stopped: filled 2 of 12 rows; removed 10: 10 not reached because of \"Stop\"."));
}

// e500 counts as a failed request and e404 as a page not found; both rows are removed, so the
// others move up to rows 1 and 2.
TEST_F(RunEngineTest, FailedRequestsAreCountedRestoredAndRemoved) {
  ASSERT_TRUE(engine->startRun(grid, QStringLiteral("PINS"), addRows({u"ok1"_s, u"e500"_s, u"e404"_s, u"ok2"_s}), 5));
  ASSERT_TRUE(waitForRun(*engine));
  EXPECT_EQ(run.numThreadsProcessed, 4);
  EXPECT_EQ(run.numActiveThreads, 0);
  ASSERT_EQ(grid.rowCount(), 3);
  EXPECT_EQ(grid.cell(2, 1), QStringLiteral("ok1"));
  EXPECT_EQ(grid.cell(2, 2), QStringLiteral("ok2"));
  EXPECT_EQ(port.statusText[3],
            QStringLiteral("Filled 2 of 4 rows; removed 2: 1 page not found, 1 request failed."));
}

TEST_F(RunEngineTest, TheOnlyRowFailingStaysAsAnEmptyRow) {
  const QStringList entries = addRows({u"e500"_s});
  // Hidden data on the lone row, which the clean-up must clear along with the texts.
  grid.setCell(0, 1, QStringLiteral("<Z>x</Z>"));
  ASSERT_TRUE(engine->startRun(grid, QStringLiteral("PINS"), entries, 5));
  ASSERT_TRUE(waitForRun(*engine));
  ASSERT_EQ(grid.rowCount(), 2);
  // The lone failed row stays as an empty row instead of being removed, with every column cleared,
  // column 0 included.
  for (int c = 0; c < grid.colCount(); ++c) EXPECT_TRUE(grid.cell(c, 1).isEmpty()) << c;
  EXPECT_EQ(port.statusText[3], QStringLiteral("Filled 0 of 1 row; removed 1: 1 request failed."));
}

TEST_F(RunEngineTest, ARowQueuedTwiceIsMarkedOnce) {
  QStringList entries = addRows({u"twice"_s});
  // The same row queued a second time.
  entries << entries.first();
  QString markedTitle;
  port.onStatus2 = [&](const QString& t) {
    // Read at the first tick, after the marking and before any answer lands.
    if (t == QLatin1String("Pin 0 of 2")) markedTitle = grid.cell(3, 1);
  };
  ASSERT_TRUE(engine->startRun(grid, QStringLiteral("PINS"), entries, 5));
  ASSERT_TRUE(waitForRun(*engine));
  EXPECT_EQ(markedTitle, extractingText + QString(45, QLatin1Char(' ')) + notExtractedText);
  EXPECT_EQ(grid.cell(1, 1), QString());  // the media column is never marked
}

TEST_F(RunEngineTest, AnInsertRoutineThatThrowsIsStillCountedOnce) {
  RunKind kind;
  kind.kind = QStringLiteral("PINS");
  kind.noun = QStringLiteral("Pin");
  kind.mediaColumn = QStringLiteral("Image");
  kind.insert = [](ResultsTable&, int row, const ThreadAnswer&, const PreparedAnswer*) -> RowOutcome {
    if (row == 1) throw std::runtime_error("broken answer");
    return RowOutcome::Filled;
  };
  engine->registerKind(kind);
  const QStringList entries = addRows({u"x"_s, u"y"_s});
  // Row 2 gets real values because this insert writes nothing: left as not-extracted it would be
  // removed, and the summary expects only row 1 to go.
  grid.setCell(3, 2, QStringLiteral("kept"));
  grid.setCell(4, 2, QStringLiteral("kept"));
  ASSERT_TRUE(engine->startRun(grid, QStringLiteral("PINS"), entries, 5));
  ASSERT_TRUE(waitForRun(*engine));
  EXPECT_EQ(run.numActiveThreads, 0);
  // The throw on row 1 still brings the active workers back to 0 and counts the row as processed;
  // it is reported as an unreadable answer.
  EXPECT_EQ(run.numThreadsProcessed, 2);
  EXPECT_EQ(port.statusText[3], QStringLiteral("Filled 1 of 2 rows; removed 1: 1 unreadable answer."));
}

TEST_F(RunEngineTest, StartingWarnings) {
  // An empty queue is refused with a warning, before the run state or the controls change.
  EXPECT_FALSE(engine->startRun(grid, QStringLiteral("PINS"), {}, 5));
  EXPECT_EQ(port.warnings, QStringList{QStringLiteral("No products were extracted, try again.")});
  EXPECT_FALSE(run.isRunning);
  EXPECT_TRUE(controls.isEmpty());

  // A data row with no text still counts as an empty grid; a link in Pin ID is enough to count as
  // data.
  grid.addRow();
  EXPECT_FALSE(engine->checkGridHasData(grid));
  EXPECT_EQ(port.warnings.last(), QStringLiteral("The data grid is empty"));
  grid.setCell(2, 1, QStringLiteral("<a href=\"x\">1</a>"));
  EXPECT_TRUE(engine->checkGridHasData(grid));
}

TEST_F(RunEngineTest, InsertRoutinesRunOnTheMainThreadOnly) {
  ASSERT_TRUE(engine->startRun(grid, QStringLiteral("PINS"), addRows({u"t1"_s, u"t2"_s, u"t3"_s, u"t4"_s}), 4));
  ASSERT_TRUE(waitForRun(*engine));
  ASSERT_EQ(insertThreads.size(), 4);
  // Every insert ran on the application's thread, even though four workers were out at once.
  for (QThread* t : insertThreads) EXPECT_EQ(t, QCoreApplication::instance()->thread());
}

#ifndef QT_NO_DEBUG
TEST_F(RunEngineTest, AHandBackOffTheMainThreadIsCaught) {
  // The threadsafe style re-runs the test binary for the death test, which is needed when the
  // statement starts its own thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ThreadAnswer answer;
  answer.pData = QStringLiteral("cType:PINS|");
  answer.row = 1;
  // In debug builds, a hand-back from any thread other than the main one must end the process.
  EXPECT_DEATH(
      {
        std::thread worker([&] { engine->handBackCompletion(answer, nullptr); });
        worker.join();
      },
      "");
}
#endif

TEST(QueueEntry, RowIsTheTextAfterTheLastBar) {
  QString url;
  int row = 0;
  // Blanks around the entry are trimmed and the URL keeps its query; an entry without a bar, or
  // with a non-number after it, is refused.
  ASSERT_TRUE(RunEngine::parseQueueEntry(QStringLiteral(" http://h/p?x=1|17 "), &url, &row));
  EXPECT_EQ(url, QStringLiteral("http://h/p?x=1"));
  EXPECT_EQ(row, 17);
  EXPECT_FALSE(RunEngine::parseQueueEntry(QStringLiteral("http://h/p"), &url, &row));
  EXPECT_FALSE(RunEngine::parseQueueEntry(QStringLiteral("http://h/p|x"), &url, &row));
}

}  // namespace

namespace {

// Rows out at the same time whose answers name the same picture: one fetch, and every row is
// written after the one that fetched it, so each finds it.
TEST_F(RunEngineTest, RowsSharingAPictureFetchItOnceAndAllAreWrittenAfterIt) {
  // Atomic because the fake server's handler runs off the test thread.
  std::atomic<int> pictureFetches{0};
  // A real 4x4 PNG, so the fetched picture can be decoded.
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  const std::string pictureBytes(png.constData(), size_t(png.size()));
  server.route("/pic/shared.jpg", [&, pictureBytes](const FakeRequest&) {
    ++pictureFetches;
    // The fetch is slowed so the other rows' answers arrive while it is in flight and must wait
    // for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return FakeResponse::text(pictureBytes, "image/png");
  });
  // Starts from the registered PINS kind and adds a prepare step that points every answer at the
  // same picture URL.
  RunKind kind = engine->kindFor(QStringLiteral("PINS"));
  const QString picture = server.url(QStringLiteral("/pic/shared.jpg"));
  kind.prepare = [picture](const QString&) {
    auto p = std::make_shared<PreparedAnswer>();
    p->extraUrl = picture;
    return p;
  };
  QStringList written;
  bool pictureSeenFirst = false;
  kind.insert = [&](ResultsTable& g, int row, const ThreadAnswer& a, const PreparedAnswer*) {
    // extraOk is true only for the row whose worker fetched the picture; pictureSeenFirst records
    // whether that row was written before all others.
    if (a.extraOk) pictureSeenFirst = written.isEmpty();
    written << (a.extraOk ? QStringLiteral("fetched") : QStringLiteral("shared"));
    g.setCell(3, row, a.body);
    g.setCell(4, row, QStringLiteral("1"));
    DeletePageExtracting(g, row);
    return RowOutcome::Filled;
  };
  engine->registerKind(kind);

  ASSERT_TRUE(engine->startRun(grid, QStringLiteral("PINS"), addRows({u"a"_s, u"b"_s, u"c"_s, u"d"_s}), 4));
  ASSERT_TRUE(waitForRun(*engine));
  EXPECT_EQ(pictureFetches.load(), 1);
  EXPECT_TRUE(pictureSeenFirst);
  // One fetch for four rows: the fetching row is written first, then the three that share its
  // picture.
  EXPECT_EQ(written, (QStringList{u"fetched"_s, u"shared"_s, u"shared"_s, u"shared"_s}));
  EXPECT_EQ(engine->lastSummary().filled, 4);
  EXPECT_EQ(run.numActiveThreads, 0);
}

// A kind that only reads the table (a download): no row is marked or removed, and its queue
// numbers need not be rows of the table.
TEST_F(RunEngineTest, AKindThatTouchesNoRowsLeavesTheTableAsItWas) {
  RunKind kind;
  kind.kind = QStringLiteral("MEDIA");
  kind.noun = QStringLiteral("File");
  // Queue numbers 7, 8 and 9 are not rows of this two-row grid.
  kind.touchesRows = false;
  QList<int> seen;
  kind.insert = [&](ResultsTable&, int n, const ThreadAnswer& a, const PreparedAnswer*) {
    seen << n;
    return a.body.startsWith(QLatin1String("answer")) ? RowOutcome::Filled : RowOutcome::BadAnswer;
  };
  engine->registerKind(kind);
  addRows({u"x"_s});  // one row holding placeholders, which a row-touching kind would remove
  const QStringList entries{RunEngine::queueEntry(server.url(u"/item/f1"_s), 7),
                            RunEngine::queueEntry(server.url(u"/item/f2"_s), 8),
                            RunEngine::queueEntry(server.url(u"/item/e500"_s), 9)};
  ASSERT_TRUE(engine->startRun(grid, QStringLiteral("MEDIA"), entries, 2));
  ASSERT_TRUE(waitForRun(*engine));
  // Two workers finish in no fixed order, so the numbers seen are sorted before comparing.
  std::sort(seen.begin(), seen.end());
  // The e500 entry never reached insert: it counts as queued and removed, but its number is not a
  // table row, so nothing is deleted.
  EXPECT_EQ(seen, (QList<int>{7, 8}));
  EXPECT_EQ(grid.rowCount(), 2);
  // The placeholder row is neither marked nor removed.
  EXPECT_EQ(grid.cell(3, 1), notExtractedText);
  const RunSummary& s = engine->lastSummary();
  EXPECT_EQ(s.queued, 3);
  EXPECT_EQ(s.filled, 2);
  EXPECT_EQ(s.removed, 1);
}

}  // namespace
