// The history store on SQLite, and on PostgreSQL when TESSALY_TEST_POSTGRES_URL names a server
// (scripts/test-postgres.sh starts one): round trips, migrations, faults that must name the file
// and lose nothing, a writer killed in the middle of a run, writers in two processes at once and
// two schedulers claiming the same due searches.
#include "PostgresTestStore.h"
#include "TempDataDir.h"
#include "core/AppSettings.h"
#include "core/SecretStore.h"
#include "core/SettingKeys.h"
#include "tracking/HistoryStore.h"
#include "tracking/RunDiff.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QSysInfo>
#include <QUrl>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using namespace tessaly::tracking;

namespace {

const QString kChildVar = u"TESSALY_TRACKING_CHILD"_s;

QList<Observation> items(int count, int from = 0, double saves = 100) {
  QList<Observation> out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) {
    Observation o;
    o.kind = ItemKind::Pin;
    o.key = QString::number(900000000000LL + from + i);
    o.label = u"Pin "_s + QString::number(from + i);
    o.rank = i + 1;
    o.figures[Figure::Saves] = saves + i;
    o.figures[Figure::Comments] = i % 3;
    o.mine = i % 10 == 0;
    out.append(o);
  }
  return out;
}

SavedQuery savedQuery(const QString& name, qint64 interval = 0) {
  return {0, name, u"pins search"_s, uR"({"phrase":")"_s + name + uR"("})"_s, interval};
}

// Runs this test program again as a child doing one of the actions of TrackingChild.Act below.
class Child {
public:
  Child(const QString& mode, const QString& location, const QString& arg = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildVar, mode + u'\n' + location + u'\n' + arg);
    process.setProcessEnvironment(env);
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments({u"--gtest_filter=TrackingChild.Act"_s});
    process.setProcessChannelMode(QProcess::SeparateChannels);
  }
  void start() { process.start(); }
  bool waitForLine(const QByteArray& line, int ms) {
    QByteArray seen;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      process.waitForReadyRead(100);
      seen += process.readAllStandardOutput();
      if (seen.contains(line)) return true;
      if (process.state() == QProcess::NotRunning) break;
    }
    return false;
  }
  // The child's exit code and output, or -1 when it did not end in time.
  int finish(int ms = 120000) {
    if (!process.waitForFinished(ms)) return -1;
    output += process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }
  QProcess process;
  QByteArray output;
};

enum class Engine { Sqlite, Postgres };

class HistoryStoreTest : public ::testing::TestWithParam<Engine> {
protected:
  void SetUp() override {
    if (GetParam() == Engine::Postgres) {
      location = tessaly::test::postgresTestUrl();
      if (location.isEmpty()) GTEST_SKIP() << "TESSALY_TEST_POSTGRES_URL is not set (scripts/test-postgres.sh sets it)";
      const QString wiped = tessaly::test::wipePostgresStore(location);
      ASSERT_TRUE(wiped.isEmpty()) << wiped.toStdString();
    } else {
      location = dir.filePath(u"History.sqlite"_s);
    }
  }
  bool sqlite() const { return GetParam() == Engine::Sqlite; }

  QTemporaryDir dir;
  QString location;
};

