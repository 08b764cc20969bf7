// The fetcher against servers that misbehave: silence, drips, endless bodies, gzip bombs, TLS
// spoken to a plain server, "slow down" answers with and without Retry-After, redirect loops and
// downgrades, "Stop" mid-transfer; and the general request's bodies, cookie jar, file downloads
// and proxy.
#include "collectors/PageFailures.h"
#include "core/AppSettings.h"
#include "core/ByteBudget.h"
#include "core/CookieJar.h"
#include "core/HttpFetcher.h"
#include "core/RunState.h"

#include "FakeServer.h"
#include "HostileServer.h"
#include "RawHttpRecorder.h"
#include "TempDataDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QObject>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include <optional>
#include <thread>

using namespace tessaly;
using tessaly::test::FakeRequest;
using tessaly::test::FakeResponse;
using tessaly::test::FakeServer;
using tessaly::test::HostileServer;
using tessaly::test::RawHttpRecorder;

namespace {

// Short time-out and a 20 ms back-off base, so that tests which retry or wait out a silent server
// finish in seconds.
NetworkOptions quick(int timeoutSeconds = 1) {
  NetworkOptions n;
  n.timeoutSeconds = timeoutSeconds;
  n.backoffBaseMs = 20;
  return n;
}

// The C locale keeps day and month names in English whatever the system locale is, which an HTTP
// date in Retry-After needs; seconds are kept, so the date is exact to the second.
QString httpDate(const QDateTime& utc) {
  return QLocale::c().toString(utc.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
}

// Every request leaves through a fetcher; this one carries just the given options.
HttpResult sendVia(const HttpRequest& request, const NetworkOptions& options, const RetryPolicy* retry = nullptr) {
  // A new Hosts, RunState and fetcher are built for every call, so nothing carries over between
  // requests except what the request itself holds, such as a shared cookie jar or an abort flag.
  Hosts hosts;
  hosts.network = options;
  RunState run;
  const HttpFetcher fetcher(hosts, run);
  return fetcher.session().send(request, retry);
}

// An empty retryAfter leaves the header out, giving a slow-down answer that names no wait.
FakeResponse slowDown(int status, const std::string& retryAfter) {
  FakeResponse r = FakeResponse::withStatus(status, "slow down");
  if (!retryAfter.empty()) r.headers.push_back({"Retry-After", retryAfter});
  return r;
}

}  // namespace

TEST(HttpFetcherHardening, SilentAndDrippingServersTimeOutNamingTheTimeOut) {
  // Below the low-speed floor for a whole time-out is a stall, however steadily the bytes drip.
  struct Case {
    const char* name;
    HostileServer::Mode mode;
    int timeout;
  };
  // The silent server sends nothing, the two drip modes send bytes too slowly; each must end as a
  // time-out after about the configured seconds.
  const Case cases[] = {
      {"silent", HostileServer::Mode::Silent, 1},
      {"a byte a second", HostileServer::Mode::Drip, 2},
      {"32 bytes a second", HostileServer::Mode::SlowDrip, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostileServer server(c.mode);
    QElapsedTimer clock;
    clock.start();
    const HttpResult r = sendVia(HttpRequest::get(server.url(QStringLiteral("/x"))), quick(c.timeout));
    const qint64 took = clock.elapsed();
    EXPECT_EQ(r.error, FetchError::Timeout);
    // The message names the configured seconds, e.g. "2 s time-out" for the drip cases.
    EXPECT_TRUE(r.message.contains(QStringLiteral("%1 s time-out").arg(c.timeout))) << r.message.toStdString();
    // A lower bound with 100 ms of slack shows the fetcher waited the whole time-out rather than
    // giving up early.
    EXPECT_GE(took, c.timeout * 1000 - 100);
    EXPECT_LT(took, c.timeout * 1000 + 2500);  // the floor is checked about once a second
  }
}

TEST(HttpFetcherHardening, ARequestTakesAtMostItsTimeOutAndMediaAFixedMultiple) {
  // The size cap no longer sets the bound: 64 MB at the floor would be 4.5 hours.
  struct Case {
    const char* name;
    int timeout;
    qint64 cap;
    bool media;
    int ownTotal;
    qint64 limitMs;
  };
  // A page and a small answer both get the plain time-out in milliseconds (5 s gives 5000, 30 s
  // gives 30000) whatever their cap; media multiplies it by the default media factor; a request's
  // own total of 12 s replaces the time-out and gives 12000.
  const Case cases[] = {
      {"a page", 5, HttpRequest::pageCap, false, 0, 5000},
      {"a small answer", 30, 64 * 1024, false, 0, 30000},
      {"a video", 5, 2LL << 30, true, 0, 5000LL * NetworkOptions::defaultMediaTimeoutFactor},
      {"a limit of the request's own", 5, HttpRequest::pageCap, false, 12, 12000},
  };
  for (const Case& c : cases) {
    // Port 1 is never contacted: totalLimitMs only computes the bound from the request and the
    // options.
    HttpRequest request = HttpRequest::get(QStringLiteral("http://127.0.0.1:1/"));
    request.maxBodyBytes = c.cap;
    request.media = c.media;
    request.totalTimeoutSeconds = c.ownTotal;
    EXPECT_EQ(HttpFetcher::totalLimitMs(request, quick(c.timeout)), c.limitMs) << c.name;
  }
}

TEST(HttpFetcherHardening, AnAnswerTricklingJustAboveTheFloorEndsAtItsBound) {
  struct Case {
    const char* name;
    bool media;
    int timeout;
    const char* said;
  };
  // The trickle stays above the low-speed floor, so no stall is seen and only the total bound ends
  // it: 2 s for the page, 3 × 1 s for the picture.
  const Case cases[] = {
      {"a page: the time-out", false, 2, "the answer took longer than the 2 s limit"},
      {"a picture: the media factor (3 here) times the time-out", true, 1, "the answer took longer than the 3 s limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostileServer server(HostileServer::Mode::Trickle);
    HttpRequest request = HttpRequest::get(server.url(QStringLiteral("/x")));
    request.media = c.media;
    NetworkOptions options = quick(c.timeout);
    // With a factor of 3 and a 1 s time-out, the media case ends at a 3 s limit, which the
    // expected message names.
    options.mediaTimeoutFactor = 3;
    QElapsedTimer clock;
    clock.start();
    const HttpResult r = sendVia(request, options);
    EXPECT_EQ(r.error, FetchError::Timeout);
    EXPECT_TRUE(r.message.contains(QLatin1String(c.said))) << r.message.toStdString();
    EXPECT_LT(clock.elapsed(), 8000);
  }
}

TEST(HttpFetcherHardening, TotalLimitEndsAnAnswerThatKeepsComing) {
  HostileServer server(HostileServer::Mode::Drip);
  HttpRequest request = HttpRequest::get(server.url(QStringLiteral("/x")));
  // The request's own total of 1 s ends the drip long before the 30 s time-out would.
  request.totalTimeoutSeconds = 1;
  const HttpResult r = sendVia(request, quick(30));  // the drip never stalls for 30 s
  EXPECT_EQ(r.error, FetchError::Timeout);
  EXPECT_TRUE(r.message.contains(QStringLiteral("1 s limit"))) << r.message.toStdString();
}

TEST(HttpFetcherHardening, EndlessBodiesAndGzipBombsStopAtTheCap) {
  struct Case {
    HostileServer::Mode mode;
    qint64 cap;
    const char* capText;
    bool compressed;
  };
  // The message names the cap in megabytes: pageCap reads as "64 MB" and binaryCap as "50 MB"; the
  // gzip case asks for a compressed answer.
  const Case cases[] = {
      {HostileServer::Mode::Endless, HttpRequest::pageCap, "64 MB", false},
      {HostileServer::Mode::GzipBomb, HttpRequest::pageCap, "64 MB", true},
      {HostileServer::Mode::Endless, HttpRequest::binaryCap, "50 MB", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capText);
    HostileServer server(c.mode);
    HttpRequest request = HttpRequest::get(server.url(QStringLiteral("/x")));
    request.maxBodyBytes = c.cap;
    request.compressed = c.compressed;
    // A time-out long enough that the cap, not the answer's total time, ends it on a slow machine.
    const HttpResult r = sendVia(request, quick(120));
    EXPECT_EQ(r.error, FetchError::TooLarge);
    EXPECT_TRUE(r.message.contains(QLatin1String(c.capText))) << r.message.toStdString();
    // The body handed back never exceeds the cap, even when the server keeps sending.
    EXPECT_LE(r.body.size(), c.cap);
  }
}

TEST(HttpFetcherHardening, AFileDownloadPastTheCapLeavesNoFileBehind) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("picture.jpg"));
  HostileServer server(HostileServer::Mode::Endless);
  HttpRequest request = HttpRequest::get(server.url(QStringLiteral("/x")));
  // 1 << 20 is 1,048,576 bytes, which the message names as "1 MB".
  request.maxBodyBytes = 1 << 20;
  request.downloadTo = target;
  const HttpResult r = sendVia(request, quick(10));
  EXPECT_EQ(r.error, FetchError::TooLarge);
  EXPECT_TRUE(r.message.contains(QLatin1String("1 MB")));
  // An empty directory means neither the target nor any partial file was left after the cap was
  // hit.
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(HttpFetcherHardening, DownloadsReplaceTheFileOnlyWhenTheWholeAnswerCame) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("a.bin"));
  FakeServer server;
  FakeResponse bytes = FakeResponse::text(std::string(100000, 'z'), "application/octet-stream");
  server.route("/file", bytes);
  server.route("/gone", FakeResponse::withStatus(404, "no"));

