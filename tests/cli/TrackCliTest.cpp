// `tessaly-cli track ...` against the fake site over several runs whose answers change between
// them: what a diff calls new, gone, kept and not seen, due runs that never double, and saved
// searches this version can no longer run.
#include "CliRunner.h"
#include "QStringPrinter.h"

#include "FakeKeywordsEverywhere.h"
#include "FakePinterest.h"
#include "PostgresTestStore.h"
#include "RawHttpRecorder.h"
#include "TempDataDir.h"
#include "tracking/HistoryStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>

using namespace Qt::StringLiterals;
using tessaly::test::FakePin;
using tessaly::test::FakePinterest;
using tessaly::test::PinFault;
using namespace tessaly::tracking;

namespace {

QString pin(int n) { return u"83000000000000%1"_s.arg(n, 2, 10, QLatin1Char('0')); }

class TrackCli : public ::testing::Test {
protected:
  int cli(const QStringList& words, QString* out = nullptr, QString* err = nullptr) {
    QString o, e;
    const int rc = runCli(QStringList{u"--pinterest-url"_s, fake.root(), u"--threads"_s, u"4"_s} + words, &o, &e);
    if (out) *out = o;
    if (err) *err = e;
    return rc;
  }
  // What the search shows this week: pin ids in result order, each with its saves.
  void week(const QString& phrase, const QList<std::pair<int, int>>& pins, PinFault faultOfLast = PinFault::None) {
    QStringList ids;
    for (qsizetype i = 0; i < pins.size(); ++i) {
      const auto [n, saves] = pins[i];
      ids << pin(n);
      const PinFault fault = i + 1 == pins.size() ? faultOfLast : PinFault::None;
      fake.addPin(FakePin{pin(n), {}, fault, [saves](QJsonObject& data) {
                            QJsonObject agg = data.value(u"aggregated_pin_data"_s).toObject();
                            QJsonObject stats = agg.value(u"aggregated_stats"_s).toObject();
                            stats.insert(u"saves"_s, saves);
                            agg.insert(u"aggregated_stats"_s, stats);
                            data.insert(u"aggregated_pin_data"_s, agg);
                          },
                          {}});
    }
    fake.setSearchResults(phrase, ids);
  }
  // The changes CSV as {item: {change, rank move, saves before, saves after}}.
  QHash<QString, QStringList> changes(const QString& csv) {
    const QList<QStringList> lines = csvFields(csv);
    EXPECT_FALSE(lines.isEmpty()) << csv.toStdString();
    QHash<QString, QStringList> out;
    if (lines.isEmpty()) return out;
    const QStringList& header = lines.first();
    const auto col = [&](const QString& t) { return header.indexOf(t); };
    for (const QStringList& f : lines.mid(1)) {
      out.insert(f[col(u"Item"_s)], {f[col(u"Change"_s)], f[col(u"Rank Move"_s)], f[col(u"Saves Before"_s)],
                                     f[col(u"Saves After"_s)]});
    }
    return out;
  }
  QString path(const QString& name) const { return dir.filePath(name); }