TEST_P(HistoryStoreTest, RunsRoundTripAndAnItemsHistorySpansEveryFinishedRun) {
  HistoryStore store;
  ASSERT_TRUE(store.open(location)) << store.error().toStdString();
  EXPECT_EQ(store.schemaVersion(), HistoryStore::kSchemaVersion);
  const std::optional<qint64> id = store.addQuery(savedQuery(u"boho bedroom"_s, 86400));
  ASSERT_TRUE(id) << store.error().toStdString();
  EXPECT_FALSE(store.addQuery(savedQuery(u"boho bedroom"_s)));
  EXPECT_TRUE(store.error().contains(u"already exists"_s));

  QList<Observation> first = items(50);
  first[3].figures[Figure::TrendSlope] = -0.125;
  first[4].figures[Figure::Saves].reset();
  const qint64 run1 = store.beginRun(*id).value();
  // One run of a search at a time.
  EXPECT_FALSE(store.beginRun(*id));
  EXPECT_TRUE(store.error().contains(u"already running"_s));
  ASSERT_TRUE(store.finishRun(run1, RunStatus::Ok, u"50 pins"_s, first)) << store.error().toStdString();
  EXPECT_FALSE(store.finishRun(run1, RunStatus::Ok, u"again"_s, first)) << "a run is finished once";

  const qint64 run2 = store.beginRun(*id).value();
  ASSERT_TRUE(store.finishRun(run2, RunStatus::Failed, u"429 after page 1"_s, items(20, 0, 110)));
  const qint64 run3 = store.beginRun(*id).value();
  ASSERT_TRUE(store.finishRun(run3, RunStatus::Ok, u"40 pins"_s, items(40, 10, 120)));

  const std::optional<Snapshot> back = store.snapshot(run1);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->status, RunStatus::Ok);
  ASSERT_EQ(back->items.size(), first.size());
  for (qsizetype i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back->items[i].key, first[i].key);
    EXPECT_EQ(back->items[i].label, first[i].label);
    EXPECT_EQ(back->items[i].rank, first[i].rank);
    EXPECT_EQ(back->items[i].figures, first[i].figures);
    EXPECT_EQ(back->items[i].mine, first[i].mine);
  }

  const QList<RunInfo> runs = store.runs(*id);
  ASSERT_EQ(runs.size(), 3);
  EXPECT_EQ(runs[1].status, RunStatus::Failed);
  EXPECT_EQ(runs[1].summary, u"429 after page 1"_s);
  EXPECT_TRUE(runs[2].ended.isValid());

  // Item 5 is in all three runs; item 30 only in the first and third (the failed run stopped at 20).
  const std::optional<QList<HistoryPoint>> h5 = store.history(*id, ItemKind::Pin, first[5].key);
  ASSERT_TRUE(h5);
  ASSERT_EQ(h5->size(), 3);
  EXPECT_EQ((*h5)[0].figures[Figure::Saves], 105.0);
  EXPECT_EQ((*h5)[1].figures[Figure::Saves], 115.0);
  EXPECT_FALSE((*h5)[2].seen);
  const std::optional<QList<HistoryPoint>> h30 = store.history(*id, ItemKind::Pin, first[30].key);
  ASSERT_TRUE(h30 && h30->size() == 3);
  EXPECT_TRUE((*h30)[0].seen);
  EXPECT_FALSE((*h30)[1].seen);
  EXPECT_EQ((*h30)[1].status, RunStatus::Failed);
  EXPECT_TRUE((*h30)[2].seen);
  EXPECT_EQ((*h30)[2].rank, 21);
  EXPECT_EQ((*h30)[2].figures[Figure::Saves], 140.0);

  // Compared honestly: what the failed run did not reach is "not seen", not gone.
  const QList<ItemChange> changes = diffRuns(*store.snapshot(run1), *store.snapshot(run2));
  int notSeen = 0;
  for (const ItemChange& c : changes) {
    EXPECT_NE(c.change, Change::Gone);
    notSeen += c.change == Change::NotSeenNow;
  }
  EXPECT_EQ(notSeen, 30);

  ASSERT_TRUE(store.removeQuery(u"boho bedroom"_s)) << store.error().toStdString();
  EXPECT_TRUE(store.queries().isEmpty());
  EXPECT_TRUE(store.runs(*id).isEmpty());
  EXPECT_FALSE(store.removeQuery(u"boho bedroom"_s));
}

TEST_P(HistoryStoreTest, AnOlderSchemaIsMigratedWithItsData) {
  {
    HistoryStore old;
    ASSERT_TRUE(old.open(location, 1)) << old.error().toStdString();
    EXPECT_EQ(old.schemaVersion(), 1);
    // What the first version wrote: no owner on runs, no "mine" on observations.
    QSqlQuery q(old.database());
    for (const QString& sql :
         {u"INSERT INTO queries (name, tool, query, interval_s, created) VALUES ('old', 'pins search', '{}', 0, 1)"_s,
          u"INSERT INTO runs (query_id, started, ended, status, summary) SELECT id, 100, 160, 1, 'two pins' FROM queries"_s,
          u"INSERT INTO items (kind, key, label) VALUES (1, '111', 'first'), (1, '222', 'second')"_s,
          u"INSERT INTO observations (run_id, item_id, item_rank, saves, trend_slope) SELECT r.id, i.id, "
          "CASE i.key WHEN '111' THEN 1 ELSE 2 END, CASE i.key WHEN '111' THEN 7 ELSE NULL END, "
          "CASE i.key WHEN '111' THEN NULL ELSE 0.5 END FROM runs r, items i"_s})
      ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
  }
  HistoryStore store;
  ASSERT_TRUE(store.open(location)) << store.error().toStdString();
  EXPECT_EQ(store.schemaVersion(), HistoryStore::kSchemaVersion);
  const std::optional<SavedQuery> old = store.query(u"old"_s);
  ASSERT_TRUE(old);
  const QList<RunInfo> runs = store.runs(old->id);
  ASSERT_EQ(runs.size(), 1);
  EXPECT_EQ(runs[0].summary, u"two pins"_s);
  EXPECT_EQ(runs[0].owner, QString());
  const std::optional<Snapshot> s = store.snapshot(runs[0].id);
  ASSERT_TRUE(s && s->items.size() == 2);
  EXPECT_EQ(s->items[0].key, u"111"_s);
  EXPECT_EQ(s->items[0].figures[Figure::Saves], 7.0);
  EXPECT_FALSE(s->items[0].mine);
  EXPECT_EQ(s->items[1].figures[Figure::TrendSlope], 0.5);
  // The migrated store takes new runs with the new columns.
  const std::optional<qint64> started = store.beginRun(old->id);
  ASSERT_TRUE(started) << store.error().toStdString();
  const qint64 run = *started;
  QList<Observation> mine = items(1);
  mine[0].mine = true;
  ASSERT_TRUE(store.finishRun(run, RunStatus::Ok, {}, mine)) << store.error().toStdString();
  EXPECT_TRUE(store.snapshot(run)->items[0].mine);
  EXPECT_EQ(store.run(run)->owner, HistoryStore::ownerTag());
  // A migrated store never hands out a removed row's id again.
  const qint64 oldQuery = old->id;
  ASSERT_TRUE(store.removeQuery(u"old"_s));
  const std::optional<qint64> next = store.addQuery(savedQuery(u"next"_s));
  ASSERT_TRUE(next) << store.error().toStdString();
  EXPECT_GT(*next, oldQuery);
  const std::optional<qint64> nextRun = store.beginRun(*next);
  ASSERT_TRUE(nextRun) << store.error().toStdString();
  EXPECT_GT(*nextRun, run);
}