  // With downloadTo set, the body goes to the file and r.body stays empty.
  HttpRequest request = HttpRequest::get(server.url(QStringLiteral("/file")));
  request.downloadTo = target;
  HttpResult r = sendVia(request, quick());
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_TRUE(r.body.isEmpty());
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray(100000, 'z'));
  f.close();

  // The same target again, now answered with 404: the failed download must not touch the earlier
  // file.
  request.url = server.url(QStringLiteral("/gone"));
  r = sendVia(request, quick());
  EXPECT_EQ(r.error, FetchError::Http);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.size(), 100000);  // the earlier download is untouched
  // Only a.bin is listed, so the failed attempt left no partial file next to it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.bin")});
}

TEST(HttpFetcherHardening, TlsSpokenToAPlainServerIsATlsFailure) {
  HostileServer server(HostileServer::Mode::PlainToTls);
  // An https URL is sent to a server that answers in plain text, so the handshake fails and is
  // reported as a TLS error with some message.
  const HttpResult r = sendVia(HttpRequest::get(server.httpsUrl(QStringLiteral("/x"))), quick(5));
  EXPECT_EQ(r.error, FetchError::Tls) << r.message.toStdString();
  EXPECT_FALSE(r.message.isEmpty());
}

TEST(HttpFetcherHardening, RefusedConnectionIsAConnectFailure) {
  QString dead;
  {
    // The server is destroyed at the end of this block, leaving a URL whose port no longer accepts
    // connections.
    FakeServer gone;
    dead = gone.url(QStringLiteral("/x"));
  }
  const HttpResult r = sendVia(HttpRequest::get(dead), quick());
  EXPECT_EQ(r.error, FetchError::Connect);
  // Status 0: no HTTP answer was received.
  EXPECT_EQ(r.status, 0);
}