  FakePinterest fake;
  tessaly::test::TempDataDir data;
  QTemporaryDir dir;
};

TEST_F(TrackCli, RunsOverThreeWeeksGiveNewGoneChangedAndNotSeenRows) {
  const QString phrase = u"boho bedroom"_s;
  QString out, err;
  ASSERT_EQ(cli({u"track"_s, u"add"_s, u"pins"_s, u"search"_s, phrase, u"--total"_s, u"10"_s, u"--name"_s, u"boho"_s,
                 u"--every"_s, u"7d"_s},
                &out, &err),
            0)
      << err.toStdString();
  EXPECT_EQ(out, u"Tracking \"boho\": pins search \"boho bedroom\" --total 10, every 7d\n"_s);

  week(phrase, {{1, 100}, {2, 50}, {3, 10}, {4, 7}});
  ASSERT_EQ(cli({u"track"_s, u"run"_s, u"boho"_s}, &out, &err), 0) << err.toStdString();
  EXPECT_TRUE(out.startsWith(u"boho: run 1 ok, 4 items."_s)) << out.toStdString();

  // Week two: pin 4 left the results, pin 5 came in, pin 2 climbed, pin 1 gained saves.
  week(phrase, {{2, 50}, {1, 120}, {5, 3}, {3, 10}});
  ASSERT_EQ(cli({u"track"_s, u"run"_s, u"boho"_s}, &out, &err), 0) << err.toStdString();
  const QString csv = path(u"changes.csv"_s);
  ASSERT_EQ(cli({u"track"_s, u"diff"_s, u"boho"_s, u"-o"_s, csv}, &out, &err), 0) << err.toStdString();
  EXPECT_TRUE(err.contains(u"runs 1 and 2: 1 new, 1 gone, 3 kept, 0 not seen"_s)) << err.toStdString();
  const QHash<QString, QStringList> expected = {
      {pin(1), {u"kept"_s, u"-1"_s, u"100"_s, u"120"_s}}, {pin(2), {u"kept"_s, u"1"_s, u"50"_s, u"50"_s}},
      {pin(3), {u"kept"_s, u"-1"_s, u"10"_s, u"10"_s}},   {pin(4), {u"gone"_s, u""_s, u"7"_s, u""_s}},
      {pin(5), {u"new"_s, u""_s, u""_s, u"3"_s}},
  };
  EXPECT_EQ(changes(csv), expected);

  // Week three fails half-way (pin 6 answers 500) and pins 1 and 3 are not listed: the run is
  // stored as failed, and nothing it lacks is called gone.
  week(phrase, {{2, 55}, {5, 3}, {6, 1}}, PinFault::ServerError);
  EXPECT_EQ(cli({u"track"_s, u"run"_s, u"boho"_s}, &out, &err), 1);
  EXPECT_TRUE(out.startsWith(u"boho: run 3 failed, 2 items."_s)) << out.toStdString();
  const QString third = path(u"third.csv"_s);
  ASSERT_EQ(cli({u"track"_s, u"diff"_s, u"boho"_s, u"-o"_s, third}, &out, &err), 0) << err.toStdString();
  const QHash<QString, QStringList> later = changes(third);
  EXPECT_EQ(later.value(pin(1)).value(0), u"not seen"_s);
  EXPECT_EQ(later.value(pin(3)).value(0), u"not seen"_s);
  EXPECT_EQ(later.value(pin(2)), (QStringList{u"kept"_s, u"0"_s, u"50"_s, u"55"_s}));
  EXPECT_FALSE(later.contains(pin(6))) << "a pin whose details failed is not stored";
  EXPECT_TRUE(err.contains(u"run 3 failed"_s)) << err.toStdString();

  // An earlier pair on request, and one item over all three runs.
  ASSERT_EQ(cli({u"track"_s, u"diff"_s, u"boho"_s, u"--from"_s, u"1"_s, u"--to"_s, u"2"_s, u"-o"_s, csv}), 0);
  EXPECT_EQ(changes(csv), expected);
  const QString history = path(u"pin1.csv"_s);
  ASSERT_EQ(cli({u"track"_s, u"history"_s, u"boho"_s, pin(1), u"-o"_s, history}, &out, &err), 0) << err.toStdString();
  const QList<QStringList> rows = csvFields(history);
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0].mid(0, 8), (QStringList{u"Item"_s, u"Run"_s, u"Started"_s, u"Status"_s, u"Seen"_s, u"Rank"_s,
                                            u"Mine"_s, u"Saves"_s}));
  const auto fields = [&](int i) { return rows[i].mid(0, 8); };
  EXPECT_EQ(fields(1).mid(3), (QStringList{u"ok"_s, u"yes"_s, u"1"_s, u""_s, u"100"_s}));
  EXPECT_EQ(fields(2).mid(3), (QStringList{u"ok"_s, u"yes"_s, u"2"_s, u""_s, u"120"_s}));
  EXPECT_EQ(fields(3).mid(3), (QStringList{u"failed"_s, u"no"_s, u""_s, u""_s, u""_s}));

  const QString jsonl = path(u"boho.jsonl"_s);
  ASSERT_EQ(cli({u"track"_s, u"export"_s, u"boho"_s, u"-o"_s, jsonl}, &out, &err), 0) << err.toStdString();
  QFile j(jsonl);
  ASSERT_TRUE(j.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = j.readAll().split('\n');
  ASSERT_EQ(lines.size(), 4);  // three runs and the last line's end
  const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
  EXPECT_EQ(second.value(u"status"_s).toString(), u"ok"_s);
  EXPECT_EQ(second.value(u"search"_s).toObject().value(u"terms"_s).toArray().first().toString(), phrase);
  const QJsonArray items = second.value(u"items"_s).toArray();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[1].toObject().value(u"id"_s).toString(), pin(1));
  EXPECT_EQ(items[1].toObject().value(u"saves"_s).toInt(), 120);

  ASSERT_EQ(cli({u"track"_s, u"remove"_s, u"boho"_s}, &out), 0);
  EXPECT_EQ(out, u"Removed \"boho\" and its 3 runs.\n"_s);
  EXPECT_EQ(cli({u"track"_s, u"diff"_s, u"boho"_s, u"-o"_s, csv}, &out, &err), 1);
  EXPECT_TRUE(err.contains(u"no tracked search is named \"boho\""_s)) << err.toStdString();
}

