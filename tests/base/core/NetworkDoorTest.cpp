// Every kind of request the program makes leaves through the fetcher's network options: with a
// proxy set, a recording proxy on 127.0.0.1 sees each of them, none goes direct.
#include "collectors/FetchAhead.h"
#include "collectors/MediaDownload.h"
#include "collectors/PinLinks.h"
#include "core/AppSettings.h"
#include "core/HttpFetcher.h"
#include "core/RunState.h"
#include "keywords/OrderedFetches.h"

#include "RawHttpRecorder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>

using namespace tessaly;
using tessaly::test::RawHttpRecorder;

namespace {

// The .invalid top-level name never resolves, so a request for this root can only get an answer by
// going through the proxy.
const QString kSite = QStringLiteral("http://site.invalid");

bool proxySaw(const RawHttpRecorder& proxy, const QString& path) {
  const QByteArray line = "GET " + (kSite + path).toUtf8() + " HTTP/1.1";
  const QByteArray post = "POST " + (kSite + path).toUtf8() + " HTTP/1.1";
  for (const QList<QByteArray>& head : proxy.requests())
    if (!head.isEmpty() && (head.first() == line || head.first() == post)) return true;
  return false;
}

}  // namespace

TEST(NetworkDoor, EveryKindOfRequestGoesThroughTheConfiguredProxy) {
  // The proxy replies with a 200 carrying an empty JSON object, so each case gets a reply it can
  // read.
  RawHttpRecorder proxy(RawHttpRecorder::response(200, "{}", {"Content-Type: application/json"}));
  Hosts hosts;
  hosts.pinterest = kSite;
  hosts.network.timeoutSeconds = 5;
  // An empty path gives the recorder's bare address, which becomes the fetcher's proxy setting.
  hosts.network.proxy = proxy.url(QString());
  RunState run;
  const HttpFetcher fetcher(hosts, run);
  QTemporaryDir folder;

  struct Case {
    const char* kind;
    QString path;
    std::function<void(const QString& url)> request;
  };
  // All cases share one fetcher and one proxy, so the final count checks that no case sent more
  // than its one request.
  const std::vector<Case> cases = {
      {"the general request", QStringLiteral("/send"), [&](const QString& u) { fetcher.send(HttpRequest::get(u)); }},
      {"a form post waiting in a local loop", QStringLiteral("/post"),
       [&](const QString& u) { fetcher.sendWaiting(HttpRequest::form(u, {{QStringLiteral("kw[]"), QStringLiteral("a")}})); }},
      {"a page", QStringLiteral("/page"), [&](const QString& u) { fetcher.MyScraper(u); }},
      {"a session's request on another thread", QStringLiteral("/session"),
       [&](const QString& u) { fetcher.session().send(HttpRequest::get(u)); }},
      {"the user-agent list", QStringLiteral("/agents.json"), [&](const QString& u) { fetcher.session().getBytes(u); }},
      {"a short link", QStringLiteral("/short"), [&](const QString& u) { ResolveShortLink(u, fetcher); }},
      {"requests sent ahead in order", QStringLiteral("/ordered"),
       [&](const QString& u) {
         // The maker ignores its index, so taking request 0 fetches u.
         OrderedFetches fetches(fetcher, [u](int) { return HttpRequest::get(u); }, 1, 1);
         fetches.take(0);
       }},
      {"requests fetched ahead by key", QStringLiteral("/ahead"),
       [&](const QString& u) {
         // The maker is given the address passed to take, so key {0, 0} fetches u.
         FetchAhead ahead(fetcher, [](const QString& a) { return HttpRequest::get(a); }, 2);
         ahead.take({0, 0}, u);
       }},
      {"a media file", QStringLiteral("/video.mp4"),
       [&](const QString& u) {
         MediaDownload::fetchOne(MediaFile{u, QStringLiteral("123-video.mp4"), true}, folder.path(), fetcher.session(),
                                 nullptr, 1 << 20, 1 << 20);
       }},
      {"a detail worker and its thumbnail", QStringLiteral("/detail"),
       [&](const QString& u) {
         QObject context;
         bool back = false;
         // The answer arrives through a callback on the event loop. The loop below spins until it
         // fires or ten seconds pass. The last function gives the thumbnail address, which must
         // also go through the proxy.
         fetcher.ThreadScrape(
             &context, u, QStringLiteral("cType:PINS|"), 1, {}, [&back](ThreadAnswer&) { back = true; },
             [](const QString&) { return kSite + QStringLiteral("/thumb.jpg"); });
         QElapsedTimer clock;
         clock.start();
         while (!back && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
         // Waiting for the workers lets the thumbnail fetch end before the proxy's log is read.
         HttpFetcher::waitForWorkers();
       }},
  };
  for (const Case& c : cases) {
    c.request(kSite + c.path);
    EXPECT_TRUE(proxySaw(proxy, c.path)) << c.kind;
  }
  EXPECT_TRUE(proxySaw(proxy, QStringLiteral("/thumb.jpg"))) << "the thumbnail";
  // One request per case plus the thumbnail: ten cases give eleven. A retry or a duplicate breaks
  // the equality.
  EXPECT_EQ(proxy.requests().size(), qsizetype(cases.size()) + 1);
}