TEST_P(HistoryStoreTest, ANewerSchemaIsRefusedAndLeftAsItIs) {
  {
    HistoryStore store;
    ASSERT_TRUE(store.open(location));
    ASSERT_TRUE(store.addQuery(savedQuery(u"kept"_s)));
    QSqlQuery q(store.database());
    ASSERT_TRUE(q.exec(u"UPDATE meta SET value = '9' WHERE key = 'schema'"_s));
  }
  HistoryStore store;
  EXPECT_FALSE(store.open(location));
  EXPECT_TRUE(store.error().contains(u"newer version"_s)) << store.error().toStdString();
  EXPECT_TRUE(store.error().contains(u"schema 9"_s));
  if (sqlite()) {
    EXPECT_TRUE(store.error().contains(location));
  }
  EXPECT_FALSE(store.isOpen());
  // Still version 9, query still there.
  HistoryStore raw;
  ASSERT_FALSE(raw.open(location));
  QSqlDatabase db = QSqlDatabase::addDatabase(sqlite() ? u"QSQLITE"_s : u"QPSQL"_s, u"newer-check"_s);
  if (sqlite()) {
    db.setDatabaseName(location);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(u"SELECT (SELECT value FROM meta), (SELECT COUNT(*) FROM queries)"_s) && q.next());
    EXPECT_EQ(q.value(0).toString(), u"9"_s);
    EXPECT_EQ(q.value(1).toInt(), 1);
    q.finish();
    db.close();
  }
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(u"newer-check"_s);
}

// A killed writer leaves its claim and none of its items; the next open marks the run failed.
TEST_P(HistoryStoreTest, AWriterKilledInTheMiddleOfARunLeavesNoHalfRun) {
  qint64 queryId = 0;
  {
    HistoryStore store;
    ASSERT_TRUE(store.open(location));
    queryId = *store.addQuery(savedQuery(u"crash"_s));
    ASSERT_TRUE(store.finishRun(store.beginRun(queryId).value(), RunStatus::Ok, u"before"_s, items(300)));
  }
  Child child(u"crash"_s, location, QString::number(queryId));
  child.start();
  ASSERT_TRUE(child.waitForLine("MIDRUN", 60000)) << "the child never got half-way";
  child.process.kill();
  child.process.waitForFinished(10000);

  HistoryStore store;
  ASSERT_TRUE(store.open(location)) << store.error().toStdString();
  const QList<RunInfo> runs = store.runs(queryId);
  ASSERT_EQ(runs.size(), 2);
  EXPECT_EQ(runs[0].status, RunStatus::Ok);
  EXPECT_EQ(runs[1].status, RunStatus::Failed);
  EXPECT_TRUE(runs[1].summary.startsWith(u"Interrupted"_s)) << runs[1].summary.toStdString();
  EXPECT_TRUE(store.snapshot(runs[1].id)->items.isEmpty());
  EXPECT_EQ(store.snapshot(runs[0].id)->items.size(), 300);
  if (sqlite()) {
    QSqlQuery q(store.database());
    ASSERT_TRUE(q.exec(u"PRAGMA integrity_check"_s) && q.next());
    EXPECT_EQ(q.value(0).toString(), u"ok"_s);
  }
  // The search runs again.
  const std::optional<qint64> again = store.beginRun(queryId);
  ASSERT_TRUE(again) << store.error().toStdString();
  EXPECT_TRUE(store.finishRun(*again, RunStatus::Ok, {}, items(10)));
}

TEST_P(HistoryStoreTest, TwoProcessesWriteAtOnce) {
  {
    HistoryStore store;
    ASSERT_TRUE(store.open(location));
    ASSERT_TRUE(store.addQuery(savedQuery(u"first"_s)));
    ASSERT_TRUE(store.addQuery(savedQuery(u"second"_s)));
  }
  Child a(u"writer"_s, location, u"first"_s), b(u"writer"_s, location, u"second"_s);
  a.start();
  b.start();
  EXPECT_EQ(a.finish(), 0) << a.output.toStdString();
  EXPECT_EQ(b.finish(), 0) << b.output.toStdString();
  HistoryStore store;
  ASSERT_TRUE(store.open(location));
  for (const SavedQuery& q : store.queries()) {
    const QList<RunInfo> runs = store.runs(q.id);
    EXPECT_EQ(runs.size(), 8) << q.name.toStdString();
    for (const RunInfo& r : runs) {
      EXPECT_EQ(r.status, RunStatus::Ok);
      EXPECT_EQ(store.snapshot(r.id)->items.size(), 1000);
    }
  }
}

