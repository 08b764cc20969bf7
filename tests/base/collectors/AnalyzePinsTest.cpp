/*
 * Tests collecting pin addresses from a board or user feed. It covers the paging plan made from a
 * total and a choice, the requests sent with their cursors, how many addresses come back, and how
 * the feed's end, failures and notices reach the recording port. User pins come from a fake feed
 * whose cursor is a plain offset. Board requests go to a raw recorder that answers every page
 * alike. The fixture points the hosts at the fake server and gives each dialog the same fetcher,
 * run state and port.
 */
#include "collectors/AnalyzePins.h"

#include "core/HttpFetcher.h"
#include "core/RunState.h"

#include "FakeServer.h"
#include "RawHttpRecorder.h"
#include "RecordingPort.h"

#include <gtest/gtest.h>

#include <atomic>

#include <QJsonArray>
#include <QSet>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tessaly;
using tessaly::test::FakeRequest;
using tessaly::test::FakeResponse;
using tessaly::test::FakeServer;
using tessaly::test::RawHttpRecorder;
using tessaly::test::RecordingPort;

namespace {

// Turns a UTF-8 literal into a QString so the table cases can stay plain C strings.
QString u(const char* s) { return QString::fromUtf8(s); }

// A board or user of `total` pins, served in pages of the size each request asks for; the cursor
// is the offset of the next page.
struct PinFeed {
  // Number of pins the feed holds; no page reaches past it.
  int total = 0;
  // The page size of each request in arrival order, so a test can check the sizes asked.
  std::vector<int> pageSizes;
  // The cursor each request carried, with an empty one on the first request.
  std::vector<std::string> bookmarks;

  // Reads page_size and the first entry of bookmarks from the request's JSON "data" parameter and
  // records both. It then serves the pins from that offset up to the smaller of offset plus size
  // and total. For example, total 450, size 200 and bookmark "400" give pins 400 to 449 with a
  // null next cursor.
  FakeResponse answer(const FakeRequest& r) {
    const QJsonObject options =
        QJsonDocument::fromJson(QByteArray::fromStdString(r.param("data"))).object().value(u("options")).toObject();
    // The board feed sends the page size as a quoted string, the user feed as a number.
    const QJsonValue sizeValue = options.value(u("page_size"));
    const int size = sizeValue.isString() ? sizeValue.toString().toInt() : sizeValue.toInt();
    const std::string bookmark = options.value(u("bookmarks")).toArray().at(0).toString().toStdString();
    pageSizes.push_back(size);
    bookmarks.push_back(bookmark);
    // An empty or non-numeric cursor starts at offset 0, which is how the first request, sent with
    // "", reads from pin 0.
    const bool numeric = !bookmark.empty() && bookmark.find_first_not_of("0123456789") == std::string::npos;
    const int from = numeric ? std::stoi(bookmark) : 0;
    std::string items;
    for (int i = from; i < std::min(total, from + size); ++i) {
      if (!items.empty()) items += ",";
      items += "{\"type\":\"pin\",\"id\":\"" + std::to_string(700000000000 + i) + "\",\"title\":\"Pin\"}";
    }
    // For total 450 and size 200, offset 0 gives "200" and offset 200 gives "400". At offset 400,
    // 600 is not below 450, so null ends the feed.
    const std::string next = from + size < total ? "\"" + std::to_string(from + size) + "\"" : "null";
    FakeResponse out;
    out.body = "{\"resource_response\":{\"status\":\"success\",\"data\":[" + items +
               "],\"bookmark\":" + next + "}}";
    return out;
  }
};

// Routes user-pin requests to the feed and records each requested user name, so tests can check
// both the paging and who was asked.
class AnalyzePinsTest : public ::testing::Test {
protected:
  AnalyzePinsTest() {
    hosts.pinterest = server.baseUrl();
    server.route("/resource/UserPinsResource/get/", [this](const FakeRequest& r) {
      userNames.push_back(r.param("username"));
      return feed.answer(r);
    });
  }
  // Builds a dialog for a user source. It is returned by value, so each call starts from fresh
  // fields.
  AnalyzePins userDialog(const char* name, int total) {
    AnalyzePins d(fetcher, run, port, server.baseUrl());
    d.source = TableId::Users;
    d.userName = u(name);
    d.totalPins = total;
    return d;
  }
  AnalyzePins boardDialog(const char* boardId, int total) {
    AnalyzePins d(fetcher, run, port, server.baseUrl());
    d.source = TableId::Boards;
    d.boardId = u(boardId);
    d.totalPins = total;
    return d;
  }

