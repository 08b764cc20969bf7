// `tessaly-cli pins category` and `pins links` run in-process against the fake site: the CSV of
// the filled rows, exit statuses and usage errors.
#include "CliRunner.h"

#include "FakePinterest.h"
#include "TempDataDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <set>

using namespace Qt::StringLiterals;
using tessaly::test::FakeRequest;
using tessaly::test::FakeResponse;
using tessaly::test::FakePinterest;
using tessaly::test::FakeServer;

namespace {

// Returns no lines when the file cannot be opened, so a missing CSV fails the size checks instead
// of crashing. Splitting on CRLF with empty parts skipped drops the empty piece after the final
// line break.
QStringList csvLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

// Each test gets its own fake site, data folder and output folder. keys collects the category key
// of every feed request in the order the requests arrived.
class PinsCategoryLinksCli : public ::testing::Test {
protected:
  PinsCategoryLinksCli() {
    // Each category feed answers one page of 50 pins numbered by the category, led by a story
    // item whose id is a digit run like a pin's; "gifts" repeats the first pins of "home_decor".
    fake.server().route("/resource/CategoryFeedResource/get/", [this](const FakeRequest& r) {
      // The category key is taken from the request's source_url parameter and not from the path,
      // so it shows which key the CLI sent for each name it was given.
      std::string key = r.param("source_url");
      // Drops the first five characters and the last one of source_url. For example, a
      // 16-character value leaves a 10-character key such as "home_decor".
      key = key.substr(5, key.size() - 6);
      {
        // The route handler runs on the server's side while the test reads keys afterwards; the
        // lock keeps the push_back calls from racing.
        std::lock_guard lock(mutex);
        keys.push_back(key);
      }
      // The "geek" feed answers 404, which the not-found case below expects to end the run with
      // exit 1 before any pin is asked for.
      if (key == "geek") return FakeResponse::withStatus(404, "{}");
      // home_decor and gifts share the base, so gifts' first pins repeat home_decor's. With
      // --total 5, home_decor gives 300000000000 to 300000000004 and gifts skips those five to
      // give 300000000005 to 300000000009.
      const long long base = key == "home_decor" || key == "gifts" ? 300000000000LL : 400000000000LL;
      // The story's id is all digits like a pin id, so only its "type" field lets the CLI leave it
      // out of the pins.
      std::string items = "{\"type\":\"story\",\"id\":\"3424026264879257274\",\"story_type\":\"category_more_ideas\"}";
      for (int i = 0; i < 50; ++i) items += ",{\"type\":\"pin\",\"id\":\"" + std::to_string(base + i) + "\"}";
      FakeResponse a;
      // The handler ignores any bookmark, so asking for a next page would return this same page
      // again.
      a.body = "{\"resource_response\":{\"data\":[" + items + "],\"bookmark\":\"" + key + "-2\"}}";
      return a;
    });
  }
  // Global options come before the command words; --threads 15 allows up to fifteen requests at
  // once.
  QStringList baseArgs() const {
    return {u"--pinterest-url"_s, fake.root(), u"--data-dir"_s, data.path(), u"--threads"_s, u"15"_s};
  }

  FakePinterest fake;
  tessaly::test::TempDataDir data;
  QTemporaryDir outDir;
  std::mutex mutex;
  std::vector<std::string> keys;
};

}  // namespace