// `track run --due` started twice at once: each due search is claimed by exactly one of them.
TEST_P(HistoryStoreTest, TwoSchedulersNeverDoubleARun) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  {
    HistoryStore store;
    ASSERT_TRUE(store.open(location));
    for (const QString& name : {u"daily a"_s, u"daily b"_s, u"weekly"_s})
      ASSERT_TRUE(store.addQuery(savedQuery(name, name == u"weekly"_s ? 7 * 86400 : 86400)));
    ASSERT_TRUE(store.addQuery(savedQuery(u"on request"_s)));
  }
  Child a(u"due"_s, location), b(u"due"_s, location);
  a.start();
  b.start();
  ASSERT_EQ(a.finish(), 0) << a.output.toStdString();
  ASSERT_EQ(b.finish(), 0) << b.output.toStdString();
  EXPECT_EQ(a.output.trimmed().split('\n').last().toInt() + b.output.trimmed().split('\n').last().toInt(), 3)
      << a.output.toStdString() << b.output.toStdString();

  HistoryStore store;
  ASSERT_TRUE(store.open(location));
  // The children ended without beginning their runs: the claims went back, and the searches are
  // due again at once, each claimed once more.
  for (const SavedQuery& q : store.queries()) EXPECT_TRUE(store.runs(q.id).isEmpty()) << q.name.toStdString();
  const std::optional<QList<ClaimedRun>> again = store.claimDueRuns(now.addSecs(60));
  ASSERT_TRUE(again) << store.error().toStdString();
  ASSERT_EQ(again->size(), 3);
  // Claimed runs are in progress: a second scheduler right after gets nothing.
  EXPECT_TRUE(store.claimDueRuns(now.addSecs(61))->isEmpty());
  // An ok run makes its search due an interval after it started; a failed one leaves it due.
  for (const ClaimedRun& c : *again) {
    ASSERT_TRUE(store.startRun(c.runId)) << store.error().toStdString();
    const bool ok = c.queryId != again->first().queryId;
    ASSERT_TRUE(store.finishRun(c.runId, ok ? RunStatus::Ok : RunStatus::Failed, {}, items(2)));
  }
  const std::optional<QList<ClaimedRun>> later = store.claimDueRuns(now.addSecs(3600));
  ASSERT_TRUE(later && later->size() == 1);
  EXPECT_EQ(later->first().queryId, again->first().queryId);
  ASSERT_TRUE(store.releaseClaim(later->first().runId)) << store.error().toStdString();
  // A day on: "daily a" (its last attempt failed) and "daily b"; "weekly" ran ok a day ago.
  EXPECT_EQ(store.claimDueRuns(now.addSecs(86400 + 120))->size(), 2);
}

// Remove a search while its run is on and add another: the run's id is never handed to the new
// search's run, and the old run's results have nowhere to go.
TEST_P(HistoryStoreTest, ARunIsFinishedOnlyIntoTheClaimItWasTakenFor) {
  HistoryStore store;
  ASSERT_TRUE(store.open(location)) << store.error().toStdString();
  const qint64 x = store.addQuery(savedQuery(u"x"_s)).value();
  ASSERT_TRUE(store.finishRun(store.beginRun(x).value(), RunStatus::Ok, {}, items(3)));
  const qint64 runX = store.beginRun(x).value();
  ASSERT_TRUE(store.removeQuery(u"x"_s));
  const qint64 y = store.addQuery(savedQuery(u"y"_s)).value();
  EXPECT_NE(y, x);
  const qint64 runY = store.beginRun(y).value();
  EXPECT_NE(runY, runX);
  EXPECT_FALSE(store.finishRun(runX, RunStatus::Ok, {}, items(60)));
  EXPECT_TRUE(store.error().contains(u"removed"_s)) << store.error().toStdString();
  ASSERT_TRUE(store.finishRun(runY, RunStatus::Ok, {}, items(5, 1000))) << store.error().toStdString();
  const QList<RunInfo> runs = store.runs(y);
  ASSERT_EQ(runs.size(), 1);
  EXPECT_EQ(store.snapshot(runs[0].id)->items.size(), 5);

  // Another process's claim is not this one's to finish, nor to give back.
  QSqlQuery q(store.database());
  ASSERT_TRUE(q.exec(u"INSERT INTO runs (query_id, started, status, owner, begun) VALUES ("_s + QString::number(y) +
                     u", "_s + QString::number(QDateTime::currentSecsSinceEpoch()) + u", 0, 'elsewhere:1', 0)"_s))
      << q.lastError().text().toStdString();
  const qint64 foreign = q.lastInsertId().toLongLong();
  q.finish();
  EXPECT_FALSE(store.finishRun(foreign, RunStatus::Ok, {}, items(2)));
  EXPECT_TRUE(store.error().contains(u"not this program's claim"_s)) << store.error().toStdString();
  EXPECT_FALSE(store.releaseClaim(foreign));
  EXPECT_FALSE(store.startRun(foreign));
  EXPECT_EQ(store.run(foreign)->status, RunStatus::Running);
}

