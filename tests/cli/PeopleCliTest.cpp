// `tessaly-cli people search|links` and `pins user|board` run in-process against the fake site: the
// rows written, the summary as the last line of standard error, skipped lines, exit statuses.
#include "CliRunner.h"
#include "QStringPrinter.h"

#include "FakePeople.h"
#include "TempDataDir.h"

#include <QFile>

#include <atomic>
#include <memory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;
using tessaly::test::FakePeople;
using tessaly::test::FakeRequest;
using tessaly::test::FakeResponse;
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

// Lines the window's run takes name the same users here: regional sites, a query after the
// profile, a board's owner, an address on the configured site.
TEST_F(PeopleCli, LinksFileTakesEveryLineTheWindowTakes) {
  struct Case {
    QString line;
    QString user;
  };
  const Case cases[] = {
      {u"https://www.pinterest.co.uk/anna/"_s, u"anna"_s},
      {u"https://www.pinterest.com/bob/?tab=boards"_s, u"bob"_s},
      {u"/carl/?tab=boards"_s, u"carl"_s},
      {u"https://www.pinterest.com.au/dora/garden-ideas/"_s, u"dora"_s},
      {u"https://pinterest.de/erik/_saved/"_s, u"erik"_s},
      {site.root() + u"/fay/"_s, u"fay"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    FakePinterest fresh;
    FakePeople freshPeople{fresh};
    const QString list = outDir.filePath(u"one.txt"_s);
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QString(c.line).replace(site.root(), fresh.root()).toUtf8() + "\n");
    f.close();
    QString out, err;
    EXPECT_EQ(runCli({u"--pinterest-url"_s, fresh.root(), u"--data-dir"_s, data.path(), u"people"_s, u"links"_s, list,
                      u"-o"_s, outDir.filePath(u"one.csv"_s)},
                     &out, &err),
              0)
        << err.toStdString();
    EXPECT_EQ(freshPeople.profileNames(), QStringList{c.user});
    EXPECT_FALSE(err.contains(u"skipped"_s)) << err.toStdString();
  }
}

// A pin address names no user: it is refused and named. A file of blank lines is an empty file,
// said as every other message.
TEST_F(PeopleCli, LinksFileNamesPinAddressesAndAnEmptyFileIsSaidSo) {
  const QString list = outDir.filePath(u"mixed.txt"_s);
  QFile f(list);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("anna\nhttps://www.pinterest.com/pin/123/\n");
  f.close();
  QString out, err;
  ASSERT_EQ(runCli(baseArgs() + QStringList{u"people"_s, u"links"_s, list, u"-o"_s, outDir.filePath(u"m.csv"_s)}, &out,
                   &err),
            0)
      << err.toStdString();
  EXPECT_EQ(people.profileNames(), QStringList{u"anna"_s});
  EXPECT_TRUE(err.contains(u"https://www.pinterest.com/pin/123/"_s)) << err.toStdString();

  const QString blank = outDir.filePath(u"blank.txt"_s);
  QFile b(blank);
  ASSERT_TRUE(b.open(QIODevice::WriteOnly));
  b.write("\r\n  \r\n\r\n");
  b.close();
  QString err2;
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"people"_s, u"links"_s, blank, u"-o"_s, outDir.filePath(u"b.csv"_s)},
                   nullptr, &err2),
            1);
  EXPECT_EQ(err2.trimmed(), u"tessaly-cli: the file was empty"_s);
}

// A list with one line past the per-line cap is refused whole, named with its size; nothing of it
// is asked for (a cut line would ask for the wrong user).
TEST_F(PeopleCli, AListWithAnOverlongLineIsRefusedNotCut) {
  const QString list = outDir.filePath(u"long.txt"_s);
  QFile f(list);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("anna\n" + QByteArray(100 * 1024, 'c') + "\n");
  f.close();
  QString err;
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"people"_s, u"links"_s, list, u"-o"_s, outDir.filePath(u"l.csv"_s)},
                   nullptr, &err),
            1);
  EXPECT_TRUE(err.contains(list)) << err.toStdString();
  EXPECT_TRUE(err.contains(u"102,406 bytes"_s)) << err.toStdString();
  EXPECT_TRUE(err.contains(u"line 2 is longer than 64 KiB"_s)) << err.toStdString();
  EXPECT_EQ(people.profileRequests(), 0);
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
  // The site does not know the account: a failure named as such, not an empty feed.
  EXPECT_TRUE(err.contains(u"Pinterest answered 404"_s)) << err.toStdString();
  EXPECT_FALSE(err.contains(u"No pins were found"_s)) << err.toStdString();
}

namespace {

// A feed page as the service sends it: pin items, a story item the feed mixes in, the cursor.
FakeResponse pinFeedPage(int from, int count, const char* next) {
  std::string items;
  for (int i = 0; i < count; ++i)
    items += (i ? "," : "") + std::string("{\"type\":\"pin\",\"id\":\"") + std::to_string(730000000000LL + from + i) +
             "\",\"title\":\"Pin\"}";
  items += std::string(count ? "," : "") + "{\"type\":\"story\",\"id\":\"s1\"}";
  const std::string cursor = next ? "\"" + std::string(next) + "\"" : "null";
  return FakeResponse::text("{\"resource_response\":{\"status\":\"success\",\"data\":[" + items +
                                "],\"bookmark\":" + cursor + "}}",
                            "application/json");
}

}  // namespace