TEST_F(TrackCli, DueRunsTwiceInARowRunEachDueSearchOnce) {
  week(u"linen"_s, {{1, 5}, {2, 6}});
  week(u"rattan"_s, {{3, 7}});
  ASSERT_EQ(cli({u"track"_s, u"add"_s, u"pins"_s, u"search"_s, u"linen"_s, u"--name"_s, u"a"_s, u"--every"_s, u"1d"_s}), 0);
  ASSERT_EQ(cli({u"track"_s, u"add"_s, u"pins"_s, u"search"_s, u"rattan"_s, u"--name"_s, u"b"_s, u"--every"_s, u"12h"_s}),
            0);
  ASSERT_EQ(cli({u"track"_s, u"add"_s, u"pins"_s, u"search"_s, u"jute"_s, u"--name"_s, u"on request"_s}), 0);

  QString out, err;
  ASSERT_EQ(cli({u"track"_s, u"run"_s, u"--due"_s}, &out, &err), 0) << err.toStdString();
  EXPECT_EQ(out.count(u'\n'), 2) << out.toStdString();
  EXPECT_TRUE(out.contains(u"a: run 1 ok, 2 items"_s)) << out.toStdString();
  EXPECT_TRUE(out.contains(u"b: run 2 ok, 1 item"_s)) << out.toStdString();
  EXPECT_EQ(fake.searchRequests(), 2);

  ASSERT_EQ(cli({u"track"_s, u"run"_s, u"--due"_s}, &out, &err), 0) << err.toStdString();
  EXPECT_EQ(out, u"No tracked search is due.\n"_s);
  EXPECT_EQ(fake.searchRequests(), 2);

  ASSERT_EQ(cli({u"track"_s, u"list"_s}, &out, &err), 0) << err.toStdString();
  const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[1].startsWith(u"a "_s) && lines[1].contains(u" 1d "_s) && lines[1].contains(u" ok "_s))
      << lines[1].toStdString();
  EXPECT_TRUE(lines[3].startsWith(u"on request "_s) && lines[3].contains(u"never"_s)) << lines[3].toStdString();
}

TEST_F(TrackCli, SavedSearchesThisVersionCannotRunAreStoredAsFailedRuns) {
  // Written by hand into the store, as an older or newer version might have left them.
  {
    HistoryStore store;
    ASSERT_TRUE(store.open(data.path() + u"History.sqlite"_s)) << store.error().toStdString();
    ASSERT_TRUE(store.addQuery({0, u"teleport"_s, u"pins teleport"_s, uR"({"tool":"pins teleport","terms":["x"]})"_s, 0}));
    ASSERT_TRUE(store.addQuery(
        {0, u"sorted"_s, u"pins search"_s, uR"({"tool":"pins search","terms":["x"],"total":5,"sort":"newest"})"_s, 0}));
  }
  const struct {
    QString name, reason;
  } cases[] = {{u"teleport"_s, u"not a known tool: \"pins teleport\""_s},
               {u"sorted"_s, u"the option \"sort\" is no longer one of this tool's"_s}};
  for (const auto& c : cases) {
    QString out, err;
    EXPECT_EQ(cli({u"track"_s, u"run"_s, c.name}, &out, &err), 1) << c.name.toStdString();
    EXPECT_TRUE(out.contains(u" failed, 0 items. Not run: "_s) && out.contains(c.reason)) << out.toStdString();
    EXPECT_EQ(cli({u"track"_s, u"list"_s, c.name}, &out, &err), 0);
    EXPECT_TRUE(out.contains(u"failed"_s) && out.contains(c.reason)) << out.toStdString();
  }
  EXPECT_EQ(fake.searchRequests(), 0);
}

TEST_F(TrackCli, AddReadsTheToolsOwnArgumentsAndRefusesWhatItCannotSave) {
  const struct {
    QStringList words;
    QString message;
  } cases[] = {
      {{u"pins"_s, u"search"_s, u"red"_s, u"--total"_s, u"many"_s, u"--name"_s, u"x"_s},
       u"tessaly-cli: pins search: --total takes a whole number from 1 to 1000000 (see tessaly-cli pins search --help)\n"_s},
      {{u"pins"_s, u"search"_s, u"--name"_s, u"x"_s},
       u"tessaly-cli: pins search: needs PHRASE (see tessaly-cli pins search --help)\n"_s},
      {{u"pins"_s, u"search"_s, u"red"_s, u"-o"_s, u"a.csv"_s, u"--name"_s, u"x"_s}, u"-o is not used"_s},
      {{u"convert"_s, u"a.qzdf"_s, u"--name"_s, u"x"_s}, u"TOOL-COMMAND must be a command that collects a table"_s},
      {{u"pins"_s, u"search"_s, u"red"_s}, u"track add: needs --name N"_s},
      {{u"pins"_s, u"search"_s, u"red"_s, u"--name"_s, u"x"_s, u"--every"_s, u"5m"_s}, u"--every takes hours"_s},
  };
  for (const auto& c : cases) {
    QString out, err;
    EXPECT_EQ(cli(QStringList{u"track"_s, u"add"_s} + c.words, &out, &err), 2) << c.words.join(u' ').toStdString();
    EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
  }
  QString out, err;
  // Phrases that start with "-" pass after "--", as for the command itself.
  ASSERT_EQ(cli({u"track"_s, u"add"_s, u"boards"_s, u"user"_s, u"--name"_s, u"mine"_s, u"--total"_s, u"all"_s, u"--"_s,
                 u"-odd-name"_s},
                &out, &err),
            0)
      << err.toStdString();
  EXPECT_EQ(out, u"Tracking \"mine\": boards user -odd-name --total all, on request\n"_s);
  EXPECT_EQ(cli({u"track"_s, u"add"_s, u"trends"_s, u"latest"_s, u"--name"_s, u"mine"_s}, &out, &err), 1);
  EXPECT_TRUE(err.contains(u"already exists"_s)) << err.toStdString();
}

