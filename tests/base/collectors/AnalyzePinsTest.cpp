#include "collectors/AnalyzePins.h"

#include "core/HttpFetcher.h"
#include "core/RunState.h"

#include "FakeServer.h"
#include "RawHttpRecorder.h"
#include "RecordingPort.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tessaly;
using tessaly::test::FakeRequest;
using tessaly::test::FakeResponse;
using tessaly::test::FakeServer;
using tessaly::test::RawHttpRecorder;
using tessaly::test::RecordingPort;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A board or user of `total` pins, served in pages of the size each request asks for; the cursor
// is the offset of the next page.
struct PinFeed {
  int total = 0;
  std::vector<int> pageSizes;
  std::vector<std::string> bookmarks;

  FakeResponse answer(const FakeRequest& r) {
    const QJsonObject options =
        QJsonDocument::fromJson(QByteArray::fromStdString(r.param("data"))).object().value(u("options")).toObject();
    // The board feed sends the page size as a quoted string, the user feed as a number.
    const QJsonValue sizeValue = options.value(u("page_size"));
    const int size = sizeValue.isString() ? sizeValue.toString().toInt() : sizeValue.toInt();
    const std::string bookmark = options.value(u("bookmarks")).toArray().at(0).toString().toStdString();
    pageSizes.push_back(size);
    bookmarks.push_back(bookmark);
    const bool numeric = !bookmark.empty() && bookmark.find_first_not_of("0123456789") == std::string::npos;
    const int from = numeric ? std::stoi(bookmark) : 0;
    std::string items;
    for (int i = from; i < std::min(total, from + size); ++i) {
      if (!items.empty()) items += ",";
      items += "{\"type\":\"pin\",\"id\":\"" + std::to_string(700000000000 + i) + "\",\"title\":\"Pin\"}";
    }
    const std::string next = from + size < total ? "\"" + std::to_string(from + size) + "\"" : "null";
    FakeResponse out;
    out.body = "{\"resource_response\":{\"status\":\"success\",\"data\":[" + items +
               "],\"bookmark\":" + next + "}}";
    return out;
  }
};

class AnalyzePinsTest : public ::testing::Test {
protected:
  AnalyzePinsTest() {
    hosts.pinterest = server.baseUrl();
    server.route("/resource/UserPinsResource/get/", [this](const FakeRequest& r) {
      userNames.push_back(r.param("username"));
      return feed.answer(r);
    });
  }
  AnalyzePins userDialog(const char* name, int total) {
    AnalyzePins d(fetcher, run, port, server.baseUrl());
    d.gridName = u("UserGrid");
    d.userName = u(name);
    d.totalPins = total;
    return d;
  }
  AnalyzePins boardDialog(const char* boardId, int total) {
    AnalyzePins d(fetcher, run, port, server.baseUrl());
    d.gridName = u("BoardGrid");
    d.boardId = u(boardId);
    d.totalPins = total;
    return d;
  }

  FakeServer server;
  Hosts hosts;
  RunState run;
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
  RawHttpRecorder board(RawHttpRecorder::response(
      200, QByteArray::fromStdString("{\"resource_response\":{\"data\":[" + items + "],\"bookmark\":\"Y2Qx\"}}"),
      {"Content-Type: application/json"}));
  hosts.pinterest = board.url(QString());
  AnalyzePins d(fetcher, run, port, hosts.pinterest);
  d.gridName = u("BoardGrid");
  d.boardId = u("5550001");
  d.totalPins = 450;
  const QStringList addresses = d.GoBtnClick(u("All"));

