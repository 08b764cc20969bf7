// `tessaly-cli pins search` run in-process against the fake site: the CSV of the filled rows, the
// summary as the last line of standard error, exit statuses and usage errors.
#include "CliRunner.h"
#include "QStringPrinter.h"

#include "FakePinterest.h"
#include "TempDataDir.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for Qt texts.

using namespace Qt::StringLiterals;
using tessaly::test::FakePin;
using tessaly::test::FakePinterest;
using tessaly::test::PinFault;

namespace {

// Builds 14-character ids from a 10-digit prefix and the index padded to four digits. For example,
// i = 7 gives "82000000000007".
QStringList pinIds(int count) {
  QStringList ids;
  for (int i = 0; i < count; ++i) ids << u"8200000000%1"_s.arg(i, 4, 10, QLatin1Char('0'));
  return ids;
}

// Each test gets a fresh fake site, data folder and output folder; baseArgs puts the global
// options ahead of the command words.
class PinsSearchCli : public ::testing::Test {
protected:
  QStringList baseArgs() {
    return {u"--pinterest-url"_s, fake.root(), u"--data-dir"_s, data.path(), u"--threads"_s, u"15"_s};
  }
  FakePinterest fake;
  tessaly::test::TempDataDir data;
  QTemporaryDir outDir;
};

TEST_F(PinsSearchCli, RedShoesWritesTheFilledRowsAndSaysWhatHappenedToTheRest) {
  const QStringList ids = pinIds(150);
  fake.setSearchResults(u"red shoes"_s, ids);
  // ids[7] answers as not found and ids[42] as having no picture. Both are asked for but removed
  // from the table.
  fake.addPin(FakePin{ids[7], {}, PinFault::NotFound, {}});
  fake.addPin(FakePin{ids[42], {}, PinFault::NoThumbnail, {}});
  const QString csv = outDir.filePath(u"pins.csv"_s);

  QString out, err;
  const int rc = runCli(baseArgs() + QStringList{u"pins"_s, u"search"_s, u"red shoes"_s, u"--total"_s, u"120"_s,
                                                 u"-o"_s, csv},
                        &out, &err);
  ASSERT_EQ(rc, 0) << err.toStdString();
  // Reaching 120 results takes two search requests; the last 30 of the 150 ids are never asked
  // for.
  EXPECT_EQ(fake.searchRequests(), 2);
  // All 120 are asked for, the two faulted pins included; 120 − 2 gives the 118 rows.
  EXPECT_EQ(fake.detailRequests(), 120);
  // With --threads 15 the fake never sees more than fifteen requests open at once.
  EXPECT_LE(fake.server().maxConcurrent(), 15);
  EXPECT_TRUE(out.isEmpty()) << "standard output carries the table only";
  EXPECT_TRUE(err.contains(u"118 rows written to "_s + csv + u'\n')) << err.toStdString();
  const QStringList errLines = err.trimmed().split(QLatin1Char('\n'));
  EXPECT_EQ(errLines.last(), u"Filled 118 of 120 rows; removed 2: 1 page not found, 1 without a picture."_s);
  // runCli is called without its terminal flag here, so no progress line may appear.
  EXPECT_FALSE(errLines.contains(u"Done"_s)) << "progress lines are drawn only on a terminal";

  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 1 + 118);
  EXPECT_TRUE(lines[0].contains(u"Pin ID,Title,Saves"_s));
  // Rows keep the search order, and each row's title is taken from the fake's pin page.
  EXPECT_TRUE(lines[1].contains(ids[0]));
  EXPECT_TRUE(lines[1].contains(u"Open shelving ideas for a small kitchen"_s));
  for (const QString& line : lines) {
    EXPECT_FALSE(line.contains(u"not-extracted"_s));
    // The not-found pin must be absent from every line, the header included.
    EXPECT_FALSE(line.contains(ids[7]));
  }
}

// With no search results the run exits 1 and creates no CSV.
TEST_F(PinsSearchCli, NothingFoundExitsOne) {
  fake.setSearchNotFound(true);
  QString out, err;
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"pins"_s, u"search"_s, u"nothing"_s, u"-o"_s, outDir.filePath(u"x.csv"_s)},
                   &out, &err),
            1);
  EXPECT_TRUE(err.contains(u"No results were found"_s)) << err.toStdString();
  EXPECT_FALSE(QFile::exists(outDir.filePath(u"x.csv"_s)));
}

TEST_F(PinsSearchCli, UsageErrorsExitTwo) {
  // Each line names the command it concerns and ends pointing at that command's help.
  const struct {
    QStringList args;
    QString where;
  } cases[] = {
      {{u"pins"_s}, u"pins"_s},
      {{u"pins"_s, u"search"_s, u"red"_s}, u"pins search"_s},
      {{u"pins"_s, u"search"_s, u"-o"_s, u"a.csv"_s}, u"pins search"_s},
      {{u"pins"_s, u"search"_s, u"red"_s, u"--total"_s, u"many"_s, u"-o"_s, u"a.csv"_s}, u"pins search"_s},
      {{u"pins"_s, u"search"_s, u"red"_s, u"--scope"_s, u"boards"_s, u"-o"_s, u"a.csv"_s}, u"pins search"_s},
      {{u"pins"_s, u"search"_s, u"red"_s, u"-o"_s, u"a.pdf"_s}, u"pins search"_s},
      {{u"pins"_s, u"fly"_s, u"red"_s, u"-o"_s, u"a.csv"_s}, u"pins"_s},
  };
  for (const auto& c : cases) {
    QString out, err;
    EXPECT_EQ(runCli(baseArgs() + c.args, &out, &err), 2) << c.args.join(u' ').toStdString();
    EXPECT_TRUE(err.startsWith(u"tessaly-cli: "_s + c.where + u": "_s)) << err.toStdString();
    EXPECT_TRUE(err.endsWith(u" (see tessaly-cli "_s + c.where + u" --help)\n"_s)) << err.toStdString();
    EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
  }
  // No case reaches the network: every one is refused before any search request.
  EXPECT_EQ(fake.searchRequests(), 0);
}

}  // namespace