// A name reaches the terminal without the escape sequences it holds, and is found as it was
// added: trimmed then, trimmed when looked up.
TEST_F(TrackCli, NamesAreShownEscapedAndFoundAsTheyWereAdded) {
  const QString hostile = u"\x1B]0;owned\x07 red"_s;
  QString out, err;
  ASSERT_EQ(cli({u"track"_s, u"add"_s, u"pins"_s, u"search"_s, u"\x1B[2Jred"_s, u"--name"_s, hostile}, &out, &err), 0)
      << err.toStdString();
  EXPECT_EQ(out, u"Tracking \"\\x1B]0;owned\\x07 red\": pins search \\x1B[2Jred --total 50, on request\n"_s);
  for (const QStringList& words : {QStringList{u"track"_s, u"list"_s}, QStringList{u"track"_s, u"list"_s, hostile}}) {
    ASSERT_EQ(cli(words, &out, &err), 0) << err.toStdString();
    EXPECT_FALSE(out.contains(QChar(0x1B)) || out.contains(QChar(0x07))) << out.toStdString();
    EXPECT_TRUE(out.contains(u"\\x1B]0;owned\\x07 red"_s)) << out.toStdString();
  }

  ASSERT_EQ(cli({u"track"_s, u"add"_s, u"pins"_s, u"search"_s, u"blue"_s, u"--name"_s, u" spaced "_s}, &out, &err), 0)
      << err.toStdString();
  EXPECT_EQ(cli({u"track"_s, u"list"_s, u" spaced "_s}, &out, &err), 0) << err.toStdString();
  EXPECT_EQ(cli({u"track"_s, u"remove"_s, u" spaced "_s}, &out, &err), 0) << err.toStdString();
}

TEST_F(TrackCli, AStoreThatIsNoDatabaseIsNamedAndLeftAsItIs) {
  QFile junk(data.path() + u"History.sqlite"_s);
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  QString out, err;
  EXPECT_EQ(cli({u"track"_s, u"list"_s}, &out, &err), 1);
  EXPECT_TRUE(err.contains(data.path() + u"History.sqlite is not a database"_s)) << err.toStdString();
  QFile again(data.path() + u"History.sqlite"_s);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), QByteArray(4096, 'x'));
}