// `pins user` and `pins board` on feeds that fail part way, fail at once, are empty, or answer
// with far more than asked: the total holds, failures are named, exit 1 means nothing came and
// exit 3 that the list came short.
TEST_F(PeopleCli, PinFeedsStopAtTheTotalAndNameFailedPages) {
  const FakeResponse fail = FakeResponse::withStatus(500, "oops");
  struct Case {
    const char* name;
    const char* command;  // "user" or "board"
    const char* total;
    std::vector<FakeResponse> answers;  // in turn; the last repeats
    int exit;
    int details;         // pin detail requests
    const char* said;    // a part of standard error
    bool noPinsMessage;  // "No pins were found" shown
  };
  const std::vector<Case> cases = {
      {"pages 2 to 5 answer 500", "user", "1000", {pinFeedPage(0, 200, "c1"), fail}, 3, 200,
       "Pinterest answered 500 Internal Server Error (3 pages in a row failed)", false},
      {"every page answers 500", "user", "1000", {fail}, 1, 0, "Pinterest answered 500", false},
      {"an empty feed", "board", "100", {pinFeedPage(0, 0, nullptr)}, 1, 0, "No pins were found", true},
      {"a 1,000-item page for --total 50", "board", "50", {pinFeedPage(0, 1000, "c1")}, 0, 50, "Filled 50 of 50", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePinterest fresh;
    FakePeople freshPeople{fresh};
    const bool board = std::string(c.command) == "board";
    fresh.server().routePrefix(board ? "/resource/BoardFeedResource/get/" : "/resource/UserPinsResource/get/",
                               [answers = c.answers, n = std::make_shared<std::atomic<int>>(0)](const FakeRequest&) {
                                 const int i = (*n)++;
                                 return answers.at(std::min<size_t>(size_t(i), answers.size() - 1));
                               });
    const QString csv = outDir.filePath(u"feed.csv"_s);
    QString out, err;
    const QStringList args = {u"--pinterest-url"_s, fresh.root(), u"--data-dir"_s, data.path(), u"--threads"_s,
                              u"5"_s, u"pins"_s, QString::fromLatin1(c.command),
                              board ? u"5501"_s : u"anna"_s, u"--total"_s, QString::fromLatin1(c.total), u"-o"_s, csv};
    // As if on a terminal, where progress is drawn.
    EXPECT_EQ(runCli(args, &out, &err, true), c.exit) << err.toStdString();
    EXPECT_EQ(fresh.detailRequests(), c.details);
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.said))) << err.toStdString();
    EXPECT_EQ(err.contains(u"No pins were found"_s), c.noPinsMessage) << err.toStdString();
    // A feed of several pages says where it is while it reads them.
    if (c.details == 200) EXPECT_TRUE(err.contains(u"Processing: 200 of 1000, page 2 of 5"_s)) << err.toStdString();
  }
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

// Feeds mix in story items whose ids are 19-digit runs, as a pin's are: the item's own "type"
// says it is no pin, so it costs neither a detail request nor a row of the total.
TEST_F(PeopleCli, StoryItemsOfAFeedAreNotAskedForAsPins) {
  const QString story = u"3424026264879257274"_s;
  people.setFeedStory(story);
  people.setBoardPins(u"5501"_s, 12);
  people.setUserPins(u"anna"_s, 7);
  site.setSearchPages(u"red shoes"_s, {{u"story:"_s + story, u"55439054530651967"_s, u"78170067977763844"_s},
                                      {u"story:3424026264879257275"_s, u"15967183182972716"_s}});
  struct Case {
    QStringList command;
    int pins;
  };
  const Case cases[] = {
      {{u"pins"_s, u"board"_s, u"5501"_s, u"--total"_s, u"100"_s}, 12},
      {{u"pins"_s, u"user"_s, u"anna"_s, u"--total"_s, u"100"_s}, 7},
      {{u"pins"_s, u"search"_s, u"red shoes"_s, u"--total"_s, u"100"_s}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.join(u' ').toStdString());
    const int before = site.detailRequests();
    const QString csv = outDir.filePath(u"stories.csv"_s);
    QString out, err;
    EXPECT_EQ(runCli(baseArgs() + c.command + QStringList{u"-o"_s, csv}, &out, &err), 0) << err.toStdString();
    EXPECT_EQ(site.detailRequests() - before, c.pins);
    const QStringList lines = csvLines(csv);
    EXPECT_EQ(lines.size(), 1 + c.pins);
    for (const QString& line : lines) EXPECT_FALSE(line.contains(u"342402626487925727"_s)) << line.toStdString();
  }
}

}  // namespace

// The feeds read from their saved answers: every pin of the page is asked for once, and the same
// page answering the next cursor brings nothing new.
TEST_F(PeopleCli, PinFeedsAreReadFromTheirSavedAnswers) {
  struct Case {
    const char* command;
    const char* target;
    const char* fixture;
    const char* path;
    int pins;
  };
  const Case cases[] = {
      {"board", "5501", "board_pins_feed.json", "/resource/BoardFeedResource/get/", 8},  // and a story
      {"user", "anna", "user_pins_feed.json", "/resource/UserPinsResource/get/", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    QFile saved(QStringLiteral(TESSALY_FIXTURES "/") + QString::fromLatin1(c.fixture));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const std::string page = saved.readAll().toStdString();
    FakePinterest fresh;
    FakePeople freshPeople{fresh};
    fresh.server().routePrefix(c.path, [page](const FakeRequest&) { return FakeResponse{200, page}; });
    const QString csv = outDir.filePath(u"saved-feed.csv"_s);
    QString out, err;
    runCli({u"--pinterest-url"_s, fresh.root(), u"--data-dir"_s, data.path(), u"--threads"_s, u"5"_s, u"pins"_s,
            QString::fromLatin1(c.command), QString::fromLatin1(c.target), u"--total"_s, u"100"_s, u"-o"_s, csv},
           &out, &err);
    EXPECT_EQ(fresh.detailRequests(), c.pins) << err.toStdString();
    EXPECT_FALSE(err.contains(u"No pins were found"_s)) << err.toStdString();
  }
}
