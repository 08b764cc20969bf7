// `tessaly-cli people search|links` and `pins user|board` run in-process against the fake site: the
// rows written, the summary as the last line of standard error, skipped lines, exit statuses.
#include "CliRunner.h"

#include "FakePeople.h"
#include "TempDataDir.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace Qt::StringLiterals;
using tessaly::test::FakePeople;
using tessaly::test::FakePinterest;
using tessaly::test::FakeUser;
using tessaly::test::PinFault;

namespace {

class PeopleCli : public ::testing::Test {
protected:
  QStringList baseArgs() {
    return {u"--pinterest-url"_s, site.root(), u"--data-dir"_s, data.path(), u"--threads"_s, u"5"_s};
  }
  QStringList csvLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
  }
  FakePinterest site;
  FakePeople people{site};
  tessaly::test::TempDataDir data;
  QTemporaryDir outDir;
};

TEST_F(PeopleCli, InteriorDesignerSearchWritesTheFilledRowsAndTheSummary) {
  QStringList names;
  for (int i = 0; i < 80; ++i) names << u"designer_%1"_s.arg(i);
  people.setSearchResults(u"interior designer"_s, names);
  people.addUser(FakeUser{u"designer_4"_s, {}, PinFault::NotFound, {}});
  people.addUser(FakeUser{u"designer_9"_s, {}, PinFault::NoThumbnail, {}});
  const QString project = outDir.filePath(u"people.qzpf"_s);

  QString out, err;
  const int rc = runCli(baseArgs() + QStringList{u"people"_s, u"search"_s, u"interior designer"_s, u"--total"_s,
                                                 u"30"_s, u"-o"_s, project},
                        &out, &err);
  ASSERT_EQ(rc, 0) << err.toStdString();
  EXPECT_EQ(people.searchRequests(), 2);
  EXPECT_EQ(people.profileRequests(), 30);
  EXPECT_TRUE(out.isEmpty()) << "standard output carries the table only";
  EXPECT_TRUE(err.contains(u"28 rows written to "_s + project + u'\n')) << err.toStdString();
  EXPECT_EQ(err.trimmed().split(QLatin1Char('\n')).last(),
            u"Filled 28 of 30 rows; removed 2: 1 page not found, 1 without a picture."_s);

  // The project file reads back with every row filled.
  const QString csv = outDir.filePath(u"people.csv"_s);
  ASSERT_EQ(runCli({u"convert"_s, project, u"-o"_s, csv}, &out, &err), 0) << err.toStdString();
  const QStringList lines = csvLines(csv);
  ASSERT_EQ(lines.size(), 1 + 28);
  EXPECT_TRUE(lines[0].contains(u"User ID,Username,Name,Followers"_s)) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].contains(FakePeople::idFor(u"designer_0"_s)));
  EXPECT_TRUE(lines[1].contains(u"designer_0,Name of designer_0,\"128,456\""_s)) << lines[1].toStdString();
  for (const QString& line : lines) {
    EXPECT_FALSE(line.contains(u"not-extracted"_s));
    EXPECT_FALSE(line.contains(u"designer_4,"_s));
  }
}

TEST_F(PeopleCli, LinksFileTakesValidLinesOnceAndSaysHowManyWereSkipped) {
  const QString list = outDir.filePath(u"users.txt"_s);
  QFile f(list);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("anna\r\nhttps://www.pinterest.com/bob/\r\nANNA\r\nhttps://www.pinterest.com/pin/123/\r\n\r\n"
          "https://www.pinterest.com/carl/garden/\r\n");
  f.close();
  const QString csv = outDir.filePath(u"users.csv"_s);
  QString out, err;
  ASSERT_EQ(runCli(baseArgs() + QStringList{u"people"_s, u"links"_s, list, u"-o"_s, csv}, &out, &err), 0)
      << err.toStdString();
  EXPECT_TRUE(err.contains(u"2 lines were skipped"_s)) << err.toStdString();
  QStringList asked = people.profileNames();
  asked.sort();  // workers answer in any order
  EXPECT_EQ(asked, (QStringList{u"anna"_s, u"bob"_s, u"carl"_s}));
  EXPECT_EQ(csvLines(csv).size(), 1 + 3);
  EXPECT_EQ(err.trimmed().split(QLatin1Char('\n')).last(), u"Filled 3 of 3 rows."_s);
}

TEST_F(PeopleCli, LinksFileWithoutUsersExitsOne) {
  const QString list = outDir.filePath(u"none.txt"_s);
  QFile f(list);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("https://www.pinterest.com/pin/1/\n");
  f.close();
  QString err;
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"people"_s, u"links"_s, list, u"-o"_s, outDir.filePath(u"x.csv"_s)},
                   nullptr, &err),
            1);
  EXPECT_TRUE(err.contains(u"No valid Pinterest user links were found in the file."_s)) << err.toStdString();
  EXPECT_EQ(people.profileRequests(), 0);
}

TEST_F(PeopleCli, PinsUserCollectsTheAccountsPinsThenTheirDetails) {
  people.setUserPins(u"anna"_s, 120);
  const QString csv = outDir.filePath(u"anna.csv"_s);
  QString out, err;
  ASSERT_EQ(runCli(baseArgs() + QStringList{u"pins"_s, u"user"_s, u"anna"_s, u"--total"_s, u"30"_s, u"-o"_s, csv},
                   &out, &err),
            0)
      << err.toStdString();
  EXPECT_EQ(people.feedRequests(), 1);
  EXPECT_EQ(csvLines(csv).size(), 1 + 30);
  EXPECT_TRUE(csvLines(csv).value(1).contains(u"770000000000"_s));
  EXPECT_EQ(err.trimmed().split(QLatin1Char('\n')).last(), u"Filled 30 of 30 rows."_s);
}

TEST_F(PeopleCli, PinsUserOfAnUnknownAccountExitsOne) {
  QString err;
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"pins"_s, u"user"_s, u"nobody"_s, u"-o"_s, outDir.filePath(u"x.csv"_s)},
                   nullptr, &err),
            1);
  EXPECT_TRUE(err.contains(u"No pins were found"_s)) << err.toStdString();
}

TEST_F(PeopleCli, PinsBoardTakesAnIdOrAnAddress) {
  people.setBoardPins(u"5501"_s, 12);
  people.setBoard(u"anna"_s, u"kitchen"_s, u"5501"_s);
  for (const QString& given : {u"5501"_s, u"https://www.pinterest.com/anna/kitchen/"_s}) {
    const QString csv = outDir.filePath(u"board.csv"_s);
    QString out, err;
    ASSERT_EQ(runCli(baseArgs() + QStringList{u"pins"_s, u"board"_s, given, u"-o"_s, csv}, &out, &err), 0)
        << err.toStdString();
    EXPECT_EQ(csvLines(csv).size(), 1 + 12) << given.toStdString();
    EXPECT_EQ(err.trimmed().split(QLatin1Char('\n')).last(), u"Filled 12 of 12 rows."_s);
  }
  QString err;
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"pins"_s, u"board"_s, u"https://www.pinterest.com/pin/1/"_s, u"-o"_s,
                                            outDir.filePath(u"x.csv"_s)},
                   nullptr, &err),
            2);
}

}  // namespace