// Every track command, run with a password in the store's address (one with an unencoded "@")
// and in the proxy's, against a proxy that echoes the credentials it was sent: no password is
// in anything the program prints, on either engine, for known and unknown names and an empty
// store alike.
TEST_F(TrackCli, NoCommandPrintsAPasswordOfTheStoreOrTheProxy) {
  tessaly::test::RawHttpRecorder proxy("HTTP/1.1 407 Denied puser:PrOxYpw_s3cret\r\nContent-Length: 0\r\n"
                                       "Connection: close\r\n\r\n");
  const QString proxyUrl = u"http://puser:PrOxYpw_s3cret@127.0.0.1:%1"_s.arg(proxy.port());
  const QStringList secrets = {u"S3cret"_s, u"PrOxYpw"_s};
  QList<std::pair<const char*, QString>> stores = {{"sqlite", QString()}};
  const QString pg = tessaly::test::postgresTestUrl();
  if (!pg.isEmpty()) {
    ASSERT_TRUE(tessaly::test::wipePostgresStore(pg).isEmpty());
    QString planted = pg;
    planted.replace(u"://tessaly@"_s, u"://tessaly:Trk@S3cret_pw@"_s);  // trusted: the password is not checked
    stores.append({"postgres", planted});
  }
  const auto unset = qScopeGuard([] {
    qunsetenv("TESSALY_HISTORY_URL");
    qunsetenv("TESSALY_PROXY");
  });
  week(u"red"_s, {{1, 5}});
  const QString csv = path(u"out.csv"_s), jsonl = path(u"out.jsonl"_s);
  const QList<QStringList> commands = {
      {u"track"_s, u"list"_s},
      {u"track"_s, u"run"_s, u"--all"_s},
      {u"track"_s, u"run"_s, u"--due"_s},
      {u"track"_s, u"ranks"_s, u"-o"_s, csv},
      {u"track"_s, u"list"_s, u"nosuch"_s},
      {u"track"_s, u"run"_s, u"nosuch"_s},
      {u"track"_s, u"diff"_s, u"nosuch"_s, u"-o"_s, csv},
      {u"track"_s, u"export"_s, u"nosuch"_s, u"-o"_s, jsonl},
      {u"track"_s, u"history"_s, u"nosuch"_s, pin(1), u"-o"_s, csv},
      {u"track"_s, u"remove"_s, u"nosuch"_s},
      {u"track"_s, u"ranks"_s, u"nosuch"_s, u"-o"_s, csv},
      {u"track"_s, u"add"_s, u"pins"_s, u"search"_s, u"red"_s, u"--name"_s, u"red"_s, u"--every"_s, u"1d"_s},
      {u"track"_s, u"add"_s, u"pins"_s, u"search"_s, u"red"_s, u"--name"_s, u"red"_s},
      {u"track"_s, u"run"_s, u"red"_s},
      {u"--proxy"_s, proxyUrl, u"track"_s, u"run"_s, u"red"_s},
      {u"track"_s, u"list"_s},
      {u"track"_s, u"list"_s, u"red"_s},
      {u"track"_s, u"diff"_s, u"red"_s, u"-o"_s, csv},
      {u"track"_s, u"export"_s, u"red"_s, u"-o"_s, jsonl},
      {u"track"_s, u"history"_s, u"red"_s, pin(1), u"-o"_s, csv},
      {u"track"_s, u"ranks"_s, u"red"_s, u"-o"_s, csv},
      {u"TESSALY_PROXY"_s, u"track"_s, u"run"_s, u"--due"_s},
      {u"TESSALY_PROXY"_s, u"track"_s, u"run"_s, u"--all"_s},
      {u"track"_s, u"remove"_s, u"red"_s},
  };
  for (const auto& [engine, url] : stores) {
    if (url.isEmpty()) qunsetenv("TESSALY_HISTORY_URL");
    else qputenv("TESSALY_HISTORY_URL", url.toUtf8());
    for (QStringList words : commands) {
      const bool proxied = words.contains(proxyUrl) || words.first() == u"TESSALY_PROXY"_s;
      if (words.first() == u"TESSALY_PROXY"_s) {
        qputenv("TESSALY_PROXY", proxyUrl.toUtf8());
        words.removeFirst();
      }
      QString out, err;
      cli(words, &out, &err);
      qunsetenv("TESSALY_PROXY");
      const QString said = out + err;
      // A proxied run did reach the proxy and reports its refusal.
      if (proxied) EXPECT_TRUE(said.contains(u"407"_s)) << engine << ": " << said.toStdString();
      for (const QString& secret : secrets)
        EXPECT_FALSE(said.contains(secret)) << engine << ": " << words.join(u' ').toStdString() << "\n"
                                            << said.toStdString();
    }
  }
  EXPECT_FALSE(proxy.requests().isEmpty());
}

#ifdef TESSALY_CLI_PROGRAM
// Two timers firing at once: two programs claim the due searches, and each search runs once.
TEST_F(TrackCli, TwoProgramsRunningDueSearchesAtOnceNeverRunOneTwice) {
  fake.setDetailDelay(100);
  const QStringList names = {u"a"_s, u"b"_s, u"c"_s};
  for (const QString& name : names) {
    week(name, {{int(names.indexOf(name)) + 1, 5}});
    ASSERT_EQ(cli({u"track"_s, u"add"_s, u"pins"_s, u"search"_s, name, u"--name"_s, name, u"--every"_s, u"1d"_s}), 0);
  }
  QProcess programs[2];
  for (QProcess& p : programs)
    p.start(QStringLiteral(TESSALY_CLI_PROGRAM),
            {u"--pinterest-url"_s, fake.root(), u"track"_s, u"run"_s, u"--due"_s});
  QString said;
  for (QProcess& p : programs) {
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    said += QString::fromUtf8(p.readAllStandardOutput());
  }
  for (const QString& name : names) EXPECT_EQ(said.count(name + u": run "_s), 1) << said.toStdString();
  EXPECT_EQ(fake.searchRequests(), 3);
  HistoryStore store;
  ASSERT_TRUE(store.open(data.path() + u"History.sqlite"_s));
  for (const SavedQuery& q : store.queries()) EXPECT_EQ(store.runs(q.id).size(), 1) << q.name.toStdString();
}

// The real program in the background, against the fake site and this test's data folder.
struct Program {
  Program(const QString& site, const QStringList& words) {
    process.start(QStringLiteral(TESSALY_CLI_PROGRAM), QStringList{u"--pinterest-url"_s, site} + words);
  }
  int finish(int ms = 120000) {
    // An in-process command's event loop may already have seen it end.
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(ms)) return -1;
    out = QString::fromUtf8(process.readAllStandardOutput());
    err = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }
  QProcess process;
  QString out, err;
};