  const auto requests = board.requests();
  ASSERT_EQ(requests.size(), 3);
  for (const auto& head : requests) {
    const QByteArray line = head.first();
    EXPECT_TRUE(line.startsWith("GET /resource/BoardFeedResource/get/?source_url=/search/boards/?rs=filter&data="));
    EXPECT_TRUE(line.contains("\"page_size\":\"200\"")) << line.constData();
    EXPECT_TRUE(line.contains("\"board_id\":\"5550001\"")) << line.constData();
  }
  EXPECT_TRUE(requests[0].first().contains("\"bookmarks\":[\"\"]"));
  EXPECT_TRUE(requests[1].first().contains("\"bookmarks\":[\"Y2Qx\"]"));
  EXPECT_EQ(addresses.size(), 600);  // every page answered alike; the list keeps what came
  EXPECT_EQ(addresses.first(), hosts.pinterest + u("/pin/810000000000/"));
  EXPECT_TRUE(d.doExtract);
  ASSERT_FALSE(port.progressCalls.isEmpty());
  EXPECT_EQ(port.progressCalls.first(), qMakePair(3, 0));
  EXPECT_EQ(port.progressCalls.last().first, -1);  // hidden at the end

  d.totalPins = 450;
  d.GoBtnClick(u("100"));
  ASSERT_EQ(board.requests().size(), 4);
  EXPECT_TRUE(board.requests().last().first().contains("\"page_size\":\"100\""));
}

TEST_F(AnalyzePinsTest, UserPinsArePagedWithTheCursorOfThePreviousPage) {
  feed.total = 450;
  AnalyzePins d = userDialog("anna", 450);
  const QStringList addresses = d.GoBtnClick(u("All"));
  EXPECT_EQ(feed.pageSizes, (std::vector<int>{200, 200, 200}));
  EXPECT_EQ(feed.bookmarks, (std::vector<std::string>{"", "200", "400"}));
  EXPECT_EQ(userNames, (std::vector<std::string>(3, "anna")));
  ASSERT_EQ(addresses.size(), 450);
  EXPECT_EQ(addresses.first(), server.baseUrl() + u("/pin/700000000000/"));
  EXPECT_EQ(addresses.last(), server.baseUrl() + u("/pin/700000000449/"));
  EXPECT_TRUE(d.doExtract);
  EXPECT_TRUE(port.informations.isEmpty());

  feed.pageSizes.clear();
  AnalyzePins few = userDialog("anna", 30);
  EXPECT_EQ(few.GoBtnClick(u("50")).size(), 30);
  EXPECT_EQ(feed.pageSizes, (std::vector<int>{30}));
}

TEST_F(AnalyzePinsTest, NothingToAskOrNothingFoundSaysNoPinsWereFound) {
  // A count of 0 asks nothing; a board whose pages are empty finds nothing; a 404 stops at once.
  AnalyzePins zero = boardDialog("5550001", 0);
  EXPECT_TRUE(zero.GoBtnClick(u("All")).isEmpty());
  EXPECT_EQ(server.requestCount(), 0);

  feed.total = 0;
  AnalyzePins empty = userDialog("anna", 300);
  EXPECT_TRUE(empty.GoBtnClick(u("All")).isEmpty());
  EXPECT_FALSE(empty.doExtract);
  EXPECT_EQ(server.requestCount(), 2);  // the page budget, with the "not-given" cursor second
  EXPECT_EQ(feed.bookmarks.back(), "not-given");

  server.route("/resource/UserPinsResource/get/", FakeResponse::withStatus(404));
  AnalyzePins gone = userDialog("anna", 450);
  EXPECT_TRUE(gone.GoBtnClick(u("All")).isEmpty());
  EXPECT_EQ(gone.requestsMade, 1);
  EXPECT_EQ(port.informations, QStringList(3, u("No pins were found")));
}

TEST_F(AnalyzePinsTest, WithoutABoardIdOrUserNameNothingHappens) {
  AnalyzePins d = boardDialog("", 450);
  EXPECT_TRUE(d.GoBtnClick(u("All")).isEmpty());
  d.gridName = u("UserGrid");  // a board id alone does not make a user
  d.boardId = u("5550001");
  EXPECT_TRUE(d.GoBtnClick(u("All")).isEmpty());
  EXPECT_EQ(server.requestCount(), 0);
  EXPECT_TRUE(port.informations.isEmpty());
}
