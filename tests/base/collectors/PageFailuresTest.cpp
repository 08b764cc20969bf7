// Search loops tell a failed page from an empty search: what failed is named through the port,
// the loop gives up at once when Pinterest is out of reach or keeps asking to slow down, after
// three failed pages in a row otherwise, and the outcome says Failed so the CLI exits 1.
#include "collectors/CategorySearch.h"
#include "QStringPrinter.h"
#include "collectors/PageFailures.h"
#include "collectors/PinSearch.h"

#include "HostileServer.h"
#include "PinRunRig.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <ostream>

// Readable failure messages for Qt texts.

using namespace tessaly;
using namespace Qt::StringLiterals;
using tessaly::test::FakeRequest;
using tessaly::test::FakeResponse;
using tessaly::test::HostileServer;
using tessaly::test::PinRunRig;

namespace {

// routePrefix matches on this prefix, so search requests carrying query text still reach the
// scripted answers.
const std::string kSearchPath = "/resource/BaseSearchResource/get/";

// A search page as the service sends it: the ids, and a cursor that ends the search.
FakeResponse searchPage(int firstId, int count) {
  std::string results;
  for (int i = 0; i < count; ++i) {
    if (!results.empty()) results += ',';
    // Each id is a fixed prefix followed by firstId + i: searchPage(100, 3) gives three ids ending
    // in 100, 101 and 102.
    results += "{\"id\":\"55439054530" + std::to_string(firstId + i) + "\"}";
  }
  return FakeResponse::text("{\"resource_response\":{\"bookmark\":\"x-end-\",\"data\":{\"results\":[" + results +
                                "]}}}",
                            "application/json");
}

FakeResponse withRetryAfter(int status, const std::string& seconds) {
  FakeResponse r = FakeResponse::withStatus(status, "slow down");
  // The header value is in seconds: "1" leads to the one-second wait note, and "0" gives retries
  // with no wait.
  r.headers.push_back({"Retry-After", seconds});
  return r;
}

PinSearch::Options options(const QString& phrase, int total) {
  PinSearch::Options o;
  o.phrase = phrase;
  o.total = total;
  return o;
}

// Keeps every text status label 3 showed, not just the last.
class NotingPort : public tessaly::test::RecordingPort {
public:
  QStringList status3;
  void status(int label, const QString& t) override {
    // Every label-3 text is kept in order, then passed on so RecordingPort's statusText still
    // holds the latest.
    if (label == 3) status3 << t;
    RecordingPort::status(label, t);
  }
};

class SearchFailures : public ::testing::Test {
protected:
  SearchFailures() {
    NetworkOptions net = rig.settings.hosts().network;
    // A one-second time-out and 20 ms back-off keep failing cases short; the silent-server message
    // names this one-second time-out.
    net.timeoutSeconds = 1;
    net.backoffBaseMs = 20;
    rig.settings.setNetwork(net);
  }
  // Answers the search path in turn; the last answer repeats.
  void scriptSearch(std::vector<FakeResponse> answers) {
    // The n-th call gets answers[n], clamped to the last entry, so the final answer repeats for
    // every later request. The counter is atomic because the server thread calls the route.
    rig.fake.server().routePrefix(kSearchPath, [this, answers](const FakeRequest&) {
      const int n = searchCalls++;
      return answers.at(std::min<size_t>(size_t(n), answers.size() - 1));
    });
  }
  // A target of 50 gives the two-page budget one test relies on.
  RunStart search() { return rig.search.SearchBtnClickThreads(rig.grid(), options(u"lamps"_s, 50)); }

  PinRunRig rig{false};
  std::atomic<int> searchCalls{0};
};

}  // namespace

