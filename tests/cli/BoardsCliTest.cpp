// `tessaly-cli boards search|links|user` run in-process against the fake site: the CSV of the
// filled rows, what the link file lost, the summary as the last line of standard error.
#include "CliRunner.h"
#include "QStringPrinter.h"

#include "FakeBoards.h"
#include "FakePinterest.h"
#include "TempDataDir.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;
using namespace tessaly::test;

namespace {

class BoardsCli : public ::testing::Test {
protected:
  QStringList baseArgs() {
    return {u"--pinterest-url"_s, fake.root(), u"--data-dir"_s, data.path(), u"--threads"_s, u"15"_s};
  }
  QStringList csvLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
  }
  FakePinterest fake;
  FakeBoards boards{fake};
  TempDataDir data;
  QTemporaryDir outDir;
};

TEST_F(BoardsCli, GardenIdeasWritesTheFilledRowsAndTheSummary) {
  QList<FakeBoard> found = makeBoards(80);
  found[4].fault = BoardFault::NoCover;
  found[9].fault = BoardFault::NotFound;
  for (const FakeBoard& b : found) boards.addBoard(b);
  boards.setSearchResults(u"garden ideas"_s, found);
  const QString csv = outDir.filePath(u"boards.csv"_s);
  QString out, err;
  const int rc = runCli(baseArgs() + QStringList{u"boards"_s, u"search"_s, u"garden ideas"_s, u"--total"_s, u"50"_s,
                                                 u"-o"_s, csv},
                        &out, &err);
  ASSERT_EQ(rc, 0) << err.toStdString();
  EXPECT_EQ(boards.searchRequests(), 2);
  EXPECT_EQ(boards.detailRequests(), 50);
  EXPECT_TRUE(out.isEmpty()) << "standard output carries the table only";
  EXPECT_TRUE(err.contains(u"48 rows written to "_s + csv + u'\n')) << err.toStdString();
  EXPECT_EQ(err.trimmed().split(u'\n').last(),
            u"Filled 48 of 50 rows; removed 2: 1 page not found, 1 without a picture."_s);
  const QStringList lines = csvLines(csv);
  ASSERT_EQ(lines.size(), 1 + 48);
  EXPECT_TRUE(lines[0].contains(u"Board ID"_s));
  EXPECT_TRUE(lines[1].contains(found[0].id));
  EXPECT_TRUE(lines[1].contains(u"Board garden-ideas-0"_s));
  for (const QString& line : lines) {
    EXPECT_FALSE(line.contains(u"not-extracted"_s));
    EXPECT_FALSE(line.contains(found[4].slug + u","_s));
  }
}

// The list is the user's own: every line is read as the import run reads typed links (regional
// sites, query strings and sections included), and the lines it could not use are counted.
TEST_F(BoardsCli, LinksFileReadsEveryLineAsTheImportRunDoesAndCountsTheRest) {
  const QString links = outDir.filePath(u"links.txt"_s);
  QFile f(links);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("https://www.pinterest.com/ann/patio/\r\n"
          "https://www.pinterest.com/ann/patio/?invite_code=abc\r\n"
          "https://www.pinterest.com/pin/123/\r\n"
          "\r\n"
          "https://www.pinterest.co.uk/ann/roses/\r\n"
          "https://www.pinterest.com.au/bob/herbs/basil/\r\n"
          "https://www.pinterest.com/bob/herbs\r\n");
  f.close();
  const QString csv = outDir.filePath(u"b.csv"_s);
  QString out, err;
  ASSERT_EQ(runCli(baseArgs() + QStringList{u"boards"_s, u"links"_s, links, u"-o"_s, csv}, &out, &err), 0)
      << err.toStdString();
  EXPECT_TRUE(err.contains(u"3 of 6 lines skipped"_s)) << err.toStdString();
  EXPECT_TRUE(err.contains(u"1 line names no board and was skipped: https://www.pinterest.com/pin/123/"_s))
      << err.toStdString();
  EXPECT_EQ(boards.detailRequests(), 3);
  EXPECT_EQ(csvLines(csv).size(), 1 + 3);
  EXPECT_TRUE(err.trimmed().split(u'\n').last().startsWith(u"Filled 3 of 3 rows"_s)) << err.toStdString();
}

TEST_F(BoardsCli, UserListsTheOwnBoardsThenCollectsThem) {
  QList<FakeBoard> own = makeBoards(30);
  for (FakeBoard& b : own) b.owner = u"ann"_s;
  own[2].owner = u"other"_s;
  boards.setUserBoards(u"ann"_s, own);
  const QString csv = outDir.filePath(u"u.csv"_s);
  QString out, err;
  ASSERT_EQ(runCli(baseArgs() + QStringList{u"boards"_s, u"user"_s, u"ann"_s, u"--total"_s, u"all"_s, u"-o"_s, csv},
                   &out, &err),
            0)
      << err.toStdString();
  EXPECT_EQ(boards.feedRequests(), 1);
  EXPECT_EQ(boards.detailRequests(), 29);
  EXPECT_EQ(csvLines(csv).size(), 1 + 29);

  QString out2, err2;
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"boards"_s, u"user"_s, u"ann"_s, u"--total"_s, u"lots"_s, u"-o"_s, csv},
                   &out2, &err2),
            2);
  // A user the site does not know is named as the failure it is.
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"boards"_s, u"user"_s, u"nobody"_s, u"-o"_s, csv}, &out2, &err2), 1);
  EXPECT_TRUE(err2.contains(u"Pinterest answered 404"_s)) << err2.toStdString();
  EXPECT_FALSE(err2.contains(u"No pins were found"_s)) << err2.toStdString();
}

}  // namespace

// A user's boards read from the saved feed answer: the user's own boards are asked for once each;
// the story and the board another user owns are left out.
TEST_F(BoardsCli, UserBoardsAreReadFromTheSavedFeedAnswer) {
  QFile saved(QStringLiteral(TESSALY_FIXTURES "/boards_feed.json"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const std::string page = saved.readAll().toStdString();
  fake.server().routePrefix("/resource/BoardsFeedResource/get/", [page](const FakeRequest&) { return FakeResponse{200, page}; });
  const QString csv = outDir.filePath(u"user-boards.csv"_s);
  QString out, err;
  runCli(baseArgs() << u"boards"_s << u"user"_s << u"cozyhomeandtable"_s << u"-o"_s << csv, &out, &err);
  EXPECT_EQ(boards.detailRequests(), 5) << err.toStdString();
}