// A claim whose process is gone: given back when its run never began, kept as an interrupted
// attempt when it did; either way the search is due at the next pass. A claim of another machine
// is taken for dead only when it is older than a day.
TEST_P(HistoryStoreTest, ClaimsOfAProcessThatIsGoneAreGivenBackOrKeptAsInterrupted) {
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  const QString deadHere = QSysInfo::machineHostName() + u":2147483600"_s;
  const struct Case {
    const char* what;
    QString owner;
    qint64 age;
    int begun;
    int runsAfter;  // of the claim: 0 given back, 1 kept
    RunStatus status;
    bool due;
  } cases[] = {
      {"never began, process gone", deadHere, 5, 0, 0, RunStatus::Running, true},
      {"began, process gone", deadHere, 5, 1, 1, RunStatus::Failed, true},
      {"another machine, an hour old", u"elsewhere:77"_s, 3600, 1, 1, RunStatus::Running, false},
      {"another machine, two days old", u"elsewhere:77"_s, 2 * 86400, 0, 0, RunStatus::Running, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!sqlite()) ASSERT_TRUE(tessaly::test::wipePostgresStore(location).isEmpty());
    const QString where = sqlite() ? dir.filePath(u"case%1.sqlite"_s.arg(++n)) : location;
    HistoryStore store;
    ASSERT_TRUE(store.open(where)) << store.error().toStdString();
    const qint64 id = store.addQuery(savedQuery(u"weekly"_s, 7 * 86400)).value();
    QSqlQuery q(store.database());
    ASSERT_TRUE(q.exec(u"INSERT INTO runs (query_id, started, status, owner, begun) VALUES (%1, %2, 0, '%3', %4)"_s.arg(id)
                           .arg(now - c.age)
                           .arg(c.owner)
                           .arg(c.begun)))
        << q.lastError().text().toStdString();
    q.finish();
    const std::optional<QList<ClaimedRun>> claimed = store.claimDueRuns();
    ASSERT_TRUE(claimed) << store.error().toStdString();
    EXPECT_EQ(claimed->size(), c.due ? 1 : 0);
    const QList<RunInfo> runs = store.runs(id);
    ASSERT_EQ(runs.size(), c.runsAfter + int(claimed->size()));
    if (c.runsAfter == 1) {
      EXPECT_EQ(runs[0].status, c.status);
      if (c.status == RunStatus::Failed) EXPECT_TRUE(runs[0].summary.startsWith(u"Interrupted"_s));
    }
  }
}


// What Qt's SQL drivers say on their own ("QSqlQuery::prepare: database not open") would reach
// the user's terminal; a store that checks its connection never lets them speak.
QStringList* driverMessages = nullptr;
void keepDriverMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
  if (driverMessages) driverMessages->append(text);
}

