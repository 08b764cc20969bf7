#include "core/HttpFetcher.h"

#include "core/UserAgents.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThreadPool>

#include <curl/curl.h>

#include <memory>
#include <thread>

namespace tessaly {

const QString HttpFetcher::googleRoot = QStringLiteral("https://www.google.com/");
const QString HttpFetcher::youtubeRoot = QStringLiteral("https://www.youtube.com/");

namespace {

const QByteArray kPinterestUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/130.0.0.0 Safari/537.36";
const QByteArray kFirefoxUserAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:80.0) Gecko/20100101 Firefox/80.0";
const QByteArray kJsonAccept = "application/json, text/javascript, */*, q=0.01";
const QByteArray kPageAcceptFetcher =
    "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8,application/"
    "signed-exchange;v=b3";
const QByteArray kPageAcceptWorker =
    "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,image/apng,*/*;q=0.8";
const QByteArray kLanguage = "en-US,en;q=0.9";

using HeaderLines = QList<QPair<QByteArray, QByteArray>>;

QByteArray line(const QByteArray& name, const QByteArray& value) { return name + ": " + value; }

QString normalisedRoot(const QString& root) {
  QString r = root.trimmed();
  while (r.endsWith(QLatin1Char('/'))) r.chop(1);
  return r;
}

void ensureCurlGlobal() {
  // curl_global_init is not safe to race; a function-local static runs it exactly once.
  static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)initialised;
}

size_t appendBody(char* data, size_t size, size_t count, void* target) {
  static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
  return size * count;
}

// The address goes out as built; only bytes libcurl's parser refuses (blanks, controls) and
// non-ASCII are escaped, since they cannot travel in a request line at all.
QByteArray wireUrl(const QString& url) {
  const QByteArray utf8 = url.trimmed().toUtf8();
  QByteArray out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7F) {
      out += '%';
      out += QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
    } else {
      out += c;
    }
  }
  return out;
}

struct Transfer {
  QByteArray url;
  QList<QByteArray> headers;
  bool compressed = false;
};

HttpResponse perform(const Transfer& t) {
  ensureCurlGlobal();
  HttpResponse r;
  CURL* h = curl_easy_init();
  if (!h) {
    r.error = QStringLiteral("could not create an HTTP client");
    return r;
  }
  curl_slist* headerList = nullptr;
  for (const QByteArray& l : t.headers) headerList = curl_slist_append(headerList, l.constData());
  char errorText[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(h, CURLOPT_URL, t.url.constData());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList);
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, HttpFetcher::maxRedirects);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // A fresh handle per request with the cookie engine on: cookies live for this request's redirects only.
  curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
  // SSL 2.0/3.0 and TLS 1.0/1.1 are broken; accept TLS 1.2 and up, with certificates verified.
  curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (t.compressed) curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  // Worker threads: libcurl must not use signals for its DNS time-outs.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &appendBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &r.body);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);

  const CURLcode code = curl_easy_perform(h);
  r.transportOk = code == CURLE_OK;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r.status);
  char* contentType = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
    r.contentType = QByteArray(contentType);
  if (!r.transportOk)
    r.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));

  curl_easy_cleanup(h);  // also closes the connection
  curl_slist_free_all(headerList);
  return r;
}

bool succeeded(const HttpResponse& r) { return r.transportOk && r.status > 0 && r.status < 400; }

}  // namespace

HttpFetcher::HttpFetcher(const Hosts& hosts, RunState& run) : hosts_(hosts), run_(run) {}

QList<QByteArray> HttpFetcher::scraperHeaders(const QString& curl, const QString& pinterestRoot,
                                              const QString& userAgent) {
  const QString lower = curl.toLower();
  QByteArray ua = userAgent.toUtf8();
  QByteArray accept, language, connection, cacheControl, referer;
  HeaderLines added;

  auto setCommon = [&] {
    language = kLanguage;
    connection = "keep-alive";
    cacheControl = "max-age=0";
  };
  // Later rows overwrite what earlier rows set, so "googleapis" addresses end with the Firefox
  // agent and otherwise the Google headers.
  if (lower.contains(QLatin1String("pinterest"))) {
    ua = kPinterestUserAgent;
    accept = kJsonAccept;
    setCommon();
    referer = (normalisedRoot(pinterestRoot) + QLatin1Char('/')).toUtf8();
    added = {{"sec-fetch-dest", "document"},
             {"sec-fetch-mode", "cors"},
             {"Sec-Fetch-Site", "same-origin"},
             {"X-Pinterest-AppState", "background"},
             {"x-pinterest-appstate", "active"},
             {"x-requested-with", "XMLHttpRequest"},
             {"x-pinterest-pws-handler", "www/[username]/[slug].js"}};
  }
  if (lower.contains(QLatin1String("googleapis"))) {
    ua = kFirefoxUserAgent;
    setCommon();
  }
  const HeaderLines googleAdded = {{"sec-fetch-mode", "navigate"},
                                   {"Sec-Fetch-Site", "same-origin"},
                                   {"sec-fetch-mode", "?1"},
                                   {"upgrade-insecure-requests", "1"}};
  if (lower.contains(QLatin1String("google"))) {
    accept = kPageAcceptFetcher;
    setCommon();
    referer = googleRoot.toUtf8();
    added = googleAdded;
  }
  if (lower.contains(QLatin1String("youtube"))) {
    accept = kPageAcceptFetcher;
    setCommon();
    referer = youtubeRoot.toUtf8();
    added = googleAdded;
  }

  QList<QByteArray> lines{line("User-Agent", ua)};
  if (!accept.isEmpty()) lines << line("Accept", accept);
  if (!language.isEmpty()) lines << line("Accept-Language", language);
  if (!connection.isEmpty()) lines << line("Connection", connection);
  if (!cacheControl.isEmpty()) lines << line("Cache-Control", cacheControl);
  if (!referer.isEmpty()) lines << line("Referer", referer);
  for (const auto& [name, value] : added) lines << line(name, value);
  return lines;
}