// The three categories are named by display name, by key and in upper case; all must resolve to
// their keys.
TEST_F(PinsCategoryLinksCli, CategoryByNameAndKeyWritesTheFilledRows) {
  const QString csv = outDir.filePath(u"cats.csv"_s);
  QString out, err;
  const int rc = runCli(baseArgs() + QStringList{u"pins"_s, u"category"_s, u"Home Decor"_s, u"travel"_s, u"GIFTS"_s,
                                                 u"--total"_s, u"5"_s, u"-o"_s, csv},
                        &out, &err);
  ASSERT_EQ(rc, 0) << err.toStdString();
  // One feed request per category, made in the order the categories were given on the command
  // line.
  EXPECT_EQ(keys, (std::vector<std::string>{"home_decor", "travel", "gifts"}));
  // 5 from home_decor, 5 from travel and 5 new ones from gifts make 15; the five repeated pins are
  // not asked for twice.
  EXPECT_EQ(fake.detailRequests(), 15);  // gifts adds five pins not seen under home_decor
  EXPECT_TRUE(out.isEmpty()) << "standard output carries the table only";
  EXPECT_TRUE(err.contains(u"15 rows written to "_s + csv + u'\n')) << err.toStdString();

  const QStringList lines = csvLines(csv);
  ASSERT_EQ(lines.size(), 1 + 15);
  EXPECT_TRUE(lines[0].contains(u"Pin ID"_s));
  // Rows 1 to 5 come from home_decor, rows 6 to 10 from travel and rows 11 to 15 from gifts,
  // beginning at 300000000005.
  EXPECT_TRUE(lines[1].contains(u"300000000000"_s));
  EXPECT_TRUE(lines[6].contains(u"400000000000"_s));
  EXPECT_TRUE(lines[11].contains(u"300000000005"_s));
  // A "not-extracted" cell would mean a row was written without being filled.
  for (const QString& line : lines) EXPECT_FALSE(line.contains(u"not-extracted"_s)) << line.toStdString();
}

TEST_F(PinsCategoryLinksCli, CategoryUsageErrorsAndNotFound) {
  const QString csv = outDir.filePath(u"x.csv"_s);
  // The usage errors are: no category, no -o, a --total of 0, and a target with an extension the
  // writer does not take.
  const QList<QStringList> cases = {
      {u"pins"_s, u"category"_s, u"-o"_s, csv},
      {u"pins"_s, u"category"_s, u"art"_s},
      {u"pins"_s, u"category"_s, u"art"_s, u"--total"_s, u"0"_s, u"-o"_s, csv},
      {u"pins"_s, u"category"_s, u"art"_s, u"-o"_s, u"a.pdf"_s},
  };
  for (const QStringList& args : cases) {
    QString out, err;
    EXPECT_EQ(runCli(baseArgs() + args, &out, &err), 2) << args.join(u' ').toStdString();
    // Each usage error is reported on a single line of standard error.
    EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
  }

  QString out, err;
  // "Home Décor" with an accented letter matches no category. keys staying empty shows the name is
  // rejected before any feed request is made.
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"pins"_s, u"category"_s, u"art"_s, u"Home Décor"_s, u"-o"_s, csv},
                   &out, &err),
            2);
  EXPECT_EQ(err, u"tessaly-cli: pins category: unknown category \"Home Décor\" (see tessaly-cli pins category --help)\n"_s);
  EXPECT_TRUE(keys.empty());

  // A category whose feed answers 404 exits 1 rather than 2, asks for no pin and writes no CSV.
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"pins"_s, u"category"_s, u"geek"_s, u"-o"_s, csv}, &out, &err), 1);
  EXPECT_EQ(fake.detailRequests(), 0);
  EXPECT_FALSE(QFile::exists(csv));
}

