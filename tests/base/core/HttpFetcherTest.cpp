/*
 * Runs HttpFetcher against local test servers to pin down what goes on the wire and what comes
 * back. RawHttpRecorder captures the exact request header lines. FakeServer maps paths to canned
 * answers, redirects and added latency, and counts requests and concurrency. The blocking
 * MyScraper is checked for header profiles, status-to-text mapping, redirects, escaping, charset
 * decoding, inflation and keeping the caller's events running. ThreadScrape is checked for answers
 * handed back on the main thread, failure-before-completion order, an optional extra binary fetch
 * and at most fifteen parallel workers. Each fixture builds its fetcher over its own Hosts and
 * RunState and waits for workers before tearing down.
 */
#include "core/HttpFetcher.h"
#include "core/UserAgents.h"

#include "FakeServer.h"
#include "RawHttpRecorder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <zlib.h>

#include <functional>
#include <optional>

using namespace tessaly;
using tessaly::test::FakeResponse;
using tessaly::test::FakeServer;
using tessaly::test::RawHttpRecorder;

namespace {

// zlib with windowBits 31 writes a gzip stream, 15 a zlib ("deflate") stream.
QByteArray compress(const QByteArray& data, int windowBits) {
  // Zero-initialising the stream leaves zalloc, zfree and opaque null, so zlib uses its default
  // allocator.
  z_stream zs{};
  deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the largest possible output for this input and these settings, so one
  // deflate call with Z_FINISH always has room to finish the stream.
  QByteArray out(int(deflateBound(&zs, uLong(data.size()))), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  zs.avail_in = uInt(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = uInt(out.size());
  deflate(&zs, Z_FINISH);
  // The buffer was sized for the worst case, so it is cut back to the bytes actually written.
  out.resize(qsizetype(zs.total_out));
  deflateEnd(&zs);
  return out;
}

// Pumps the event loop in slices of up to 20 ms so that queued callbacks from worker threads can
// run on this thread. The 1 ms sleep keeps the loop from spinning. The final call to done() means
// a condition met on the last pass still counts after the timeout.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
  return done();
}

// Adjacent string literals in one entry join into one header line, so a long header stays a single
// element.
QList<QByteArray> bytesList(std::initializer_list<const char*> lines) {
  QList<QByteArray> out;
  for (const char* l : lines) out << QByteArray(l);
  return out;
}

class HttpFetcherTest : public ::testing::Test {
protected:
  // The Pinterest host is a .test address, so the Referer and origin lines expected below carry
  // it.
  HttpFetcherTest() { hosts.pinterest = QStringLiteral("https://www.pinterest.test"); }
  // The destructor body runs before the members are destroyed, so waiting here keeps any worker
  // from outliving the hosts, run state and fetcher it uses.
  ~HttpFetcherTest() override { HttpFetcher::waitForWorkers(); }

  Hosts hosts;
  RunState run;
  // Declared after hosts and run, so both are constructed before the fetcher that takes them.
  HttpFetcher fetcher{hosts, run};
};

}  // namespace

TEST_F(HttpFetcherTest, ScraperProfilesSendTheirHeaderLinesExactly) {
  // After the request line and Host; "User-Agent: *" stands for any entry of the desktop list.
  const QList<QByteArray> googleHead = bytesList({
      "Accept-Encoding: gzip, deflate",
      "User-Agent: *",
      "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8,"
      "application/signed-exchange;v=b3",
      "Accept-Language: en-US,en;q=0.9",
      "Connection: keep-alive",
      "Cache-Control: max-age=0",
  });
  // These lines come after each Google-style profile's Referer, in this order.
  const QList<QByteArray> googleAdded = bytesList({
      "sec-fetch-mode: navigate",
      "Sec-Fetch-Site: same-origin",
      "sec-fetch-mode: ?1",
      "upgrade-insecure-requests: 1",
  });
  QList<QByteArray> googleapisHead = googleHead;
  // Index 1 is the agent line, so the googleapis profile differs from the Google one only by this
  // fixed agent in place of a random one.
  googleapisHead[1] = "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:80.0) Gecko/20100101 Firefox/80.0";
  struct Case {
    const char* path;
    QList<QByteArray> lines;
  };
  const Case cases[] = {
      {"/resource/pinterest/BaseSearchResource/get/?data=1",
       bytesList({"Accept-Encoding: gzip, deflate",
                  "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                  "Chrome/130.0.0.0 Safari/537.36",
                  "Accept: application/json, text/javascript, */*, q=0.01", "Accept-Language: en-US,en;q=0.9",
                  "Connection: keep-alive", "Cache-Control: max-age=0", "Referer: https://www.pinterest.test/",
                  "sec-fetch-dest: document", "sec-fetch-mode: cors", "Sec-Fetch-Site: same-origin",
                  "X-Pinterest-AppState: background", "x-pinterest-appstate: active",
                  "x-requested-with: XMLHttpRequest", "x-pinterest-pws-handler: www/[username]/[slug].js"})},
      {"/complete/GOOGLE/search?q=x", googleHead + bytesList({"Referer: https://www.google.com/"}) + googleAdded},
      {"/googleapis/suggest", googleapisHead + bytesList({"Referer: https://www.google.com/"}) + googleAdded},
      {"/youtube/results", googleHead + bytesList({"Referer: https://www.youtube.com/"}) + googleAdded},
      // Other hosts: the random agent and the client's own defaults.
      {"/plain/page", bytesList({"Accept: */*", "Accept-Encoding: gzip, deflate", "User-Agent: *"})},
  };
  // Each case gets a fresh recorder that answers 200 "fine", so lastRequestLines holds only that
  // case's request.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    RawHttpRecorder recorder(RawHttpRecorder::response(200, "fine", {"Content-Type: text/plain"}));
    EXPECT_EQ(fetcher.MyScraper(recorder.url(QString::fromLatin1(c.path))), QStringLiteral("fine"));
    QList<QByteArray> head = recorder.lastRequestLines();
    ASSERT_GE(head.size(), 2);
    // The request line must carry the path exactly as given.
    EXPECT_EQ(head.at(0), "GET " + QByteArray(c.path) + " HTTP/1.1");
    // Host names the loopback address and the recorder's own port.
    EXPECT_EQ(head.at(1), "Host: 127.0.0.1:" + QByteArray::number(recorder.port()));
    // Dropping the request line and Host lines the indexes up with c.lines.
    head = head.mid(2);
    // The random agent can't be compared literally. The line at the placeholder's index is checked
    // against the list and then overwritten with the placeholder, so the whole list still compares
    // exactly. The offset 12 skips "User-Agent: ".
    const qsizetype anyAgent = c.lines.indexOf("User-Agent: *");
    if (anyAgent >= 0 && anyAgent < head.size()) {
      EXPECT_TRUE(UserAgents::list().contains(QString::fromUtf8(head.at(anyAgent).mid(12))))
          << head.at(anyAgent).constData();
      head[anyAgent] = "User-Agent: *";
    }
    // A whole-list comparison, so any extra, missing or reordered header fails the case.
    EXPECT_EQ(head, c.lines);
  }
}