bool waitFor(const std::function<bool()>& done, int ms = 60000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QThread::msleep(20);
  }
  return true;
}

QStringList keysOf(const Snapshot& s) {
  QStringList keys;
  for (const Observation& o : s.items) keys << o.key;
  return keys;
}

// X runs in another process while X is removed and Y added and run: X's results never land in
// Y's history, and X says it stored nothing rather than "ok".
TEST_F(TrackCli, ASearchRemovedWhileItRunsNeverWritesIntoAnotherSearchsHistory) {
  week(u"linen"_s, {{1, 5}, {2, 6}, {3, 7}});
  week(u"rattan"_s, {{4, 8}, {5, 9}});
  ASSERT_EQ(cli({u"track"_s, u"add"_s, u"pins"_s, u"search"_s, u"linen"_s, u"--name"_s, u"X"_s}), 0);
  fake.setDetailDelay(1500);
  Program x(fake.root(), {u"track"_s, u"run"_s, u"X"_s});
  ASSERT_TRUE(waitFor([&] { return fake.detailRequests() >= 3; })) << "X never asked for its pins";
  // Y's pins come slower than X's, so X ends while Y is still running.
  fake.setDetailDelay(3000);
  ASSERT_EQ(cli({u"track"_s, u"remove"_s, u"X"_s}), 0);
  ASSERT_EQ(cli({u"track"_s, u"add"_s, u"pins"_s, u"search"_s, u"rattan"_s, u"--name"_s, u"Y"_s}), 0);
  QString out, err;
  EXPECT_EQ(cli({u"track"_s, u"run"_s, u"Y"_s}, &out, &err), 0) << err.toStdString();
  EXPECT_TRUE(out.startsWith(u"Y: run "_s) && out.contains(u" ok, 2 items"_s)) << out.toStdString();

  EXPECT_EQ(x.finish(), 1) << x.err.toStdString();
  EXPECT_FALSE(x.out.contains(u" ok"_s)) << x.out.toStdString();
  EXPECT_TRUE(x.err.contains(u"was not stored"_s) && x.err.contains(u"removed"_s)) << x.err.toStdString();
  HistoryStore store;
  ASSERT_TRUE(store.open(data.path() + u"History.sqlite"_s));
  const QList<RunInfo> runs = store.runs(store.query(u"Y"_s)->id);
  ASSERT_EQ(runs.size(), 1);
  EXPECT_EQ(runs[0].status, RunStatus::Ok);
  EXPECT_EQ(keysOf(*store.snapshot(runs[0].id)), (QStringList{pin(4), pin(5)}));
}

// A `--due` killed while it runs its first of three claimed searches: the next `--due` runs all
// three, the first kept as an interrupted attempt, the two that never began as if unclaimed.
TEST_F(TrackCli, AKilledDueRunLeavesItsSearchesDueAtTheNextPass) {
  const QStringList names = {u"a"_s, u"b"_s, u"c"_s};
  for (qsizetype i = 0; i < names.size(); ++i) {
    week(names[i], {{int(i) + 1, 5}});
    ASSERT_EQ(cli({u"track"_s, u"add"_s, u"pins"_s, u"search"_s, names[i], u"--name"_s, names[i], u"--every"_s, u"7d"_s}),
              0);
  }
  fake.setDetailDelay(8000);
  Program due(fake.root(), {u"track"_s, u"run"_s, u"--due"_s});
  ASSERT_TRUE(waitFor([&] { return fake.detailRequests() >= 1; })) << "the first run never began";
  due.process.kill();
  ASSERT_TRUE(due.process.waitForFinished(10000));
  fake.setDetailDelay(0);

  QString out, err;
  ASSERT_EQ(cli({u"track"_s, u"run"_s, u"--due"_s}, &out, &err), 0) << err.toStdString();
  for (const QString& name : names)
    EXPECT_EQ(out.count(QRegularExpression(u"(^|\\n)"_s + name + u": run \\d+ ok"_s)), 1) << out.toStdString();
  HistoryStore store;
  ASSERT_TRUE(store.open(data.path() + u"History.sqlite"_s));
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QList<RunInfo> runs = store.runs(store.query(name)->id);
    ASSERT_EQ(runs.size(), name == u"a"_s ? 2 : 1);
    if (name == u"a"_s) {
      EXPECT_EQ(runs[0].status, RunStatus::Failed);
      EXPECT_TRUE(runs[0].summary.startsWith(u"Interrupted"_s)) << runs[0].summary.toStdString();
    }
    EXPECT_EQ(runs.last().status, RunStatus::Ok);
  }
  ASSERT_EQ(cli({u"track"_s, u"run"_s, u"--due"_s}, &out, &err), 0);
  EXPECT_EQ(out, u"No tracked search is due.\n"_s);
}

