// What ends a whole run early: a site failing requests in a row, a "slow down" asking more than
// the cap, the run's deadline. Each ends the run by raising its stop flag, later requests of the
// run are refused without going out, and a run started afterwards starts clean.
#include "core/HttpFetcher.h"
#include "core/RunBounds.h"
#include "core/RunState.h"

#include "FakeServer.h"
#include "HostileServer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessaly;
using tessaly::test::FakeResponse;
using tessaly::test::FakeServer;
using tessaly::test::HostileServer;

namespace {

// The server is destroyed on return, leaving an address that the tests use as a port whose
// connections are refused.
QString closedPortUrl() {
  FakeServer gone;
  return gone.url(QStringLiteral("/x"));
}

// Builds a reply with the given status and a Retry-After header, which holds either seconds or an
// HTTP date, as in slowDown(429, "3600").
FakeResponse slowDown(int status, const std::string& retryAfter) {
  FakeResponse r = FakeResponse::withStatus(status, "slow down");
  r.headers.push_back({"Retry-After", retryAfter});
  return r;
}

// A fresh rig per case keeps the fetcher's bounds and the run's stop flag from carrying over. The
// 20 ms backoff base keeps retry waits short.
struct Rig {
  explicit Rig(int failuresInRowMax = 3) {
    hosts.network.timeoutSeconds = 5;
    hosts.network.backoffBaseMs = 20;
    hosts.network.failuresInRowMax = failuresInRowMax;
  }
  HttpResult get(const QString& url) const { return fetcher.send(HttpRequest::get(url), &retry); }
  Hosts hosts;
  RunState run;
  // Declared after hosts and run because it is built from them, and members are constructed in
  // declaration order.
  HttpFetcher fetcher{hosts, run};
  RetryPolicy retry;
};

}  // namespace