TEST_F(HttpFetcherTest, WorkerSendsItsProfileUncompressedAndHandsBackOnTheMainThread) {
  RawHttpRecorder recorder(RawHttpRecorder::response(200, "{\"ok\":1}", {"Content-Type: application/json"}));
  QObject context;
  std::optional<ThreadAnswer> got;
  QThread* calledOn = nullptr;
  bool failed = false;
  // Arguments: context object, address, pData text, row number, failure callback, completion
  // callback.
  fetcher.ThreadScrape(
      &context, recorder.url(QStringLiteral("/resource/PinResource/get/?x=1")), QStringLiteral("cType:PINS|"), 17,
      [&](ThreadAnswer&) { failed = true; },
      [&](ThreadAnswer& a) {
        // Recorded so the test can prove the completion ran on the application thread and not the
        // worker.
        calledOn = QThread::currentThread();
        got = a;
      });
  // waitUntil pumps events, which lets the queued completion reach this thread.
  ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
  EXPECT_FALSE(failed);
  EXPECT_EQ(calledOn, QCoreApplication::instance()->thread());
  EXPECT_TRUE(got->ok);
  EXPECT_TRUE(got->success);
  EXPECT_EQ(got->httpStatus, 200);
  // The row and pData passed in come back unchanged in the answer.
  EXPECT_EQ(got->row, 17);
  EXPECT_EQ(got->pData, QStringLiteral("cType:PINS|"));
  EXPECT_EQ(got->body, QStringLiteral("{\"ok\":1}"));

  const QList<QByteArray> head = recorder.lastRequestLines();
  ASSERT_GE(head.size(), 3);
  EXPECT_EQ(head.at(0), "GET /resource/PinResource/get/?x=1 HTTP/1.1");
  // On this path the agent sits directly after Host at index 2 and is drawn from the desktop list.
  ASSERT_TRUE(head.at(2).startsWith("User-Agent: "));
  EXPECT_TRUE(UserAgents::list().contains(QString::fromUtf8(head.at(2).mid(12))));
  // The exact list from index 3 has no Accept-Encoding line, so this profile never asks for a
  // compressed body.
  EXPECT_EQ(head.mid(3), bytesList({
                             "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,"
                             "image/apng,*/*;q=0.8",
                             "Accept-Language: en-US,en;q=0.9",
                             "Referer: https://www.pinterest.test/",
                             "origin: https://www.pinterest.test",
                             "sec-fetch-dest: document",
                             "sec-fetch-mode: cors",
                             "Sec-Fetch-Site: same-origin",
                             "X-Pinterest-AppState: background",
                             "x-pinterest-appstate: active",
                             "x-requested-with: XMLHttpRequest",
                             "x-pinterest-pws-handler: www/[username]/[slug].js",
                             "priority: u=1, i",
                             "sec-ch-ua: \"Not A(Brand\";v=\"8\", \"Chromium\";v=\"132\", \"Brave\";v=\"132\"",
                             "sec-ch-ua-mobile: ?0",
                             "sec-gpc: 1",
                         }));
}