// Ten searches, a `--due` killed at random points twenty times, then one clean `--due`: every
// search has one ok run (its last) and an interrupted attempt per kill that caught it running,
// the file is sound, and no claim is left that no program holds.
TEST_F(TrackCli, DueRunsKilledAtRandomPointsRecoverToExactlyTheRunsEachShouldHave) {
  QStringList names;
  for (int i = 0; i < 10; ++i) {
    names << u"s%1"_s.arg(i);
    week(names.last(), {{2 * i + 1, 5}, {2 * i + 2, 6}});
    ASSERT_EQ(cli({u"track"_s, u"add"_s, u"pins"_s, u"search"_s, names.last(), u"--name"_s, names.last(), u"--every"_s,
                   u"1d"_s}),
              0);
  }
  fake.setDetailDelay(40);
  std::mt19937 random(20261214);
  std::uniform_int_distribution<int> killAfterMs(0, 900);
  for (int kill = 0; kill < 20; ++kill) {
    Program due(fake.root(), {u"track"_s, u"run"_s, u"--due"_s});
    ASSERT_TRUE(due.process.waitForStarted(10000));
    QThread::msleep(killAfterMs(random));
    due.process.kill();
    ASSERT_TRUE(due.process.waitForFinished(10000));
  }
  QString out, err;
  ASSERT_EQ(cli({u"track"_s, u"run"_s, u"--due"_s}, &out, &err), 0) << err.toStdString();

  HistoryStore store;
  ASSERT_TRUE(store.open(data.path() + u"History.sqlite"_s));
  int interrupted = 0;
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QList<RunInfo> runs = store.runs(store.query(name)->id);
    ASSERT_FALSE(runs.isEmpty());
    EXPECT_EQ(runs.last().status, RunStatus::Ok);
    EXPECT_EQ(store.snapshot(runs.last().id)->items.size(), 2);
    for (const RunInfo& r : runs.mid(0, runs.size() - 1)) {
      EXPECT_EQ(r.status, RunStatus::Failed);
      EXPECT_TRUE(r.summary.startsWith(u"Interrupted"_s)) << r.summary.toStdString();
      EXPECT_TRUE(store.snapshot(r.id)->items.isEmpty());
      ++interrupted;
    }
  }
  EXPECT_LE(interrupted, 20);
  QSqlQuery q(store.database());
  ASSERT_TRUE(q.exec(u"PRAGMA integrity_check"_s) && q.next());
  EXPECT_EQ(q.value(0).toString(), u"ok"_s);
  q.finish();
  ASSERT_TRUE(q.exec(u"SELECT COUNT(*) FROM runs WHERE status = 0"_s) && q.next());
  EXPECT_EQ(q.value(0).toInt(), 0);
}

// The store refuses the run's results after the run was made: another writer holds the SQLite
// lock, or the PostgreSQL server ends the session and takes no new one. The program says the run
// was not stored, in its own words, and never "ok".
TEST_F(TrackCli, ARunTheStoreRefusesIsNeverReportedOk) {
  struct Case {
    const char* what;
    QString url;  // empty: SQLite in the data folder
    QString says;
  };
  QList<Case> cases = {{"a held SQLite lock", QString(), u"locked by another program"_s}};
  const QString pg = tessaly::test::postgresTestUrl();
  if (!pg.isEmpty()) cases.append({"a PostgreSQL session ended", pg, u"lost its connection"_s});
  const auto unset = qScopeGuard([] { qunsetenv("TESSALY_HISTORY_URL"); });
  week(u"linen"_s, {{1, 5}, {2, 6}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.url.isEmpty()) {
      qunsetenv("TESSALY_HISTORY_URL");
    } else {
      qputenv("TESSALY_HISTORY_URL", c.url.toUtf8());
      ASSERT_TRUE(tessaly::test::wipePostgresStore(c.url).isEmpty());
    }
    ASSERT_EQ(cli({u"track"_s, u"add"_s, u"pins"_s, u"search"_s, u"linen"_s, u"--name"_s, u"L"_s}), 0);
    fake.setDetailDelay(1500);
    const int asked = fake.detailRequests();
    Program run(fake.root(), {u"track"_s, u"run"_s, u"L"_s});
    ASSERT_TRUE(waitFor([&] { return fake.detailRequests() >= asked + 2; }));

    QSqlDatabase holder = QSqlDatabase::addDatabase(c.url.isEmpty() ? u"QSQLITE"_s : u"QPSQL"_s, u"holder"_s);
    QString database;
    if (c.url.isEmpty()) {
      holder.setDatabaseName(data.path() + u"History.sqlite"_s);
    } else {
      const QUrl url(c.url);
      holder.setHostName(url.host());
      holder.setPort(url.port());
      holder.setUserName(url.userName());
      database = url.path().mid(1);
      holder.setDatabaseName(u"template1"_s);  // a database may not refuse its own sessions
    }
    ASSERT_TRUE(holder.open()) << holder.lastError().text().toStdString();
    {
      QSqlQuery q(holder);
      if (c.url.isEmpty()) {
        ASSERT_TRUE(q.exec(u"BEGIN EXCLUSIVE"_s));
      } else {
        ASSERT_TRUE(q.exec(u"ALTER DATABASE \"%1\" ALLOW_CONNECTIONS false"_s.arg(database)));
        ASSERT_TRUE(q.exec(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'"_s.arg(database)));
      }
      EXPECT_EQ(run.finish(), 1) << run.err.toStdString();
      ASSERT_TRUE(q.exec(c.url.isEmpty() ? u"ROLLBACK"_s : u"ALTER DATABASE \"%1\" ALLOW_CONNECTIONS true"_s.arg(database)));
    }
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"holder"_s);
    fake.setDetailDelay(0);

    EXPECT_FALSE(run.out.contains(u" ok"_s)) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(u"L: run 1 was not stored"_s) && run.err.contains(c.says)) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(u"QSql"_s)) << run.err.toStdString();
    // Nothing of it counts as a run: the search is due again, and the next run is stored.
    QString out, err;
    EXPECT_EQ(cli({u"track"_s, u"run"_s, u"L"_s}, &out, &err), 0) << err.toStdString();
    EXPECT_TRUE(out.startsWith(u"L: run 2 ok, 2 items"_s)) << out.toStdString() << err.toStdString();
    ASSERT_EQ(cli({u"track"_s, u"remove"_s, u"L"_s}), 0);
  }
}
#endif