  FakeServer server;
  Hosts hosts;
  RunState run;
  // Declared after hosts and run because its initializer takes both. Members are built in
  // declaration order, so moving it above them would pass unbuilt objects.
  HttpFetcher fetcher{hosts, run};
  RecordingPort port;
  PinFeed feed;
  std::vector<std::string> userNames;
};

}  // namespace

TEST(AnalyzePinsPaging, CountPageSizeAndPages) {
  struct Case {
    int total;
    const char* choice;
    int count, pageSize, pages;
  };
  // In these cases the count is the choice capped at the total, the page size is the smaller of
  // 200 and the count, and the page count is rounded up. So 450 with "All" gives 200+200+50, three
  // pages. "2000" still gives 450, and a total of 0 gives all zeros.
  const QList<Case> cases = {
      {450, "All", 450, 200, 3}, {450, "100", 100, 100, 1}, {450, "2000", 450, 200, 3},
      {50, "All", 50, 50, 1},    {400, "All", 400, 200, 2}, {0, "All", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const AnalyzePinsPaging p = AnalyzePinsPagingFor(c.total, u(c.choice));
    EXPECT_EQ(p.count, c.count) << c.total << " " << c.choice;
    EXPECT_EQ(p.pageSize, c.pageSize) << c.total << " " << c.choice;
    EXPECT_EQ(p.pages, c.pages) << c.total << " " << c.choice;
  }
}

// The board feed's address carries a second "?" inside source_url, which the library behind
// FakeServer refuses, so the board requests are checked byte for byte on a bare listener that
// answers every page alike.
TEST_F(AnalyzePinsTest, BoardOfFourHundredFiftyWithAllMakesThreeRequestsOfTwoHundred) {
  std::string items;
  for (int i = 0; i < 200; ++i)
    items += std::string(i ? "," : "") + "{\"id\":\"" + std::to_string(810000000000 + i) + "\"}";
  // Every answer carries the same 200 pins and the same cursor, so any page after the first brings
  // nothing new.
  RawHttpRecorder board(RawHttpRecorder::response(
      200, QByteArray::fromStdString("{\"resource_response\":{\"data\":[" + items + "],\"bookmark\":\"Y2Qx\"}}"),
      {"Content-Type: application/json"}));
  // Board requests now go to the recorder; the empty path gives its bare root.
  hosts.pinterest = board.url(QString());
  AnalyzePins d(fetcher, run, port, hosts.pinterest);
  d.source = TableId::Boards;
  d.boardId = u("5550001");
  d.totalPins = 450;
  const QStringList addresses = d.GoBtnClick(u("All"));

  const auto requests = board.requests();
  // Every answer carries a cursor, yet only three requests are made. The count of requests follows
  // the paging plan for 450, not the feed ending.
  ASSERT_EQ(requests.size(), 3);
  for (const auto& head : requests) {
    const QByteArray line = head.first();
    EXPECT_TRUE(line.startsWith("GET /resource/BoardFeedResource/get/?source_url=/search/boards/?rs=filter&data="));
    EXPECT_TRUE(line.contains("\"page_size\":\"200\"")) << line.constData();
    EXPECT_TRUE(line.contains("\"board_id\":\"5550001\"")) << line.constData();
  }
  // The first request sends an empty cursor, and the next sends the cursor from the previous
  // answer.
  EXPECT_TRUE(requests[0].first().contains("\"bookmarks\":[\"\"]"));
  EXPECT_TRUE(requests[1].first().contains("\"bookmarks\":[\"Y2Qx\"]"));
  EXPECT_EQ(addresses.size(), 200);  // every page answered alike: each pin is kept once
  EXPECT_EQ(addresses.first(), hosts.pinterest + u("/pin/810000000000/"));
  EXPECT_TRUE(d.doExtract);
  ASSERT_FALSE(port.progressCalls.isEmpty());
  // The first progress report is (3, 0), matching the three pages planned for 450.
  EXPECT_EQ(port.progressCalls.first(), qMakePair(3, 0));
  EXPECT_EQ(port.progressCalls.last().first, -1);  // hidden at the end

  // The same dialog is reused. Its total is set again before a second click with "100", which
  // should send just one more request of page size 100.
  d.totalPins = 450;
  d.GoBtnClick(u("100"));
  ASSERT_EQ(board.requests().size(), 4);
  EXPECT_TRUE(board.requests().last().first().contains("\"page_size\":\"100\""));
}

TEST_F(AnalyzePinsTest, UserPinsArePagedWithTheCursorOfThePreviousPage) {
  feed.total = 450;
  AnalyzePins d = userDialog("anna", 450);
  const QStringList addresses = d.GoBtnClick(u("All"));
  // Three pages of 200 are asked. The cursors come from the feed's offsets, so the second and
  // third requests carry "200" and "400".
  EXPECT_EQ(feed.pageSizes, (std::vector<int>{200, 200, 200}));
  EXPECT_EQ(feed.bookmarks, (std::vector<std::string>{"", "200", "400"}));
  EXPECT_EQ(userNames, (std::vector<std::string>(3, "anna")));
  ASSERT_EQ(addresses.size(), 450);
  EXPECT_EQ(addresses.first(), server.baseUrl() + u("/pin/700000000000/"));
  EXPECT_EQ(addresses.last(), server.baseUrl() + u("/pin/700000000449/"));
  EXPECT_TRUE(d.doExtract);
  // A feed that yields pins sends no information notice.
  EXPECT_TRUE(port.informations.isEmpty());

  // The sizes are cleared so the next dialog's single request stands alone. A count of 30 with
  // "50" asks for a page of 30, not 50.
  feed.pageSizes.clear();
  AnalyzePins few = userDialog("anna", 30);
  EXPECT_EQ(few.GoBtnClick(u("50")).size(), 30);
  EXPECT_EQ(feed.pageSizes, (std::vector<int>{30}));
}

TEST_F(AnalyzePinsTest, NothingToAskOrNothingFoundSaysNoPinsWereFound) {
  // A count of 0 asks nothing; a feed whose first page is empty and ends finds nothing.
  AnalyzePins zero = boardDialog("5550001", 0);
  EXPECT_TRUE(zero.GoBtnClick(u("All")).isEmpty());
  // A count of 0 plans no pages, so the server is never reached.
  EXPECT_EQ(server.requestCount(), 0);

  feed.total = 0;
  AnalyzePins empty = userDialog("anna", 300);
  EXPECT_TRUE(empty.GoBtnClick(u("All")).isEmpty());
  EXPECT_FALSE(empty.doExtract);
  EXPECT_EQ(empty.end, FeedEnd::Empty);
  EXPECT_EQ(server.requestCount(), 1);  // the page came without a cursor: the feed's end
  // There are two notices, one from the zero-count dialog and one from the empty feed, while
  // neither counts as an error.
  EXPECT_EQ(port.informations, QStringList(2, u("No pins were found")));
  EXPECT_TRUE(port.errors.isEmpty());
}

namespace {

// A feed page as the service sends it: pin items (with the other kinds of item a feed mixes
// in) and the cursor of the next page, or none on the last.
FakeResponse feedPage(int from, int count, const char* next, int repeatsOfFirst = 0) {
  // Pin ids are a fixed base plus the offset, so pages built from the same offset list the same
  // pins.
  std::string items;
  auto add = [&items](long long id) {
    if (!items.empty()) items += ",";
    items += "{\"type\":\"pin\",\"id\":\"" + std::to_string(id) +
             "\",\"title\":\"Pin\",\"images\":{\"236x\":{\"url\":\"https://i.example/a.jpg\"}}}";
  };
  for (int i = 0; i < count; ++i) add(720000000000LL + from + i);
  // Repeats of a page's first pin let a case check that a pin listed twice in one page is kept
  // once.
  for (int i = 0; i < repeatsOfFirst; ++i) add(720000000000LL + from);
  // Each page ends with a non-pin item, so the reader has to skip other item kinds. A page of
  // count 0 holds only this item.
  items += std::string(items.empty() ? "" : ",") + "{\"type\":\"story\",\"id\":\"x\"}";
  const std::string cursor = next ? "\"" + std::string(next) + "\"" : "null";
  return FakeResponse::text("{\"resource_response\":{\"status\":\"success\",\"data\":[" + items +
                                "],\"bookmark\":" + cursor + "}}",
                            "application/json");
}

}  // namespace

// How a board's or a user's pin feed ends: stopping at the total, each pin once, failed pages
// named and counted, and "No pins were found" only for a feed that really had none.
TEST(PinFeeds, FeedsStopAtTheTotalDropRepeatsAndNameFailedPages) {
  const FakeResponse fail = FakeResponse::withStatus(500, "oops");
  struct Case {
    const char* name;
    int total;
    std::vector<FakeResponse> answers;  // in turn; the last repeats
    int requests;
    int found;
    FeedEnd end;
    int pagesFailed;
    const char* error;    // a part of the one error shown; "" for none
    const char* warning;  // a part of the one warning shown; "" for none
    bool noPins;          // "No pins were found"
  };
  // Three failures in a row end a feed, whether or not a page came before them, while a single 404
  // ends it at once. The page count still follows the plan: 600 gives three pages and 400 gives
  // two. A 1,000-item page is cut to the total of 50. The last case stops after four requests
  // although 2000 plans ten pages, once three pages bring no new pin.
  const std::vector<Case> cases = {
      {"page 1 answers, the next ones 500", 1000, {feedPage(0, 200, "c1"), fail}, 4, 200, FeedEnd::Found, 3,
       "Pinterest answered 500 Internal Server Error (3 pages in a row failed)", "", false},
      {"every page fails", 1000, {fail}, 3, 0, FeedEnd::Failed, 3, "(3 pages in a row failed)", "", false},
      {"a failed page between good ones", 600, {feedPage(0, 200, "c1"), fail, feedPage(200, 200, "c2")}, 3, 400,
       FeedEnd::Found, 1, "", "1 of 3 feed pages failed (Pinterest answered 500 Internal Server Error)", false},
      {"the user is not there", 450, {FakeResponse::withStatus(404)}, 1, 0, FeedEnd::Failed, 1,
       "Pinterest answered 404", "", false},
      {"an empty feed", 450, {feedPage(0, 0, nullptr)}, 1, 0, FeedEnd::Empty, 0, "", "", true},
      {"a 1,000-item page for a total of 50", 50, {feedPage(0, 1000, "c1")}, 1, 50, FeedEnd::Found, 0, "", "", false},
      {"repeats inside and across pages", 400, {feedPage(0, 5, "c1", 3), feedPage(0, 8, "c2")}, 2, 8,
       FeedEnd::Found, 0, "", "", false},
      {"pages that keep bringing nothing new", 2000, {feedPage(0, 10, "c1"), feedPage(0, 10, "c2")}, 4, 10,
       FeedEnd::Found, 0, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServer server;
    std::atomic<int> calls{0};
    // The answers are copied into the handler and a counter picks them in turn. Any request past
    // the list gets the last answer again.
    server.route("/resource/UserPinsResource/get/", [&calls, answers = c.answers](const FakeRequest&) {
      const int n = calls++;
      return answers.at(std::min<size_t>(size_t(n), answers.size() - 1));
    });
    Hosts hosts;
    hosts.pinterest = server.baseUrl();
    hosts.network.timeoutSeconds = 2;
    RunState run;
    HttpFetcher fetcher{hosts, run};
    RecordingPort port;
    AnalyzePins d(fetcher, run, port, server.baseUrl());
    d.source = TableId::Users;
    d.userName = u("anna");
    d.totalPins = c.total;
    const QStringList addresses = d.GoBtnClick(u("All"));
    EXPECT_EQ(calls.load(), c.requests);
    // The dialog's own count of requests must match what the server saw.
    EXPECT_EQ(d.requestsMade, c.requests);
    EXPECT_EQ(addresses.size(), c.found);
    EXPECT_EQ(QSet<QString>(addresses.cbegin(), addresses.cend()).size(), addresses.size()) << "each pin once";
    EXPECT_EQ(d.end, c.end);
    // Extraction is switched on exactly when at least one address was found.
    EXPECT_EQ(d.doExtract, c.found > 0);
    EXPECT_EQ(d.pagesFailed, c.pagesFailed);
    if (*c.error) {
      ASSERT_EQ(port.errors.size(), 1) << port.errors.join(QLatin1Char('|')).toStdString();
      EXPECT_TRUE(port.errors.first().contains(QString::fromUtf8(c.error))) << port.errors.first().toStdString();
    } else {
      EXPECT_TRUE(port.errors.isEmpty()) << port.errors.join(QLatin1Char('|')).toStdString();
    }
    if (*c.warning) {
      ASSERT_EQ(port.warnings.size(), 1);
      EXPECT_TRUE(port.warnings.first().contains(QString::fromUtf8(c.warning))) << port.warnings.first().toStdString();
    } else {
      EXPECT_TRUE(port.warnings.isEmpty()) << port.warnings.join(QLatin1Char('|')).toStdString();
    }
    // "No pins were found" should appear only for the empty feed. A feed that failed reports an
    // error instead.
    EXPECT_EQ(port.informations.contains(u("No pins were found")), c.noPins);
    // Called at the end of each case, before that case's server, fetcher and port go out of scope.
    HttpFetcher::waitForWorkers();
  }
}

// An empty board id asks nothing.
TEST_F(AnalyzePinsTest, WithoutABoardIdOrUserNameNothingHappens) {
  AnalyzePins d = boardDialog("", 450);
  EXPECT_TRUE(d.GoBtnClick(u("All")).isEmpty());
  // With the user source, the user name is the one that counts. It is still empty, so no request
  // and no notice follow.
  d.source = TableId::Users;  // a board id alone does not make a user
  d.boardId = u("5550001");
  EXPECT_TRUE(d.GoBtnClick(u("All")).isEmpty());
  EXPECT_EQ(server.requestCount(), 0);
  EXPECT_TRUE(port.informations.isEmpty());
}