QList<QByteArray> HttpFetcher::workerHeaders(const QString& pinterestRoot, const QString& userAgent) {
  const QByteArray origin = normalisedRoot(pinterestRoot).toUtf8();
  return {line("User-Agent", userAgent.toUtf8()),
          line("Accept", kPageAcceptWorker),
          line("Accept-Language", kLanguage),
          line("Referer", origin + '/'),
          line("origin", origin),
          line("sec-fetch-dest", "document"),
          line("sec-fetch-mode", "cors"),
          line("Sec-Fetch-Site", "same-origin"),
          line("X-Pinterest-AppState", "background"),
          line("x-pinterest-appstate", "active"),
          line("x-requested-with", "XMLHttpRequest"),
          line("x-pinterest-pws-handler", "www/[username]/[slug].js"),
          line("priority", "u=1, i"),
          line("sec-ch-ua", "\"Not A(Brand\";v=\"8\", \"Chromium\";v=\"132\", \"Brave\";v=\"132\""),
          line("sec-ch-ua-mobile", "?0"),
          line("sec-gpc", "1")};
}

QString HttpFetcher::decodeBody(const QByteArray& body, const QByteArray& contentType) {
  static const QRegularExpression charsetRe(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = charsetRe.match(QString::fromLatin1(contentType));
  if (m.hasMatch()) {
    QStringDecoder decoder(m.captured(1).toLatin1().constData());
    if (decoder.isValid()) return decoder.decode(body);
  }
  return QString::fromUtf8(body);
}

QByteArray HttpFetcher::fetchBytes(const QString& url, long* httpStatus) {
  const HttpResponse r = perform({wireUrl(url), {line("User-Agent", UserAgents::random().toUtf8())}, false});
  if (httpStatus) *httpStatus = r.status;
  return succeeded(r) ? r.body : QByteArray();
}

QString HttpFetcher::MyScraper(const QString& curl) const {
  const Transfer transfer{wireUrl(curl), scraperHeaders(curl, hosts_.pinterest, UserAgents::random()), true};
  HttpResponse r;
  if (!QCoreApplication::instance()) {
    r = perform(transfer);  // nothing to keep live without an application
  } else {
    QEventLoop loop;
    std::thread worker([&] {
      r = perform(transfer);
      QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
  }
  if (r.transportOk && r.status == 404) {
    run_.myabort = 1;
    return QStringLiteral("NOTFOUND");
  }
  if (!succeeded(r)) return {};
  return decodeBody(r.body, r.contentType);
}

void HttpFetcher::ThreadScrape(QObject* context, const QString& curl, const QString& pData, int row,
                               ThreadAnswerHandler onFailure, ThreadAnswerHandler onComplete,
                               ExtraUrlPicker extraUrl) const {
  const QString root = hosts_.pinterest;
  workerPool().start([=] {
    auto answer = std::make_shared<ThreadAnswer>();
    answer->pData = pData;
    answer->row = row;
    answer->url = curl;
    const HttpResponse r = perform({wireUrl(curl), workerHeaders(root, UserAgents::random()), false});
    answer->httpStatus = r.status;
    answer->ok = succeeded(r);
    if (answer->ok) {
      answer->body = decodeBody(r.body, r.contentType);
      if (extraUrl) {
        answer->extraUrl = extraUrl(answer->body);
        if (!answer->extraUrl.isEmpty()) {
          answer->extraBytes = fetchBytes(answer->extraUrl);
          answer->extraOk = !answer->extraBytes.isEmpty();
        }
      }
    }
    // One queued call keeps the two hand-backs in order and adjacent.
    QMetaObject::invokeMethod(
        context,
        [answer, onFailure, onComplete] {
          if (!answer->ok && onFailure) onFailure(*answer);
          if (onComplete) onComplete(*answer);
        },
        Qt::QueuedConnection);
  });
}

QThreadPool& HttpFetcher::workerPool() {
  static QThreadPool pool;
  static const bool sized = [] {
    pool.setMaxThreadCount(15);
    return true;
  }();
  (void)sized;
  return pool;
}

void HttpFetcher::waitForWorkers() { workerPool().waitForDone(); }

}  // namespace tessaly