// The server ends the store's session in the middle of a run: the store opens the connection
// again once and stores the run; if the server takes no connection, the failure says so in the
// store's own words.
TEST_P(HistoryStoreTest, ALostServerConnectionIsOpenedAgainOnceOrFailsInPlainWords) {
  if (sqlite()) GTEST_SKIP() << "a file has no connection to lose";
  const QUrl url(location);
  const QString database = url.path().mid(1);
  QSqlDatabase admin = QSqlDatabase::addDatabase(u"QPSQL"_s, u"admin"_s);
  admin.setHostName(url.host());
  admin.setPort(url.port());
  admin.setUserName(url.userName());
  admin.setDatabaseName(u"template1"_s);  // a database may not refuse its own sessions
  ASSERT_TRUE(admin.open()) << admin.lastError().text().toStdString();
  const auto sql = [&](const QString& text) {
    QSqlQuery q(admin);
    EXPECT_TRUE(q.exec(text)) << q.lastError().text().toStdString();
  };
  QStringList messages;
  driverMessages = &messages;
  const QtMessageHandler previous = qInstallMessageHandler(keepDriverMessage);
  const struct Case {
    const char* what;
    bool serverRefuses;
  } cases[] = {{"the server takes a new connection", false}, {"the server takes none", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HistoryStore store;
    ASSERT_TRUE(store.open(location)) << store.error().toStdString();
    const qint64 id = store.addQuery(savedQuery(QString::fromLatin1(c.what))).value();
    const qint64 run = store.beginRun(id).value();
    if (c.serverRefuses) sql(u"ALTER DATABASE \"%1\" ALLOW_CONNECTIONS false"_s.arg(database));
    sql(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'"_s.arg(database));
    const bool stored = store.finishRun(run, RunStatus::Ok, {}, items(300));
    if (c.serverRefuses) sql(u"ALTER DATABASE \"%1\" ALLOW_CONNECTIONS true"_s.arg(database));
    EXPECT_EQ(stored, !c.serverRefuses) << store.error().toStdString();
    if (!stored) {
      EXPECT_TRUE(store.error().contains(u"lost its connection"_s)) << store.error().toStdString();
      EXPECT_FALSE(store.error().contains(u"server closed"_s)) << store.error().toStdString();
    }
    HistoryStore check;
    ASSERT_TRUE(check.open(location)) << check.error().toStdString();
    EXPECT_EQ(check.snapshot(run)->items.size(), c.serverRefuses ? 0 : 300);
    EXPECT_EQ(check.run(run)->status, c.serverRefuses ? RunStatus::Running : RunStatus::Ok);
  }
  qInstallMessageHandler(previous);
  driverMessages = nullptr;
  for (const QString& m : messages) EXPECT_FALSE(m.contains(u"QSql"_s)) << m.toStdString();
  admin.close();
  admin = QSqlDatabase();
  QSqlDatabase::removeDatabase(u"admin"_s);
}

// How an address is shown and read: the password never shown, one with an unencoded "@" read to
// the last "@" before the host.
TEST(HistoryAddress, APasswordIsNeverShownAndMayHoldAnAt) {
  const struct {
    QString location, shown, password;
  } cases[] = {
      {u"postgresql://trk:Trk_S3cret_pw@127.0.0.1:55801/trk"_s, u"postgresql://trk@127.0.0.1:55801/trk"_s,
       u"Trk_S3cret_pw"_s},
      {u"postgresql://trk:Trk@S3cret@pw@db.example:5432/trk"_s, u"postgresql://trk@db.example:5432/trk"_s,
       u"Trk@S3cret@pw"_s},
      {u"postgres://trk:a%40b%2Fc@host/db?sslmode=require"_s, u"postgres://trk@host/db?sslmode=require"_s, u"a@b/c"_s},
      {u"postgresql://trk@host/db?password=S3cret&sslmode=require"_s, u"postgresql://trk@host/db?sslmode=require"_s,
       QString()},
      {u"postgresql://trk@[::1]:5433/db"_s, u"postgresql://trk@[::1]:5433/db"_s, QString()},
      {u"/home/ann/data/History.sqlite"_s, u"/home/ann/data/History.sqlite"_s, QString()},
  };
  for (const auto& c : cases) {
    QString password;
    EXPECT_EQ(HistoryStore::withoutPassword(c.location, &password), c.shown) << c.location.toStdString();
    EXPECT_EQ(password, c.password) << c.location.toStdString();
  }
  // A store that cannot be reached names the address without any part of the password.
  HistoryStore store;
  EXPECT_FALSE(store.open(u"postgresql://trk:Trk@S3cret@pw@127.0.0.1:1/trk"_s));
  EXPECT_TRUE(store.error().contains(u"trk@127.0.0.1:1"_s)) << store.error().toStdString();
  EXPECT_FALSE(store.error().contains(u"S3cret"_s)) << store.error().toStdString();
  EXPECT_EQ(store.shownLocation(), u"postgresql://trk@127.0.0.1:1/trk"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, HistoryStoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return info.param == Engine::Sqlite ? "Sqlite" : "Postgres"; });

// ---- faults of the store's file (SQLite only) --------------------------------------------------

class HistoryFileTest : public ::testing::Test {
protected:
  QString path() const { return dir.filePath(u"History.sqlite"_s); }
  QByteArray bytes() const {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir;
};

TEST_F(HistoryFileTest, AFileThatIsNoDatabaseIsNamedAndLeftAlone) {
  QFile f(path());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4096, 'x'));
  f.close();
  HistoryStore store;
  EXPECT_FALSE(store.open(path()));
  EXPECT_TRUE(store.error().contains(path())) << store.error().toStdString();
  EXPECT_TRUE(store.error().contains(u"not a database"_s)) << store.error().toStdString();
  EXPECT_EQ(bytes(), QByteArray(4096, 'x'));
}

TEST_F(HistoryFileTest, ADatabaseOfAnotherProgramIsLeftAlone) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
    db.setDatabaseName(path());
    ASSERT_TRUE(db.open());
    QSqlQuery(db).exec(u"CREATE TABLE recipes (name TEXT)"_s);
    db.close();
  }
  QSqlDatabase::removeDatabase(u"other"_s);
  const QByteArray before = bytes();
  HistoryStore store;
  EXPECT_FALSE(store.open(path()));
  EXPECT_TRUE(store.error().contains(u"another program"_s)) << store.error().toStdString();
  EXPECT_TRUE(store.error().contains(path()));
  EXPECT_EQ(bytes(), before);
}

TEST_F(HistoryFileTest, ALockedStoreSaysSoAndWritesWhenFree) {
  HistoryStore store;
  store.setBusyTimeoutMs(200);
  ASSERT_TRUE(store.open(path()));
  QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"holder"_s);
  other.setDatabaseName(path());
  ASSERT_TRUE(other.open());
  {
    QSqlQuery hold(other);
    ASSERT_TRUE(hold.exec(u"BEGIN IMMEDIATE"_s));
    EXPECT_FALSE(store.addQuery(savedQuery(u"waits"_s)));
    EXPECT_TRUE(store.error().contains(u"locked by another program"_s)) << store.error().toStdString();
    EXPECT_TRUE(store.error().contains(path()));
    ASSERT_TRUE(hold.exec(u"COMMIT"_s));
  }
  other.close();
  other = QSqlDatabase();
  QSqlDatabase::removeDatabase(u"holder"_s);
  EXPECT_TRUE(store.addQuery(savedQuery(u"waits"_s))) << store.error().toStdString();
}