TEST(HttpFetcherHardening, SlowDownAnswersAreWaitedOutAndAskedAgain) {
  // Whole seconds, and the first case waits one: four seconds ahead leaves two or three.
  const QString soon = httpDate(QDateTime::currentDateTimeUtc().addSecs(4));
  struct Case {
    const char* name;
    FakeResponse first;
    int retryAfterMax;
    qint64 minWaitMs, maxWaitMs;
  };
  // Each case answers once with a slow-down and then with "fine"; the wait bounds cover the
  // Retry-After in seconds, an HTTP date, a wait capped by retryAfterMax, and the 20 ms back-off
  // when no wait is named.
  const Case cases[] = {
      {"429 after 1 s", slowDown(429, "1"), 60, 900, 3000},
      {"503 at an HTTP date", slowDown(503, soon.toStdString()), 60, 1000, 4000},
      {"429 asking just the 1 s cap", slowDown(429, "1"), 1, 900, 3000},
      {"503 naming no wait: back-off", slowDown(503, ""), 60, 20, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServer server;
    server.routeSequence("/page", {c.first, FakeResponse::text("fine")});
    NetworkOptions options = quick(5);
    options.retryAfterMaxSeconds = c.retryAfterMax;
    QList<int> notes;
    RetryPolicy retry;
    // onWait records the seconds announced before each wait; the first must not exceed
    // retryAfterMax.
    retry.onWait = [&notes](int s) { notes << s; };
    const HttpResult r = sendVia(HttpRequest::get(server.url(QStringLiteral("/page"))), options, &retry);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.body, QByteArray("fine"));
    EXPECT_EQ(r.retries, 1);
    // One retry means two requests reached the server.
    EXPECT_EQ(server.requestCount("/page"), 2);
    EXPECT_GE(r.waitedMs, c.minWaitMs);
    EXPECT_LE(r.waitedMs, c.maxWaitMs);
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_LE(notes.first(), c.retryAfterMax);
  }
}