TEST_F(HttpFetcherTest, ScraperTurnsAnswersIntoResultTexts) {
  FakeServer server;
  server.route("/ok", FakeResponse::text("{\"a\":1}", "application/json"));
  server.route("/missing", FakeResponse::withStatus(404, "gone"));
  server.route("/broken", FakeResponse::withStatus(500, "oops"));
  server.route("/forbidden", FakeResponse::withStatus(403, "no"));
  // Three chained redirects with statuses 301, 302 and 307 end at /ok, so all three kinds are
  // followed.
  server.route("/r1", FakeResponse::redirect("/r2", 301));
  server.route("/r2", FakeResponse::redirect("/r3", 302));
  server.route("/r3", FakeResponse::redirect("/ok", 307));
  server.route("/redirect-to-404", FakeResponse::redirect("/missing"));
  server.route("/loop", FakeResponse::redirect("/loop"));
  server.route("/latin1", FakeResponse::text("caf\xe9 cr\xe8me", "text/html; charset=iso-8859-1"));
  server.route("/utf8-default", FakeResponse::text("caf\xc3\xa9", "text/html"));

  struct Case {
    const char* path;
    QString result;
    int abort;
  };
  // A 404 gives "NOTFOUND" and raises the abort flag to 1, also when reached through a redirect. A
  // 500, a 403 or a redirect loop gives empty text and leaves the flag at 0.
  const Case cases[] = {
      {"/ok", QStringLiteral("{\"a\":1}"), 0},
      {"/missing", QStringLiteral("NOTFOUND"), 1},
      {"/broken", QString(), 0},
      {"/forbidden", QString(), 0},
      {"/r1", QStringLiteral("{\"a\":1}"), 0},
      {"/redirect-to-404", QStringLiteral("NOTFOUND"), 1},
      {"/loop", QString(), 0},  // gives up after the redirect limit
      {"/latin1", QStringLiteral("caf\u00e9 cr\u00e8me"), 0},
      {"/utf8-default", QStringLiteral("caf\u00e9"), 0},
  };
  for (const Case& c : cases) {
    // The flag lives on the shared RunState and is never cleared by the fetcher here, so each case
    // starts from 0.
    run.myabort = 0;
    EXPECT_EQ(fetcher.MyScraper(server.url(QString::fromLatin1(c.path))), c.result) << c.path;
    EXPECT_EQ(run.myabort.load(), c.abort) << c.path;
  }
  // The first request plus one for each redirect followed up to the limit.
  EXPECT_EQ(server.requestCount("/loop"), int(HttpFetcher::maxRedirects) + 1);
}

TEST_F(HttpFetcherTest, ScraperSendsTheAddressAsBuiltWithBlanksEscaped) {
  FakeServer server;
  // The route echoes the decoded data parameter, so the reply shows what the server received.
  server.route("/search", [](const test::FakeRequest& r) { return FakeResponse::text(r.param("data")); });
  const QString json = QStringLiteral("{\"query\":\"red dress\",\"bookmarks\":[\"\"]}");
  // The JSON goes into the address raw, with a space, quotes and brackets. It only echoes back
  // equal if the blank was escaped on the wire and decoded by the server.
  EXPECT_EQ(fetcher.MyScraper(server.url(QStringLiteral("/search?data=") + json)), json);
}