TEST_F(SearchFailures, ThreeFailedPagesInARowEndTheSearchNamingWhatFailed) {
  struct Case {
    const char* name;
    FakeResponse answer;
    QString error;
  };
  const Case cases[] = {
      {"server error", FakeResponse::withStatus(500, "oops"),
       u"Pinterest answered 500 Internal Server Error (3 pages in a row failed)"_s},
      {"html instead of json", FakeResponse::text("<html>maintenance</html>", "text/html"),
       u"Could not read Pinterest's answer: it did not hold the expected data (3 pages in a row failed)"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh rig per case keeps each case's request count, errors and controls separate.
    PinRunRig fresh{false};
    std::atomic<int> calls{0};
    fresh.fake.server().routePrefix(kSearchPath, [&calls, answer = c.answer](const FakeRequest&) {
      ++calls;
      return answer;
    });
    // A target of 500 gives a budget above three pages, so the loop ends at the third failure in a
    // row, not at its budget.
    EXPECT_EQ(fresh.search.SearchBtnClickThreads(fresh.grid(), options(u"lamps"_s, 500)), RunStart::Failed);
    EXPECT_EQ(calls.load(), 3);
    EXPECT_EQ(fresh.port.errors, QStringList{c.error});
    EXPECT_TRUE(fresh.port.warnings.isEmpty());  // not taken for an empty search
    EXPECT_EQ(fresh.search.rowsAdded(), 0);
    EXPECT_EQ(fresh.fake.detailRequests(), 0);
    EXPECT_FALSE(fresh.run.isRunning);
    EXPECT_EQ(fresh.controls.last(), u"enable"_s);
  }
}

TEST_F(SearchFailures, RunningOutOfPagesOnAFailureIsAFailureNotAnEmptySearch) {
  // 50 pins allow two pages, fewer than the three failures that would end the loop.
  scriptSearch({FakeResponse::text(std::string(1000, 'a'), "application/json")});
  EXPECT_EQ(search(), RunStart::Failed);
  EXPECT_EQ(searchCalls.load(), 2);
  EXPECT_EQ(rig.port.errors,
            QStringList{u"Could not read Pinterest's answer: it did not hold the expected data (2 of the last pages failed)"_s});
  EXPECT_TRUE(rig.port.warnings.isEmpty());
}

TEST_F(SearchFailures, OneFailedPageIsNotedAndTheSearchGoesOn) {
  NotingPort port;
  // A separate PinSearch on NotingPort keeps every label-3 note, not only the last.
  PinSearch search(rig.run, rig.fetcher, rig.engine, port, rig.fake.root());
  scriptSearch({FakeResponse::withStatus(502, "bad gateway"), searchPage(100, 3)});
  EXPECT_EQ(search.SearchBtnClickThreads(rig.grid(), options(u"lamps"_s, 50)), RunStart::Ended);
  EXPECT_EQ(searchCalls.load(), 2);
  EXPECT_EQ(search.rowsAdded(), 3);
  EXPECT_TRUE(port.errors.isEmpty());
  ASSERT_FALSE(port.status3.isEmpty());
  // The first note names the failed page; the next page's success then clears label 3.
  EXPECT_EQ(port.status3.first(), u"Pinterest answered 502 Bad Gateway; trying the next page"_s);
  EXPECT_EQ(port.status3.last(), QString());  // cleared once a page came through
}

TEST_F(SearchFailures, SlowDownIsWaitedOutWithANoteThenTheSearchGoesOn) {
  NotingPort port;
  PinSearch search(rig.run, rig.fetcher, rig.engine, port, rig.fake.root());
  scriptSearch({withRetryAfter(429, "1"), searchPage(200, 2)});
  EXPECT_EQ(search.SearchBtnClickThreads(rig.grid(), options(u"lamps"_s, 50)), RunStart::Ended);
  EXPECT_EQ(searchCalls.load(), 2);
  EXPECT_EQ(search.rowsAdded(), 2);
  // The Retry-After of 1 second is waited out once, then the scripted page arrives as the second
  // call.
  EXPECT_TRUE(port.status3.contains(u"Pinterest asked to slow down: waiting 1 s"_s)) << port.status3.join(u'|').toStdString();
  EXPECT_TRUE(port.errors.isEmpty());
}

TEST_F(SearchFailures, SlowDownThatOutlastsTheRetriesEndsTheSearchAtOnce) {
  scriptSearch({withRetryAfter(429, "0")});
  EXPECT_EQ(search(), RunStart::Failed);
  // For 429, endsLoopAtOnce is true, so once the retries are used up the loop ends with no further
  // page; the error text then has no "pages in a row" suffix.
  EXPECT_EQ(searchCalls.load(), 4);  // the page and its three retries, no further page
  EXPECT_EQ(rig.port.errors, QStringList{u"Pinterest answered 429 Too Many Requests"_s});
}

TEST_F(SearchFailures, ASilentServerEndsTheSearchAfterOneTimeOut) {
  HostileServer silent(HostileServer::Mode::Silent);
  PinSearch search(rig.run, rig.fetcher, rig.engine, rig.port, silent.url(QString()));
  QElapsedTimer clock;
  // The silent server accepts the connection but never answers. With the one-second time-out and
  // the loop giving up at once on a time-out, the call returns long before 5 seconds after a
  // single connection.
  clock.start();
  EXPECT_EQ(search.SearchBtnClickThreads(rig.grid(), options(u"lamps"_s, 500)), RunStart::Failed);
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(silent.connections(), 1);
  EXPECT_EQ(rig.port.errors, QStringList{u"Could not reach Pinterest: no answer within the 1 s time-out"_s});
}

TEST_F(SearchFailures, StopEndsAPageInFlight) {
  NetworkOptions net = rig.settings.hosts().network;
  // A 30-second time-out means only Stop can end this page within the 2.5-second limit.
  net.timeoutSeconds = 30;
  rig.settings.setNetwork(net);
  HostileServer silent(HostileServer::Mode::Silent);
  PinSearch search(rig.run, rig.fetcher, rig.engine, rig.port, silent.url(QString()));
  // The page waits in a local event loop, so the window's "Stop" gets through.
  QTimer::singleShot(300, [this] { rig.engine.AbortBtnClick(); });
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(search.SearchBtnClickThreads(rig.grid(), options(u"lamps"_s, 500)), RunStart::Stopped);
  EXPECT_LT(clock.elapsed(), 2500);
  EXPECT_TRUE(rig.port.errors.isEmpty());
}

TEST_F(SearchFailures, CategoryFeedsGiveUpTheSameWay) {
  std::atomic<int> calls{0};
  rig.fake.server().routePrefix("/resource/CategoryFeedResource/get/", [&calls](const FakeRequest&) {
    ++calls;
    return FakeResponse::withStatus(500, "oops");
  });
  // Two categories and a target of 200 still make only three requests: failures count across the
  // whole run, and the failing run does not start again for the second category.
  CategorySearch categories(rig.run, rig.fetcher, rig.engine, rig.port, rig.search, rig.fake.root());
  CategorySearch::Options o;
  o.categories = {u"art"_s, u"travel"_s};
  o.total = 200;
  EXPECT_EQ(categories.CategorySearchBtnClickThreads(rig.grid(), o), RunStart::Failed);
  EXPECT_EQ(calls.load(), 3);
  EXPECT_EQ(rig.port.errors, QStringList{u"Pinterest answered 500 Internal Server Error (3 pages in a row failed)"_s});
}

// Pages that come but bring nothing new (no results, or only pins already listed) count with
// failed pages: three in a row end a loop however large its page budget, and the status line
// says which page the loop is on while pages bring nothing.
TEST_F(SearchFailures, ThreeEmptyOrFailedPagesInARowEndEveryPageLoop) {
  // Both empty answers carry a bookmark that keeps the loop going, so only the count of pages that
  // bring nothing can end it.
  const FakeResponse empty = FakeResponse::text(
      "{\"resource_response\":{\"bookmark\":\"Y2JVSG5v\",\"data\":{\"results\":[]}}}", "application/json");
  const FakeResponse emptyFeed =
      FakeResponse::text("{\"resource_response\":{\"bookmark\":\"Y2JVSG5v\",\"data\":[]}}", "application/json");
  FakeResponse sameAgain = searchPage(0, 5);
  // The cursor that ends the search is swapped for a continuing one, so the same five pins come
  // back on every page.
  sameAgain.body = QByteArray::fromStdString(sameAgain.body).replace("x-end-", "Y2JVSG5v").toStdString();
  struct Case {
    const char* name;
    bool category;
    std::vector<FakeResponse> answers;  // in turn; the last repeats
    int requests;
    bool failed;  // the loop ended on a failure (named)
  };
  const std::vector<Case> cases = {
      {"pin search: endless empty pages", false, {empty}, 3, false},
      {"pin search: the same pins again and again", false, {sameAgain}, 4, false},
      {"pin search: failed, empty, failed", false, {FakeResponse::withStatus(500, "oops"), empty,
                                                    FakeResponse::withStatus(500, "oops")}, 3, true},
      {"category feed: endless empty pages", true, {emptyFeed}, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PinRunRig fresh{false};
    std::atomic<int> calls{0};
    fresh.fake.server().routePrefix(c.category ? "/resource/CategoryFeedResource/get/" : kSearchPath,
                                    [&calls, answers = c.answers](const FakeRequest&) {
                                      const int n = calls++;
                                      return answers.at(std::min<size_t>(size_t(n), answers.size() - 1));
                                    });
    if (c.category) {
      CategorySearch categories(fresh.run, fresh.fetcher, fresh.engine, fresh.port, fresh.search, fresh.fake.root());
      CategorySearch::Options o;
      o.categories = {u"art"_s};
      // A target of 2000 makes the page budget far larger than three, so the count of pages
      // without anything new ends the loop.
      o.total = 2000;
      categories.CategorySearchBtnClickThreads(fresh.grid(), o);
    } else {
      fresh.search.SearchBtnClickThreads(fresh.grid(), options(u"lamps"_s, 2000));
    }
    EXPECT_EQ(calls.load(), c.requests);
    EXPECT_EQ(fresh.port.errors.isEmpty(), !c.failed) << fresh.port.errors.join(u'|').toStdString();
    if (c.failed)
      EXPECT_TRUE(fresh.port.errors.first().endsWith(u"(3 pages in a row failed or brought nothing)"_s))
          << fresh.port.errors.first().toStdString();
    // Rows that were added start a detail run, which must finish before isRunning is checked.
    EXPECT_TRUE(test::waitForRun(fresh.engine));
    EXPECT_FALSE(fresh.run.isRunning);
  }
}

TEST(PageFailureTexts, NameWhatFailed) {
  auto result = [](FetchError e, long status, const char* statusLine, const char* message) {
    HttpResult r;
    r.error = e;
    r.status = status;
    r.statusLine = QLatin1String(statusLine);
    r.message = QLatin1String(message);
    return r;
  };
  struct Case {
    HttpResult r;
    QString text;
    bool atOnce;
  };
  const Case cases[] = {
      {result(FetchError::Http, 429, "HTTP/1.1 429 Too Many Requests", ""),
       u"Pinterest answered 429 Too Many Requests"_s, true},
      {result(FetchError::Http, 503, "", ""), u"Pinterest answered 503 Service Unavailable"_s, true},
      {result(FetchError::Http, 500, "HTTP/1.1 500 Internal Server Error", ""),
       u"Pinterest answered 500 Internal Server Error"_s, false},
      {result(FetchError::Timeout, 0, "", "no answer within the 5 s time-out"),
       u"Could not reach Pinterest: no answer within the 5 s time-out"_s, true},
      {result(FetchError::Connect, 0, "", "Failed to connect"), u"Could not reach Pinterest: Failed to connect"_s,
       true},
      {result(FetchError::Tls, 0, "", "SSL certificate problem"),
       u"The certificate of www.pinterest.com was refused: SSL certificate problem"_s, true},
      {result(FetchError::TooLarge, 200, "", "the answer is larger than the 64 MB cap"),
       u"Could not read Pinterest's answer: the answer is larger than the 64 MB cap"_s, false},
      {result(FetchError::InsecureRedirect, 301, "", "refused a redirect"),
       u"Could not reach Pinterest: refused a redirect"_s, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PageFailures::describe(c.r, u"https://www.pinterest.com/resource/x"_s), c.text);
    // The loop gives up at once on 429, 503, time-out, connection, TLS and refused-redirect
    // failures; a 500 or an oversized answer only counts toward the failures in a row.
    EXPECT_EQ(PageFailures::endsLoopAtOnce(c.r), c.atOnce) << c.text.toStdString();
  }
  EXPECT_EQ(PageFailures::waitNote(12), u"Pinterest asked to slow down: waiting 12 s"_s);
}
