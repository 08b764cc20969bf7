// Every run ends, and says why, against sites that would otherwise hold it for hours: a trickle
// just above the low-speed floor, a "slow down" asking an hour, a closed port, a silent site under
// --max-time. And a run that wrote rows but lost some is a partial result (exit 3), not a success.
#include "CliRunner.h"
#include "QStringPrinter.h"

#include "FakePinterest.h"
#include "FakeServer.h"
#include "HostileServer.h"
#include "TempDataDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using tessaly::test::FakePin;
using tessaly::test::FakePinterest;
using tessaly::test::FakeResponse;
using tessaly::test::FakeServer;
using tessaly::test::HostileServer;
using tessaly::test::PinFault;

namespace {

QString writeIds(const QTemporaryDir& dir, int count) {
  const QString path = dir.filePath(u"ids.txt"_s);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  for (int i = 0; i < count; ++i) f.write(QByteArray::number(823456789000LL + i) + "\n");
  return path;
}

}  // namespace

TEST(RunBoundsCli, RunsAgainstHostileSitesEndWithinTheirBoundsAndSayWhy) {
  tessaly::test::TempDataDir data;
  QTemporaryDir outDir;
  struct Case {
    const char* name;
    // The site (its root) and the words after the global options; made when the case runs.
    std::function<QString()> site;
    QStringList globals;
    QStringList command;
    const char* said;
    qint64 wellUnderMs;
  };
  std::unique_ptr<HostileServer> trickle, silent;
  std::unique_ptr<FakeServer> slowDown;
  QString closedPort;
  {
    FakeServer gone;
    closedPort = gone.baseUrl();
  }
  const QString ids = writeIds(outDir, 60);
  const QString csv = outDir.filePath(u"out.csv"_s);
  const std::vector<Case> cases = {
      {"a site trickling 5 KB/s at --timeout 2",
       [&] {
         trickle = std::make_unique<HostileServer>(HostileServer::Mode::Trickle);
         return trickle->url({});
       },
       {u"--timeout"_s, u"2"_s},
       {u"pins"_s, u"search"_s, u"red shoes"_s, u"-o"_s, csv},
       "took longer than the 2 s limit",
       15000},
      {"Retry-After: 3600",
       [&] {
         slowDown = std::make_unique<FakeServer>();
         slowDown->setFallback([](const auto&) {
           FakeResponse r = FakeResponse::withStatus(429, "slow down");
           r.headers.push_back({"Retry-After", "3600"});
           return r;
         });
         return slowDown->baseUrl();
       },
       {u"--timeout"_s, u"5"_s},
       {u"pins"_s, u"links"_s, ids, u"-o"_s, csv},
       "asked to slow down for 3600 s, longer than the 60 s the \"RetryAfterMax\" setting allows; try again after",
       15000},
      {"a closed port",
       [&] { return closedPort; },
       {u"--timeout"_s, u"5"_s},
       {u"pins"_s, u"links"_s, ids, u"-o"_s, csv},
       "failed 10 requests in a row",
       15000},
      {"a silent site at --timeout 30 --max-time 2",
       [&] {
         silent = std::make_unique<HostileServer>(HostileServer::Mode::Silent);
         return silent->url({});
       },
       {u"--timeout"_s, u"30"_s, u"--max-time"_s, u"2"_s},
       {u"pins"_s, u"search"_s, u"red shoes"_s, u"-o"_s, csv},
       "the run's time limit of 2 s (--max-time) was reached",
       15000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString root = c.site();
    QElapsedTimer clock;
    clock.start();
    QString out, err;
    const int rc = runCli(QStringList{u"--pinterest-url"_s, root, u"--data-dir"_s, data.path(), u"--threads"_s, u"5"_s} +
                              c.globals + c.command,
                          &out, &err);
    EXPECT_EQ(rc, 1) << err.toStdString();
    EXPECT_LT(clock.elapsed(), c.wellUnderMs);
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.said))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(csv)) << "nothing came, so nothing is written";
  }
}

// The trends page loop asks one page after another; --max-time bounds the loop, not each page.
TEST(RunBoundsCli, MaxTimeBoundsASequentialPageLoop) {
  tessaly::test::TempDataDir data;
  QTemporaryDir outDir;
  HostileServer silent(HostileServer::Mode::Silent);
  QElapsedTimer clock;
  clock.start();
  QString err;
  const int rc = runCli({u"--trends-url"_s, silent.url({}), u"--data-dir"_s, data.path(), u"--timeout"_s, u"2"_s,
                         u"--max-time"_s, u"3"_s, u"trends"_s, u"generate"_s, u"garden"_s, u"-o"_s,
                         outDir.filePath(u"t.csv"_s)},
                        nullptr, &err);
  EXPECT_EQ(rc, 1) << err.toStdString();
  EXPECT_LT(clock.elapsed(), 12000) << "37 pages at 2 s each would take 74 s";
  EXPECT_TRUE(err.contains(u"(--max-time) was reached"_s)) << err.toStdString();
}

// Rows that came are written; the rows lost are counted, and the exit says the result is partial.
TEST(RunBoundsCli, ARunThatLostRowsWritesTheRestAndExitsThree) {
  FakePinterest fake;
  tessaly::test::TempDataDir data;
  QTemporaryDir outDir;
  const QString list = outDir.filePath(u"ids.txt"_s);
  QStringList ids;
  for (int i = 0; i < 6; ++i) ids << u"92345678900%1"_s.arg(i);
  {
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ids.join(u'\n').toUtf8());
  }
  fake.addPin(FakePin{ids[1], {}, PinFault::ServerError, {}});
  fake.addPin(FakePin{ids[4], {}, PinFault::ServerError, {}});
  fake.addPin(FakePin{ids[2], {}, PinFault::NotFound, {}});  // gone from the site: not a loss
  const QString csv = outDir.filePath(u"pins.csv"_s);
  QString out, err;
  const int rc = runCli({u"--pinterest-url"_s, fake.root(), u"--data-dir"_s, data.path(), u"pins"_s, u"links"_s, list,
                         u"-o"_s, csv},
                        &out, &err);
  EXPECT_EQ(rc, 3) << err.toStdString();
  EXPECT_EQ(csvFields(csv).size(), 1 + 3);
  EXPECT_TRUE(err.contains(u"tessaly-cli: partial result: 2 of 6 rows lost\n"_s)) << err.toStdString();
  EXPECT_TRUE(err.trimmed().split(u'\n').last().startsWith(u"Filled 3 of 6 rows"_s)) << err.toStdString();
}