TEST_F(HttpFetcherTest, ScraperInflatesCompressedBodies) {
  // Fifty repeats give text that compresses well, and the umlauts check that the inflated bytes
  // are then decoded as UTF-8.
  const QByteArray plain = QStringLiteral("{\"title\":\"Gr\u00fcne \u00c4pfel\"} ").repeated(50).toUtf8();
  struct Case {
    const char* encoding;
    int windowBits;
  };
  for (const Case& c : {Case{"gzip", 31}, Case{"deflate", 15}}) {
    SCOPED_TRACE(c.encoding);
    const QByteArray packed = compress(plain, c.windowBits);
    // Shows the body really is compressed, so an equal result below proves the fetcher inflated
    // it.
    ASSERT_LT(packed.size(), plain.size() / 4);
    RawHttpRecorder recorder(RawHttpRecorder::response(
        200, packed, {"Content-Type: application/json; charset=utf-8", "Content-Encoding: " + QByteArray(c.encoding)}));
    EXPECT_EQ(fetcher.MyScraper(recorder.url(QStringLiteral("/x"))), QString::fromUtf8(plain));
  }
}

TEST_F(HttpFetcherTest, ScraperKeepsTheCallingThreadsEventsFlowing) {
  FakeServer server;
  server.route("/slow", FakeResponse::text("done"));
  // Each answer is held back 300 ms, so the call blocks long enough for queued events to be due.
  server.setLatency(300);
  bool timerRan = false;
  // The zero-delay timer is queued before the blocking call and nothing else processes events in
  // between. It can only fire if MyScraper runs the caller's event loop while it waits.
  QTimer::singleShot(0, QCoreApplication::instance(), [&] { timerRan = true; });
  EXPECT_EQ(fetcher.MyScraper(server.url(QStringLiteral("/slow"))), QStringLiteral("done"));
  EXPECT_TRUE(timerRan);
}

TEST_F(HttpFetcherTest, RefusedConnectionGivesEmptyTextEverywhere) {
  QString deadUrl;
  {
    FakeServer gone;
    deadUrl = gone.url(QStringLiteral("/x"));
  }
  EXPECT_EQ(fetcher.MyScraper(deadUrl), QString());
  // Unlike a 404, a refused connection leaves the abort flag untouched.
  EXPECT_EQ(run.myabort.load(), 0);

  QObject context;
  QStringList calls;
  std::optional<ThreadAnswer> got;
  fetcher.ThreadScrape(
      &context, deadUrl, QStringLiteral("cType:BOARDS|"), 3, [&](ThreadAnswer&) { calls << QStringLiteral("failure"); },
      [&](ThreadAnswer& a) {
        calls << QStringLiteral("complete");
        got = a;
      });
  ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
  // Both callbacks run, the failure first, even though no HTTP answer arrived.
  EXPECT_EQ(calls, (QStringList{QStringLiteral("failure"), QStringLiteral("complete")}));
  EXPECT_FALSE(got->ok);
  // Status 0 marks that no HTTP status was received.
  EXPECT_EQ(got->httpStatus, 0);
  EXPECT_TRUE(got->body.isEmpty());
}

TEST_F(HttpFetcherTest, WorkerFailureRunsFirstAndCanStopTheCompletion) {
  FakeServer server;
  server.route("/gone", FakeResponse::withStatus(404, "gone"));
  QObject context;
  QStringList calls;
  std::optional<ThreadAnswer> got;
  QThread* mainThread = QCoreApplication::instance()->thread();
  fetcher.ThreadScrape(
      &context, server.url(QStringLiteral("/gone")), QStringLiteral("cType:PINS|"), 4,
      [&](ThreadAnswer& a) {
        EXPECT_EQ(QThread::currentThread(), mainThread);
        calls << QStringLiteral("failure");
        // The completion below then sees success as false, so a change made in the failure
        // callback carries into the answer it gets.
        a.success = false;
      },
      [&](ThreadAnswer& a) {
        EXPECT_EQ(QThread::currentThread(), mainThread);
        calls << QStringLiteral("complete");
        got = a;
      });
  ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
  EXPECT_EQ(calls, (QStringList{QStringLiteral("failure"), QStringLiteral("complete")}));
  EXPECT_FALSE(got->success);
  EXPECT_FALSE(got->ok);
  EXPECT_EQ(got->httpStatus, 404);
  // The worker hands back an empty body on 404, where the blocking fetcher returns "NOTFOUND".
  EXPECT_TRUE(got->body.isEmpty());
  EXPECT_EQ(run.myabort.load(), 0);  // only the blocking fetcher raises the flag
}