TEST(HttpFetcherHardening, RetriesStopAfterThreeAndOnlyForSlowDownAnswers) {
  FakeServer server;
  // "0" asks for no wait, so the three retries happen at once.
  server.route("/busy", slowDown(429, "0"));
  server.route("/broken", FakeResponse::withStatus(500, "oops"));
  const RetryPolicy retry;
  HttpResult r = sendVia(HttpRequest::get(server.url(QStringLiteral("/busy"))), quick(), &retry);
  EXPECT_EQ(r.error, FetchError::Http);
  EXPECT_EQ(r.status, 429);
  EXPECT_EQ(r.reason(), QStringLiteral("Too Many Requests"));
  // Three retries and then the slow-down is reported as an HTTP failure: four requests in all. A
  // 500 is not a slow-down, so it is sent once.
  EXPECT_EQ(r.retries, 3);
  EXPECT_EQ(server.requestCount("/busy"), 4);

  r = sendVia(HttpRequest::get(server.url(QStringLiteral("/broken"))), quick(), &retry);
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(server.requestCount("/broken"), 1);

  // Without a policy a "slow down" answer is just a failed request.
  r = sendVia(HttpRequest::get(server.url(QStringLiteral("/busy"))), quick());
  // The count goes from 4 to 5: one request, with no retry.
  EXPECT_EQ(server.requestCount("/busy"), 5);
}

TEST(HttpFetcherHardening, RetryAfterIsReadAsSecondsOrAnHttpDate) {
  const QDateTime now = QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53), QTimeZone::utc());
  struct Case {
    QByteArray value;
    int seconds;
  };
  // With now fixed at 09:26:53 UTC, a date of 09:27:05 is 12 s ahead; a past date gives 0; a
  // negative number, words or an empty value give -1, meaning no usable wait.
  const Case cases[] = {
      {"12", 12},
      {" 0 ", 0},
      {"Fri, 14 Mar 2025 09:27:05 GMT", 12},
      {"Fri, 14 Mar 2025 09:00:00 GMT", 0},  // already past: ask again at once
      {"-5", -1},
      {"soon", -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(HttpFetcher::parseRetryAfter(c.value, now), c.seconds) << c.value.constData();
}

TEST(HttpFetcherHardening, BackOffDoublesWithJitterAndNeverPassesTheCap) {
  NetworkOptions n;
  n.backoffBaseMs = 1000;
  n.retryAfterMaxSeconds = 60;
  // With no Retry-After (-1), the wait is base << attempt plus up to half again: attempt 2 gives
  // 4000 to 6000 ms.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const qint64 step = 1000LL << attempt;
    for (int i = 0; i < 20; ++i) {
      const qint64 ms = HttpFetcher::retryDelayMs(-1, attempt, n);
      EXPECT_GE(ms, step);
      EXPECT_LE(ms, step + step / 2);
    }
  }
  // A Retry-After of 12 s gives 12000 ms; 600 s is cut to the 60 s cap, giving 60000.
  EXPECT_EQ(HttpFetcher::retryDelayMs(12, 0, n), 12000);
  EXPECT_EQ(HttpFetcher::retryDelayMs(600, 0, n), 60000);
  n.retryAfterMaxSeconds = 5;
  // Attempt 10 would give 1000 << 10 = 1,024,000 ms; the 5 s cap cuts it to 5000.
  EXPECT_EQ(HttpFetcher::retryDelayMs(-1, 10, n), 5000);
}

TEST(HttpFetcherHardening, RedirectLoopsAndDowngradesAreRefused) {
  FakeServer server;
  server.route("/loop", FakeResponse::redirect("/loop"));
  const HttpResult loop = sendVia(HttpRequest::get(server.url(QStringLiteral("/loop"))), quick());
  EXPECT_EQ(loop.error, FetchError::RedirectLoop);
  // The first request and twenty followed redirects reach the server before the loop is refused.
  EXPECT_EQ(server.requestCount("/loop"), 21);

  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  };
  // Any redirect from https to http is refused, whatever the host and letter case; http to https
  // and http to http are allowed.
  const Case cases[] = {
      {"https://www.pinterest.com/pin/1/", "http://www.pinterest.com/pin/1/", false},
      {"HTTPS://pin.it/x", "HTTP://evil.test/", false},
      {"https://pin.it/x", "https://www.pinterest.com/pin/1/", true},
      {"http://pin.it/x", "https://www.pinterest.com/pin/1/", true},
      {"http://127.0.0.1:1/a", "http://127.0.0.1:1/b", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HttpFetcher::redirectAllowed(QLatin1String(c.from), QLatin1String(c.to)), c.allowed) << c.from;
}