// Waiting for a writer is bounded by the busy time; the run is not reported stored, and
// nothing of it is lost: it can be finished once the lock is free.
TEST_F(HistoryFileTest, AFinishThatFindsTheStoreLockedFailsNamingTheLockAndLosesNothing) {
  HistoryStore store;
  store.setBusyTimeoutMs(500);
  ASSERT_TRUE(store.open(path()));
  const qint64 id = *store.addQuery(savedQuery(u"locked"_s));
  const qint64 run = store.beginRun(id).value();
  QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"holder"_s);
  other.setDatabaseName(path());
  ASSERT_TRUE(other.open());
  {
    QSqlQuery hold(other);
    ASSERT_TRUE(hold.exec(u"BEGIN EXCLUSIVE"_s));
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(store.finishRun(run, RunStatus::Ok, {}, items(50)));
    // One wait, not one for the run and another for recording why it failed.
    EXPECT_LT(waited.elapsed(), 900);
    EXPECT_TRUE(store.error().contains(u"locked by another program"_s)) << store.error().toStdString();
    EXPECT_TRUE(store.error().contains(u"write lock"_s)) << store.error().toStdString();
    ASSERT_TRUE(hold.exec(u"COMMIT"_s));
  }
  other.close();
  other = QSqlDatabase();
  QSqlDatabase::removeDatabase(u"holder"_s);
  EXPECT_EQ(store.run(run)->status, RunStatus::Running);
  ASSERT_TRUE(store.finishRun(run, RunStatus::Ok, {}, items(50))) << store.error().toStdString();
  EXPECT_EQ(store.snapshot(run)->items.size(), 50);
}

TEST_F(HistoryFileTest, AFullDiskKeepsWhatWasStoredAndSaysWhy) {
  HistoryStore store;
  ASSERT_TRUE(store.open(path()));
  const qint64 id = *store.addQuery(savedQuery(u"big"_s));
  ASSERT_TRUE(store.finishRun(store.beginRun(id).value(), RunStatus::Ok, {}, items(100)));
  // The engine's own page limit gives the same "database or disk is full" a full disk gives.
  QSqlQuery q(store.database());
  ASSERT_TRUE(q.exec(u"PRAGMA page_count"_s) && q.next());
  const int pages = q.value(0).toInt();
  q.finish();
  ASSERT_TRUE(q.exec(u"PRAGMA max_page_count = "_s + QString::number(pages + 2)));
  q.finish();
  const qint64 run = store.beginRun(id).value();
  EXPECT_FALSE(store.finishRun(run, RunStatus::Ok, {}, items(20000, 5000)));
  EXPECT_TRUE(store.error().contains(u"is full"_s)) << store.error().toStdString();
  EXPECT_TRUE(store.error().contains(path()));
  ASSERT_TRUE(q.exec(u"PRAGMA max_page_count = 1073741823"_s));
  q.finish();
  EXPECT_EQ(store.snapshot(store.runs(id)[0].id)->items.size(), 100);
  EXPECT_TRUE(store.snapshot(run)->items.isEmpty());
  EXPECT_NE(store.run(run)->status, RunStatus::Ok);
}

#ifdef Q_OS_UNIX
// Read-only for the reader: the child drops to "nobody" when this runs as root, who may write anything.
TEST_F(HistoryFileTest, AReadOnlyStoreIsReadButNotWritten) {
  {
    HistoryStore store;
    ASSERT_TRUE(store.open(path()));
    ASSERT_TRUE(store.addQuery(savedQuery(u"visible"_s)));
  }
  ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0444), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
  const QByteArray before = bytes();
  Child child(u"readonly"_s, path());
  if (::geteuid() == 0)
    child.process.setChildProcessModifier([] {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    });
  child.start();
  ASSERT_EQ(child.finish(), 0) << child.output.toStdString();
  EXPECT_TRUE(child.output.contains("queries: visible")) << child.output.toStdString();
  EXPECT_TRUE(child.output.contains("is read-only")) << child.output.toStdString();
  EXPECT_TRUE(child.output.contains(path().toUtf8()));
  EXPECT_EQ(bytes(), before);
}
#endif

// The child side of the process tests; skipped unless a parent test started this program.
// A secret store that counts how often it is asked, to show when the keychain is woken.
class CountingSecrets : public tessaly::MemorySecretStore {
public:
  QString read(const QString& account) override {
    ++reads;
    return MemorySecretStore::read(account);
  }
  int reads = 0;
};