TEST(RunBounds, OnlyFailuresInARowOfOneSiteEndTheRun) {
  FakeServer site, other;
  site.route("/ok", FakeResponse::text("fine"));
  site.route("/gone", FakeResponse::withStatus(404, "no"));
  site.route("/broken", FakeResponse::withStatus(500, "oops"));
  other.route("/ok", FakeResponse::text("fine"));
  const QString refused = closedPortUrl();
  const QString ok = site.url(QStringLiteral("/ok")), gone = site.url(QStringLiteral("/gone")),
                broken = site.url(QStringLiteral("/broken")), otherOk = other.url(QStringLiteral("/ok"));
  struct Case {
    const char* name;
    std::vector<QString> urls;
    bool ends;
  };
  // A refused connection and a 500 both count as failures. Any answer from the same site resets
  // the count, even a 404. The last case shows that an answer from another site does not.
  const Case cases[] = {
      {"three refused in a row", {refused, refused, refused}, true},
      {"three 500s in a row", {broken, broken, broken}, true},
      {"an answer between them", {broken, broken, ok, broken, broken}, false},
      {"a 404 is an answer too", {broken, broken, gone, broken, broken}, false},
      {"another site's answer does not mend this one", {broken, broken, otherOk, broken}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(3);
    for (const QString& url : c.urls) rig.get(url);
    EXPECT_EQ(rig.fetcher.bounds().end() == RunBounds::End::Unreachable, c.ends);
    // The run's stop flag is set to 1 when the run ends this way.
    EXPECT_EQ(rig.run.myabort.load() == 1, c.ends) << "the run is stopped as by \"Stop\"";
    if (c.ends)
      EXPECT_TRUE(rig.fetcher.bounds().reason().contains(QLatin1String("failed 3 requests in a row")))
          << rig.fetcher.bounds().reason().toStdString();
  }
}

TEST(RunBounds, AnEndedRunSendsNothingMoreUntilTheNextRunStarts) {
  FakeServer live;
  live.route("/ok", FakeResponse::text("fine"));
  Rig rig(2);
  const QString refused = closedPortUrl();
  // With a limit of two, two refused connections end the run.
  rig.get(refused);
  rig.get(refused);
  ASSERT_EQ(rig.fetcher.bounds().end(), RunBounds::End::Unreachable);

  // The live server's zero request count shows the refusal happens before anything is sent. The
  // result's message repeats the bounds' reason.
  HttpResult r = rig.get(live.url(QStringLiteral("/ok")));
  EXPECT_EQ(r.error, FetchError::Aborted);
  EXPECT_EQ(r.message, rig.fetcher.bounds().reason());
  EXPECT_EQ(live.requestCount(), 0);

  rig.run.myabort = 0;  // what every collector does when a run starts
  r = rig.get(live.url(QStringLiteral("/ok")));
  EXPECT_TRUE(r.ok()) << r.message.toStdString();
  // Once the flag is cleared, a successful request leaves the bounds with no end and an empty
  // reason.
  EXPECT_EQ(rig.fetcher.bounds().end(), RunBounds::End::None);
  EXPECT_TRUE(rig.fetcher.bounds().reason().isEmpty());
}

TEST(RunBounds, ASlowDownLongerThanTheCapEndsTheRunAtOnceSayingWhenToTryAgain) {
  // An HTTP date two hours ahead. The C locale keeps the day and month names in English whatever
  // the machine's locale.
  const QString inTwoHours = QLocale::c().toString(QDateTime::currentDateTimeUtc().addSecs(7200),
                                                   QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
  struct Case {
    const char* name;
    FakeResponse answer;
    const char* said;
  };
  const Case cases[] = {
      {"429, an hour in seconds", slowDown(429, "3600"), "asked to slow down for 3600 s"},
      {"503, two hours as a date", slowDown(503, inTwoHours.toStdString()), "asked to slow down for 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServer server;
    server.route("/page", c.answer);
    Rig rig;
    // A cap of 60 s is far below both asks, so the run must end at once. The three-second bound on
    // elapsed time shows no wait was attempted.
    rig.hosts.network.retryAfterMaxSeconds = 60;
    QElapsedTimer clock;
    clock.start();
    const HttpResult r = rig.get(server.url(QStringLiteral("/page")));
    EXPECT_LT(clock.elapsed(), 3000) << "not waited out";
    EXPECT_EQ(r.retries, 0);
    EXPECT_EQ(server.requestCount("/page"), 1);
    EXPECT_EQ(rig.fetcher.bounds().end(), RunBounds::End::RateLimited);
    const QString why = rig.fetcher.bounds().reason();
    EXPECT_TRUE(why.contains(QLatin1String(c.said))) << why.toStdString();
    EXPECT_TRUE(why.contains(QLatin1String("the 60 s the \"RetryAfterMax\" setting allows; try again after ")))
        << why.toStdString();
  }
}

TEST(RunBounds, TheDeadlineCutsARequestAndAWaitThatWouldPassIt) {
  {
    HostileServer silent(HostileServer::Mode::Silent);
    Rig rig;
    rig.hosts.network.timeoutSeconds = 30;
    // A one-second deadline against a 30 s request timeout. The silent server never answers, so
    // only the deadline can cut the request, and the result reports a timeout.
    rig.fetcher.bounds().setDeadline(1);
    QElapsedTimer clock;
    clock.start();
    const HttpResult r = rig.get(silent.url(QStringLiteral("/x")));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(r.error, FetchError::Timeout);
    EXPECT_EQ(rig.fetcher.bounds().end(), RunBounds::End::OutOfTime);
    EXPECT_TRUE(rig.fetcher.bounds().reason().contains(QLatin1String("time limit of 1 s")));
    rig.run.myabort = 0;  // a passed deadline stays passed, even for a run started after it
    EXPECT_EQ(rig.get(silent.url(QStringLiteral("/x"))).error, FetchError::Aborted);
  }
  {
    FakeServer server;
    // The first reply asks for a 30 s wait before the good answer. That wait cannot fit in the 5 s
    // deadline, so the second reply is never fetched and the 429 is returned.
    server.routeSequence("/page", {slowDown(429, "30"), FakeResponse::text("fine")});
    Rig rig;
    rig.fetcher.bounds().setDeadline(5);
    QElapsedTimer clock;
    clock.start();
    const HttpResult r = rig.get(server.url(QStringLiteral("/page")));
    EXPECT_LT(clock.elapsed(), 3000) << "a 30 s wait cannot fit in 5 s";
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(rig.fetcher.bounds().end(), RunBounds::End::OutOfTime);
  }
}