TEST(HttpFetcherHardening, StopEndsATransferInFlightQuickly) {
  HostileServer server(HostileServer::Mode::Drip);
  std::atomic<int> flag{0};
  HttpRequest request = HttpRequest::get(server.url(QStringLiteral("/x")));
  request.abortFlag = &flag;
  // The flag is raised from another thread 300 ms in, while the drip is still sending.
  std::thread stopper([&flag] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    flag = 1;
  });
  QElapsedTimer clock;
  clock.start();
  const HttpResult r = sendVia(request, quick(30));
  stopper.join();
  EXPECT_EQ(r.error, FetchError::Aborted);
  // The transfer ends well inside the 30 s time-out, so the flag is checked during the transfer
  // itself.
  EXPECT_LT(clock.elapsed(), 2500);
}

TEST(HttpFetcherHardening, StopEndsARetryWaitAndAStaleFlagIsIgnored) {
  FakeServer server;
  server.route("/busy", slowDown(429, "30"));
  server.route("/ok", FakeResponse::text("fine"));
  std::atomic<int> flag{0};
  HttpRequest request = HttpRequest::get(server.url(QStringLiteral("/busy")));
  request.abortFlag = &flag;
  RetryPolicy retry;
  // The flag is raised when the 30 s wait begins, so only checking it during the wait can end the
  // request within 2 s.
  retry.onWait = [&flag](int) { flag = 1; };
  QElapsedTimer clock;
  clock.start();
  HttpResult r = sendVia(request, quick(), &retry);
  EXPECT_EQ(r.error, FetchError::Aborted);
  EXPECT_LT(clock.elapsed(), 2000);

  // A flag still up from an earlier run does not kill a new request.
  request.url = server.url(QStringLiteral("/ok"));
  // The request still points at the raised flag, yet it must succeed; no retry policy is given.
  r = sendVia(request, quick());
  EXPECT_TRUE(r.ok()) << r.message.toStdString();
}

TEST(HttpFetcherHardening, FormAndJsonBodiesGoOutAndA303ContinuesAsGet) {
  FakeServer server;
  std::vector<FakeRequest> seen;
  server.route("/post", [&seen](const FakeRequest& r) {
    seen.push_back(r);
    return FakeResponse::text("posted");
  });
  server.route("/moved", [&seen](const FakeRequest& r) {
    seen.push_back(r);
    return FakeResponse::redirect("/post", 303);
  });
  // The form body is percent-encoded with spaces as %20 and "&" as %26, and pairs keep the order
  // given.
  HttpResult r = sendVia(
      HttpRequest::form(server.url(QStringLiteral("/post")),
                        {{QStringLiteral("q"), QStringLiteral("red & blue")}, {QStringLiteral("n"), QStringLiteral("1")}}),
      quick());
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, "q=red%20%26%20blue&n=1");
  EXPECT_EQ(seen[0].header("Content-Type"), "application/x-www-form-urlencoded");

  r = sendVia(HttpRequest::json(server.url(QStringLiteral("/moved")), "{\"a\":1}"), quick());
  ASSERT_TRUE(r.ok());
  // Three requests: the earlier form POST, the JSON POST to /moved, and the GET that the 303
  // turned it into.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].method, "POST");
  EXPECT_EQ(seen[1].body, "{\"a\":1}");
  EXPECT_EQ(seen[1].header("Content-Type"), "application/json");
  EXPECT_EQ(seen[2].method, "GET");
  // After a 303 the body is dropped along with the POST, and finalUrl names where the redirects
  // ended.
  EXPECT_TRUE(seen[2].body.empty());
  EXPECT_EQ(r.finalUrl, server.url(QStringLiteral("/post")));
}

TEST(HttpFetcherHardening, ASharedCookieJarCarriesCookiesFromOneRequestToTheNext) {
  FakeServer server;
  server.route("/set", [](const FakeRequest&) {
    FakeResponse r = FakeResponse::text("set");
    r.headers.push_back({"Set-Cookie", "session=s1; Path=/"});
    return r;
  });
  std::vector<std::string> cookies;
  server.route("/read", [&cookies](const FakeRequest& r) {
    cookies.push_back(r.header("Cookie"));
    return FakeResponse::text("read");
  });
  // One jar held by shared_ptr is given to both requests, so the cookie set by the first answer
  // goes out with the later one.
  auto jar = std::make_shared<CookieJar>();
  HttpRequest set = HttpRequest::get(server.url(QStringLiteral("/set")));
  set.cookies = jar;
  ASSERT_TRUE(sendVia(set, quick()).ok());
  HttpRequest read = HttpRequest::get(server.url(QStringLiteral("/read")));
  ASSERT_TRUE(sendVia(read, quick()).ok());  // its own store: no cookie
  read.cookies = jar;
  ASSERT_TRUE(sendVia(read, quick()).ok());
  ASSERT_EQ(cookies.size(), 2u);
  // The request without the shared jar sent no Cookie header, which the fake server reports as an
  // empty string.
  EXPECT_EQ(cookies[0], "");
  EXPECT_NE(cookies[1].find("session=s1"), std::string::npos);
}