TEST_F(HttpFetcherTest, WorkerFetchesTheExtraBinaryItNames) {
  FakeServer server;
  // A 3×2 PNG encoded in memory gives real image bytes to serve.
  QImage img(3, 2, QImage::Format_RGB32);
  img.fill(Qt::blue);
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  const std::string png(encoded.constData(), size_t(encoded.size()));
  server.route("/pin", FakeResponse::text("{\"image\":\"/thumb.png\"}", "application/json"));
  FakeResponse picture;
  picture.body = png;
  picture.contentType = "image/png";
  server.route("/thumb.png", picture);

  QObject context;
  std::optional<ThreadAnswer> got;
  QThread* pickerThread = nullptr;
  // The failure callback is left empty. The last argument picks an extra address from the body,
  // and an empty result means no extra fetch.
  fetcher.ThreadScrape(
      &context, server.url(QStringLiteral("/pin")), QStringLiteral("cType:PINS|"), 1, {},
      [&](ThreadAnswer& a) { got = a; },
      [&](const QString& body) {
        pickerThread = QThread::currentThread();
        return body.contains(QLatin1String("thumb.png")) ? server.url(QStringLiteral("/thumb.png")) : QString();
      });
  ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
  // The picker runs on the worker thread, not on the main thread.
  EXPECT_NE(pickerThread, QCoreApplication::instance()->thread());
  EXPECT_TRUE(got->extraOk);
  EXPECT_EQ(got->extraUrl, server.url(QStringLiteral("/thumb.png")));
  // The extra bytes arrive unchanged.
  EXPECT_EQ(got->extraBytes, QByteArray(png.data(), qsizetype(png.size())));

  // The same bytes called text, or a picture's header alone, are no picture.
  FakeResponse asText = picture;
  asText.contentType = "text/plain";
  server.route("/thumb-text.png", asText);
  FakeResponse cut = picture;
  // The first 30 bytes hold only the PNG signature and header chunk, with no image data.
  cut.body = png.substr(0, 30);
  server.route("/thumb-cut.png", cut);
  for (const char* path : {"/thumb-text.png", "/thumb-cut.png"}) {
    // Cleared so the wait below sees this round's answer, not the last one.
    got.reset();
    fetcher.ThreadScrape(
        &context, server.url(QStringLiteral("/pin")), QStringLiteral("cType:PINS|"), 1, {},
        [&](ThreadAnswer& a) { got = a; }, [&](const QString&) { return server.url(QLatin1String(path)); });
    ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->extraOk) << path;
    EXPECT_TRUE(got->extraBytes.isEmpty()) << path;
  }
}

TEST_F(HttpFetcherTest, WorkersRunSideBySideUpToFifteen) {
  FakeServer server;
  server.route("/detail", FakeResponse::text("{}", "application/json"));
  // The 300 ms latency keeps requests in flight long enough to overlap.
  server.setLatency(300);
  QObject context;
  int completed = 0;
  for (int row = 1; row <= 20; ++row)
    fetcher.ThreadScrape(&context, server.url(QStringLiteral("/detail")), QStringLiteral("cType:USERS|"), row, {},
                         [&](ThreadAnswer& a) { completed += a.ok ? 1 : 0; });
  ASSERT_TRUE(waitUntil([&] { return completed == 20; }, 20000));
  // At least two requests ran at once, and never more than 15.
  EXPECT_GT(server.maxConcurrent(), 1);
  EXPECT_LE(server.maxConcurrent(), 15);
}

TEST(HttpFetcherDecodeTest, BodyIsDecodedByTheDeclaredCharset) {
  struct Case {
    QByteArray contentType;
    QByteArray body;
    QString text;
  };
  const Case cases[] = {
      {"text/html; charset=ISO-8859-1", "na\xefve", QStringLiteral("na\u00efve")},
      {"text/html;charset=\"iso-8859-1\"", "na\xefve", QStringLiteral("na\u00efve")},
      {"application/json; charset=utf-8", "na\xc3\xafve", QStringLiteral("na\u00efve")},
      {"application/json", "na\xc3\xafve", QStringLiteral("na\u00efve")},
      {"text/plain; charset=no-such-charset", "na\xc3\xafve", QStringLiteral("na\u00efve")},
      {"", "\xef\xbb\xbfplain", QStringLiteral("plain")},
  };
  // The charset is matched case-insensitively and may be quoted. Without a charset, or with an
  // unknown one, bytes decode as UTF-8. A leading UTF-8 byte order mark is dropped.
  for (const Case& c : cases) EXPECT_EQ(HttpFetcher::decodeBody(c.body, c.contentType), c.text) << c.contentType.constData();
}