// The store named by the settings: a shared one takes its password from the keychain when its
// address carries none; a file never asks the keychain.
TEST(HistoryPassword, ASharedStoreTakesItsPasswordFromTheKeychainAndAFileNeverAsks) {
  tessaly::test::TempDataDir data;
  tessaly::AppSettings settings;
  CountingSecrets secrets;
  secrets.write(tessaly::kHistoryPasswordAccount, u"not used"_s);
  {
    HistoryStore store;
    ASSERT_TRUE(store.openConfigured(settings, &secrets)) << store.error().toStdString();
    EXPECT_EQ(store.location(), settings.DataDir + u"History.sqlite"_s);
    EXPECT_EQ(secrets.reads, 0);
  }

  // scripts/test-postgres.sh makes a role that must give a password (scram-sha-256).
  const QString url = qEnvironmentVariable("TESSALY_TEST_POSTGRES_PASSWORD_URL");
  const QString password = qEnvironmentVariable("TESSALY_TEST_POSTGRES_PASSWORD");
  if (url.isEmpty() || password.isEmpty())
    GTEST_SKIP() << "TESSALY_TEST_POSTGRES_PASSWORD_URL is not set (scripts/test-postgres.sh sets it)";
  ASSERT_TRUE(qEnvironmentVariableIsEmpty("PGPASSWORD"));
  settings.setValue(tessaly::setting::HistoryUrl, url);

  struct Case {
    const char* what;
    QString kept;
    bool opens;
  };
  const Case cases[] = {
      {"no password kept", QString(), false},
      {"a wrong password", password + u"x"_s, false},
      {"the password", password, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    secrets.write(tessaly::kHistoryPasswordAccount, c.kept);
    HistoryStore store;
    EXPECT_EQ(store.openConfigured(settings, &secrets), c.opens) << store.error().toStdString();
    if (!c.opens) {
      EXPECT_TRUE(store.error().contains(url)) << store.error().toStdString();
      EXPECT_FALSE(store.error().contains(password)) << store.error().toStdString();
    } else {
      EXPECT_TRUE(store.addQuery(savedQuery(u"shared"_s))) << store.error().toStdString();
    }
  }

  // A password in the address itself wins over the keychain's, and messages never show it.
  QUrl withPassword(url);
  withPassword.setPassword(password);
  settings.setValue(tessaly::setting::HistoryUrl, withPassword.toString());
  secrets.write(tessaly::kHistoryPasswordAccount, u"wrong"_s);
  HistoryStore store;
  ASSERT_TRUE(store.openConfigured(settings, &secrets)) << store.error().toStdString();
  EXPECT_TRUE(store.query(u"shared"_s));
  EXPECT_EQ(HistoryStore::withoutPassword(withPassword.toString()), url);

  // A password with "@" in it, pasted into the address unencoded, still opens the store.
  QSqlDatabase admin = QSqlDatabase::addDatabase(u"QPSQL"_s, u"role-admin"_s);
  {
    const QUrl superuser(tessaly::test::postgresTestUrl());
    admin.setHostName(superuser.host());
    admin.setPort(superuser.port());
    admin.setUserName(superuser.userName());
    admin.setDatabaseName(superuser.path().mid(1));
    ASSERT_TRUE(admin.open()) << admin.lastError().text().toStdString();
    const QString role = QUrl(url).userName(), withAt = u"P@"_s + password + u"@x"_s;
    const auto setPassword = [&](const QString& pw) {
      QSqlQuery q(admin);
      EXPECT_TRUE(q.exec(u"ALTER ROLE %1 PASSWORD '%2'"_s.arg(role, pw))) << q.lastError().text().toStdString();
    };
    setPassword(withAt);
    QString atUrl = url;
    atUrl.replace(u"://"_s + role + u'@', u"://"_s + role + u':' + withAt + u'@');
    settings.setValue(tessaly::setting::HistoryUrl, atUrl);
    HistoryStore atStore;
    EXPECT_TRUE(atStore.openConfigured(settings, &secrets)) << atStore.error().toStdString();
    EXPECT_EQ(atStore.shownLocation(), url);
    atStore.close();
    setPassword(password);
  }
  admin.close();
  admin = QSqlDatabase();
  QSqlDatabase::removeDatabase(u"role-admin"_s);
}

TEST(TrackingChild, Act) {
  const QString childTask = qEnvironmentVariable(kChildVar.toLatin1().constData());
  if (childTask.isEmpty()) GTEST_SKIP() << "runs only as a child of the store's process tests";
  const QStringList parts = childTask.split(u'\n');
  const QString mode = parts.value(0), location = parts.value(1), arg = parts.value(2);
  QTextStream out(stdout);
  HistoryStore store;
  if (!store.open(location)) {
    out << "open failed: " << store.error() << Qt::endl;
    std::exit(2);
  }
  if (mode == u"crash"_s) {
    const qint64 run = store.beginRun(arg.toLongLong()).value();
    store.finishRun(run, RunStatus::Ok, {}, items(20000), [&out](int stored) {
      if (stored >= 5000) {
        out << "MIDRUN" << Qt::endl;
        QThread::sleep(120);
      }
    });
    std::exit(4);
  }
  if (mode == u"writer"_s) {
    const qint64 queryId = store.query(arg)->id;
    for (int i = 0; i < 8; ++i) {
      const std::optional<qint64> run = store.beginRun(queryId);
      if (!run || !store.finishRun(*run, RunStatus::Ok, {}, items(1000, i * 100))) {
        out << "write failed: " << store.error() << Qt::endl;
        std::exit(1);
      }
    }
    std::exit(0);
  }
  if (mode == u"due"_s) {
    // Many quick claims, so the two children's attempts interleave; the claims stay unfinished.
    int claimed = 0;
    for (int i = 0; i < 30; ++i) {
      const std::optional<QList<ClaimedRun>> got = store.claimDueRuns();
      if (!got) {
        out << "claim failed: " << store.error() << Qt::endl;
        std::exit(1);
      }
      claimed += int(got->size());
    }
    out << claimed << Qt::endl;
    // Held a while, as a running scheduler holds them: a claim whose process has gone goes back.
    QThread::sleep(3);
    std::exit(0);
  }
  if (mode == u"readonly"_s) {
    out << "read-only open: " << (store.isReadOnly() ? "yes" : "no") << Qt::endl;
    QStringList names;
    for (const SavedQuery& q : store.queries()) names << q.name;
    out << "queries: " << names.join(u',') << Qt::endl;
    if (store.addQuery(savedQuery(u"refused"_s))) std::exit(1);
    out << store.error() << Qt::endl;
    std::exit(0);
  }
  std::exit(5);
}

}  // namespace