TEST(HttpFetcherHardening, RequestsGoThroughTheConfiguredProxyWithItsCredentials) {
  // The recorder plays the proxy and records the request head it receives.
  RawHttpRecorder proxy(RawHttpRecorder::response(200, "via proxy", {"Content-Type: text/plain"}));
  NetworkOptions options = quick();
  options.proxy = proxy.url(QString());
  options.proxyUser = QStringLiteral("ann");
  options.proxyPassword = QStringLiteral("s3cret");
  // The .invalid host is never looked up by the fetcher: the request goes to the proxy, which
  // answers for it.
  const HttpResult r = sendVia(HttpRequest::get(QStringLiteral("http://pinterest.invalid/x")), options);
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_EQ(r.body, QByteArray("via proxy"));
  const QList<QByteArray> head = proxy.lastRequestLines();
  ASSERT_FALSE(head.isEmpty());
  // Through an HTTP proxy the request line carries the whole URL, not just the path.
  EXPECT_EQ(head.first(), "GET http://pinterest.invalid/x HTTP/1.1");
  // The credentials travel as Basic with the base64 of "user:password".
  EXPECT_TRUE(head.contains("Proxy-Authorization: Basic " + QByteArray("ann:s3cret").toBase64()));
}

TEST(HttpFetcherHardening, WorkersRetrySlowDownAnswersAndReportWhatFailed) {
  FakeServer server;
  // /later answers twice with a slow-down before succeeding, so it takes two retries; /never
  // always answers with a slow-down.
  server.routeSequence("/later", {slowDown(429, "0"), slowDown(503, "0"), FakeResponse::text("{}", "application/json")});
  server.route("/never", slowDown(429, "0"));
  Hosts hosts;
  hosts.pinterest = QStringLiteral("https://www.pinterest.test");
  hosts.network = quick();
  RunState run;
  HttpFetcher fetcher(hosts, run);
  QObject context;
  std::optional<ThreadAnswer> later, never;
  bool neverFailed = false;
  // Answers are delivered through the event loop to the context object, so the loop below must run
  // for the callbacks to fire.
  fetcher.ThreadScrape(&context, server.url(QStringLiteral("/later")), QStringLiteral("cType:PINS|"), 1, {},
                       [&](ThreadAnswer& a) { later = a; });
  fetcher.ThreadScrape(
      &context, server.url(QStringLiteral("/never")), QStringLiteral("cType:PINS|"), 2,
      [&](ThreadAnswer&) { neverFailed = true; }, [&](ThreadAnswer& a) { never = a; });
  QElapsedTimer clock;
  clock.start();
  while ((!later || !never) && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Workers are waited for before the fetcher and server go out of scope.
  HttpFetcher::waitForWorkers();
  ASSERT_TRUE(later && never);
  EXPECT_TRUE(later->ok);
  EXPECT_EQ(later->retries, 2);
  EXPECT_EQ(later->body, QStringLiteral("{}"));
  EXPECT_TRUE(neverFailed);
  EXPECT_FALSE(never->ok);
  EXPECT_EQ(never->httpStatus, 429);
  EXPECT_EQ(never->error, FetchError::Http);
  EXPECT_EQ(never->retries, 3);
  EXPECT_EQ(server.requestCount("/never"), 4);
}

TEST(HttpFetcherHardening, SettingsResolveTimeOutAndProxyByPrecedence) {
  tessaly::test::TempDataDir data;
  const QByteArray oldProxy = qgetenv("TESSALY_PROXY");
  qunsetenv("TESSALY_PROXY");
  {
    // With nothing stored: a 30 s time-out, a 60 s cap on Retry-After and no proxy.
    const AppSettings defaults;
    EXPECT_EQ(defaults.hosts().network.timeoutSeconds, 30);
    EXPECT_EQ(defaults.hosts().network.retryAfterMaxSeconds, 60);
    EXPECT_TRUE(defaults.hosts().network.proxy.isEmpty());
    defaults.writeString(QStringLiteral("RequestTimeout"), QStringLiteral("12"));
    defaults.writeString(QStringLiteral("RetryAfterMax"), QStringLiteral("20"));
    defaults.writeString(QStringLiteral("Proxy"), QStringLiteral("socks5://ini:1080"));
    defaults.writeString(QStringLiteral("ProxyUsername"), QStringLiteral("ann"));
  }
  struct Case {
    const char* name;
    int flagTimeout;
    QString flagProxy;
    const char* env;
    int timeout;
    QString proxy;
    QString source;  // as an unreachable proxy's error names it
  };
  // The ini gives the base; TESSALY_PROXY replaces its proxy; flags replace both the proxy and the
  // time-out. The proxy user still comes from the ini in each case.
  const Case cases[] = {
      {"ini", 0, {}, nullptr, 12, QStringLiteral("socks5://ini:1080"), QStringLiteral("in Settings")},
      {"env over ini", 0, {}, "http://env:3128", 12, QStringLiteral("http://env:3128"),
       QStringLiteral("in TESSALY_PROXY")},
      {"flags over all", 5, QStringLiteral("https://flag:8443"), "http://env:3128", 5,
       QStringLiteral("https://flag:8443"), QStringLiteral("with --proxy")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.env) qputenv("TESSALY_PROXY", c.env);
    else qunsetenv("TESSALY_PROXY");
    HostOverrides o;
    o.timeoutSeconds = c.flagTimeout;
    o.proxy = c.flagProxy;
    AppSettings s(o);
    EXPECT_EQ(s.hosts().network.timeoutSeconds, c.timeout);
    EXPECT_EQ(s.hosts().network.retryAfterMaxSeconds, 20);
    EXPECT_EQ(s.hosts().network.proxy, c.proxy);
    EXPECT_EQ(s.hosts().network.proxySource, c.source);
    EXPECT_EQ(s.hosts().network.proxyUser, QStringLiteral("ann"));
    EXPECT_TRUE(s.hosts().network.proxyPassword.isEmpty());  // only ever from the secret store
  }
  // The variable is put back as it was before the test, or unset if it was not set.
  if (oldProxy.isNull()) qunsetenv("TESSALY_PROXY");
  else qputenv("TESSALY_PROXY", oldProxy);
}

TEST(HttpFetcherHardening, ServerTextIsCleanedAndCredentialsMasked) {
  // A proxy that refuses, echoing the credentials it was sent and trying to retitle and clear
  // the user's terminal.
  const QByteArray basic = QByteArray("ann:s3cret").toBase64();
  RawHttpRecorder proxy("HTTP/1.1 407 Basic " + basic + " \x1b]0;owned\x07\x1b[2J" + QByteArray(400, 'z') +
                        "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  NetworkOptions options = quick();
  options.proxy = proxy.url(QString());
  options.proxyUser = QStringLiteral("ann");
  options.proxyPassword = QStringLiteral("s3cret");
  const HttpResult r = sendVia(HttpRequest::get(QStringLiteral("http://pinterest.invalid/x")), options);
  EXPECT_EQ(r.status, 407);
  // Each text shown to the user has the credential masked, no control characters below 0x20, and
  // at most 200 characters, though the status line carried 400 extra bytes.
  for (const QString& text : {r.reason(), r.message, r.statusLine}) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_FALSE(text.contains(QString::fromLatin1(basic)));
    EXPECT_TRUE(text.contains(QStringLiteral("Basic ***")));
    for (const QChar ch : text) EXPECT_GE(ch.unicode(), 0x20);
    EXPECT_LE(text.size(), 200);
  }

  struct Case {
    const char* in;
    QList<QByteArray> secrets;
    const char* out;
  };
  // Authorization header values and the given secrets become "***", as do the credentials before
  // "@" in a URL; tabs and line breaks become single spaces, and escape bytes are removed while
  // the printable text after them stays.
  const Case cases[] = {
      {"Authorization: Bearer abc123xyz", {}, "Authorization: ***"},
      {"proxy said Proxy-Authorization=Basic Zm9v", {}, "proxy said Proxy-Authorization=***"},
      {"failed for key k-778899", {"k-778899"}, "failed for key ***"},
      {"Failed to connect to http://ann:pw@proxy.test:3128/", {}, "Failed to connect to http://***@proxy.test:3128/"},
      {"tab\there\r\nand \x1b[31mred\x1b[0m\x9b", {}, "tab here and [31mred[0m"},
      {"Too Many Requests", {}, "Too Many Requests"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HttpFetcher::cleanText(QString::fromLatin1(c.in), c.secrets), QString::fromLatin1(c.out)) << c.in;
}

TEST(HttpFetcherHardening, AnUnreachableProxyIsNamedWithWhereItWasSet) {
  int deadPort = 0;
  {
    // The server is destroyed at the end of the block, so its port refuses connections.
    FakeServer gone;
    deadPort = gone.port();
  }
  struct Case {
    const char* name;
    QString proxy;
    QString source;
    QString text;
  };
  const QString at = QStringLiteral("127.0.0.1:%1").arg(deadPort);
  // The proxy is named by host and port only, without the credentials in its URL; an empty source
  // is reported as "in Settings".
  const Case cases[] = {
      {"from the settings", QStringLiteral("http://") + at, QString(),
       QStringLiteral("Could not reach the proxy %1 set in Settings").arg(at)},
      {"from the command line, with credentials", QStringLiteral("http://ann:pw@") + at, QStringLiteral("with --proxy"),
       QStringLiteral("Could not reach the proxy %1 set with --proxy").arg(at)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NetworkOptions options = quick();
    options.proxy = c.proxy;
    options.proxySource = c.source;
    const HttpResult r = sendVia(HttpRequest::get(QStringLiteral("https://www.pinterest.test/resource/x")), options);
    EXPECT_EQ(r.error, FetchError::Connect);
    EXPECT_TRUE(r.proxyUnreachable);
    EXPECT_EQ(r.message, c.text);
    // PageFailures::describe passes the proxy message through unchanged.
    EXPECT_EQ(PageFailures::describe(r), c.text);
  }
  // Without a proxy the failure stays Pinterest's.
  const HttpResult direct = sendVia(HttpRequest::get(QStringLiteral("http://") + at + QStringLiteral("/x")), quick());
  EXPECT_FALSE(direct.proxyUnreachable);
  EXPECT_TRUE(PageFailures::describe(direct).startsWith(QStringLiteral("Could not reach Pinterest: ")));
}

TEST(HttpFetcherHardening, DetailAnswersWaitForRoomInOneSharedBudget) {
  // Two answers each larger than what a worker may hold freely, and a budget with room for one:
  // the second waits until the first has been handed back, and its wait is not a stall.
  FakeServer server;
  // Each answer is 100000 bytes larger than a worker may hold without the shared budget.
  const std::string big(HttpFetcher::freeAnswerBytes + 100000, 'x');
  server.routePrefix("/big/", [&big](const FakeRequest&) { return FakeResponse::text(big); });
  Hosts hosts;
  hosts.pinterest = QStringLiteral("https://www.pinterest.test");
  hosts.network = quick(1);
  RunState run;
  HttpFetcher fetcher(hosts, run);
  const qint64 one = HttpFetcher::answerCost(qint64(big.size()));
  // A budget of one and a half answers has room for only one, so the second must wait.
  fetcher.setAnswerBudget(one + one / 2);
  QObject context;
  QStringList order;
  int done = 0;
  for (const char* path : {"/big/1", "/big/2"}) {
    fetcher.ThreadScrape(&context, server.url(QString::fromLatin1(path)), QStringLiteral("cType:PINS|"), 1, {},
                         [&order, &done](ThreadAnswer& a) {
                           order << (a.ok ? QStringLiteral("ok") : a.errorText);
                           ++done;
                         });
  }
  // Nothing is handed back while the event loop sleeps, so the first answer keeps its share.
  QElapsedTimer clock;
  clock.start();
  while (fetcher.answerBudget().waiting() == 0 && clock.elapsed() < 10000) QThread::msleep(20);
  EXPECT_EQ(fetcher.answerBudget().waiting(), 1);
  QThread::msleep(2500);  // longer than the time-out: waiting for memory is not slowness
  // Still one answer's cost in use and one waiting, after longer than the 1 s time-out: the wait
  // for room did not end the request.
  EXPECT_EQ(fetcher.answerBudget().inUse(), one);
  EXPECT_EQ(fetcher.answerBudget().waiting(), 1);
  while (done < 2 && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  HttpFetcher::waitForWorkers();
  QCoreApplication::processEvents();
  EXPECT_EQ(order, (QStringList{QStringLiteral("ok"), QStringLiteral("ok")}));
  // Both answers arrived intact and all of the budget has been handed back.
  EXPECT_EQ(fetcher.answerBudget().inUse(), 0);
}