// Keywords Everywhere data is tracked like any search: each run keeps the volumes the service
// answered, and a request that failed makes a failed run, never a comparable one.
TEST(TrackKeCli, VolumesAreKeptPerRunAndAFailedRequestMakesAFailedRun) {
  tessaly::test::FakeKeywordsEverywhere ke;
  tessaly::test::TempDataDir data;
  QTemporaryDir dir;
  qputenv("TESSALY_KE_API_KEY", ke.apiKey().toUtf8());
  const auto unset = qScopeGuard([] { qunsetenv("TESSALY_KE_API_KEY"); });
  const QString keywords = dir.filePath(u"kw.txt"_s);
  {
    QFile f(keywords);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("red shoes\nblue hats\n");
  }
  QString out, err;
  const auto cli = [&](const QStringList& words) { return runCli(QStringList{u"--ke-url"_s, ke.root()} + words, &out, &err); };

  ASSERT_EQ(cli({u"track"_s, u"add"_s, u"ke"_s, u"data"_s, keywords, u"--country"_s, u"uk"_s, u"--name"_s, u"vols"_s}), 0)
      << err.toStdString();
  EXPECT_EQ(out, u"Tracking \"vols\": ke data (2 lines) --country uk, on request\n"_s);

  ke.setVol(u"red shoes"_s, 5000);
  ASSERT_EQ(cli({u"track"_s, u"run"_s, u"vols"_s}), 0) << err.toStdString();
  EXPECT_TRUE(out.startsWith(u"vols: run 1 ok, 2 items."_s)) << out.toStdString();
  ke.setVol(u"red shoes"_s, 6500);
  ASSERT_EQ(cli({u"track"_s, u"run"_s, u"vols"_s}), 0) << err.toStdString();
  ke.setFault(2, tessaly::test::KeFault::ServerError);
  EXPECT_EQ(cli({u"track"_s, u"run"_s, u"vols"_s}), 1);
  EXPECT_TRUE(out.startsWith(u"vols: run 3 failed"_s)) << out.toStdString();
  ASSERT_EQ(ke.posts().size(), 3);
  EXPECT_EQ(ke.posts().last().country, u"uk"_s);

  const QString jsonl = dir.filePath(u"vols.jsonl"_s);
  ASSERT_EQ(cli({u"track"_s, u"export"_s, u"vols"_s, u"-o"_s, jsonl}), 0) << err.toStdString();
  QFile j(jsonl);
  ASSERT_TRUE(j.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = j.readAll().split('\n');
  ASSERT_EQ(lines.size(), 4);
  const auto redShoes = [&](int run) {
    for (const QJsonValue& v : QJsonDocument::fromJson(lines[run]).object().value(u"items"_s).toArray())
      if (v.toObject().value(u"id"_s).toString().startsWith(u"red shoes"_s))
        return v.toObject().value(u"search_volume"_s).toInteger(-1);
    return qint64(-2);
  };
  EXPECT_EQ(redShoes(0), 5000);
  EXPECT_EQ(redShoes(1), 6500);
  EXPECT_EQ(QJsonDocument::fromJson(lines[2]).object().value(u"status"_s).toString(), u"failed"_s);
}

}  // namespace