TEST_F(PinsCategoryLinksCli, LinksFileWithAddressIdBlankAndShortLink) {
  FakeServer shortHost;
  // This is the last hop of the short link: a pin page on the fake with extra path and query after
  // the id, from which the CLI has to pull 523456789012.
  const std::string pinPage = fake.server().url(u"/pin/523456789012/sent/?invite_code=x"_s).toStdString();
  // Any /pin/ page answers with empty HTML, so following the redirect lands on a real page.
  fake.server().routePrefix("/pin/", [](const FakeRequest&) { return FakeResponse::text("<html></html>", "text/html"); });
  // The two-hop chain /q1 to /q2 to the pin page checks that more than one redirect is followed.
  shortHost.route("/q1", FakeResponse::redirect("/q2"));
  shortHost.route("/q2", [pinPage](const FakeRequest&) { return FakeResponse::redirect(pinPage); });

  const QString list = outDir.filePath(u"links.txt"_s);
  {
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The list holds a byte-order mark, then a full pin address and the same id bare on the next
    // line, then a blank line.
    f.write("\xEF\xBB\xBFhttps://www.pinterest.com/pin/423456789012/\r\n423456789012\r\n\r\n");
    // Two detail requests are expected: the repeated id counts once, the blank line and "not a
    // pin" are dropped, and the short link adds 523456789012.
    f.write(shortHost.url(u"/q1"_s).toUtf8() + "\r\nnot a pin\r\n");
  }
  const QString csv = outDir.filePath(u"links.csv"_s);
  QString out, err;
  // --shortlink-prefix makes the CLI treat addresses on shortHost as short links to resolve.
  const int rc = runCli(baseArgs() + QStringList{u"--shortlink-prefix"_s, shortHost.baseUrl(), u"pins"_s, u"links"_s,
                                                 list, u"-o"_s, csv},
                        &out, &err);
  ASSERT_EQ(rc, 0) << err.toStdString();
  EXPECT_EQ(fake.detailRequests(), 2);
  const QStringList lines = csvLines(csv);
  ASSERT_EQ(lines.size(), 1 + 2);
  EXPECT_TRUE(lines[1].contains(u"423456789012"_s));
  EXPECT_TRUE(lines[2].contains(u"523456789012"_s));
  EXPECT_FALSE(lines[2].contains(u"not-extracted"_s));
}

TEST_F(PinsCategoryLinksCli, LinksFileMissingOrWithoutPinsExitsOne) {
  QString out, err;
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"pins"_s, u"links"_s, outDir.filePath(u"none.txt"_s), u"-o"_s,
                                            outDir.filePath(u"a.csv"_s)},
                   &out, &err),
            1);
  // A missing list file exits 1 with an exact one-line message naming the path.
  EXPECT_EQ(err, u"tessaly-cli: No such file: "_s + outDir.filePath(u"none.txt"_s) + u'\n') << err.toStdString();

  const QString list = outDir.filePath(u"empty.txt"_s);
  {
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file holding only line breaks and spaces yields no pin at all.
    f.write("\r\n  \r\n");
  }
  err.clear();
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"pins"_s, u"links"_s, list, u"-o"_s, outDir.filePath(u"a.csv"_s)}, &out,
                   &err),
            1);
  EXPECT_TRUE(err.contains(u"There are no pin links provided."_s)) << err.toStdString();
  // Leaving out -o is still a usage error, exit 2, even for this empty list.
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"pins"_s, u"links"_s, list}, &out, &err), 2);
}

// A category read from the saved feed answer: every pin of the page is asked for once.
TEST_F(PinsCategoryLinksCli, ACategoryIsReadFromTheSavedFeedAnswer) {
  QFile saved(QStringLiteral(TESSALY_FIXTURES "/category_feed.json"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const std::string page = saved.readAll().toStdString();
  // This route replaces the fixture's generated feed, so every feed request gets the saved page.
  fake.server().route("/resource/CategoryFeedResource/get/", [page](const FakeRequest&) { return FakeResponse{200, page}; });
  const QString csv = outDir.filePath(u"category.csv"_s);
  QString out, err;
  // The exit status is not checked here; only the count of detail requests is, with standard error
  // shown if it fails.
  runCli(baseArgs() + QStringList{u"pins"_s, u"category"_s, u"home_decor"_s, u"--total"_s, u"100"_s, u"-o"_s, csv},
         &out, &err);
  // Eight requests even though --total 100 asks for more than the saved page holds.
  EXPECT_EQ(fake.detailRequests(), 8) << err.toStdString();
}
