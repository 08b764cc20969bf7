#include "core/HttpFetcher.h"

#include "core/ByteBudget.h"
#include "core/CookieJar.h"
#include "core/ParsedAnswer.h"
#include "core/UserAgents.h"

#include <QCoreApplication>
#include <QImage>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocale>
#include <QObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QThreadPool>
#include <QTimeZone>
#include <QUrl>

#include <curl/curl.h>

#include <chrono>
#include <limits>
#include <memory>
#include <thread>

namespace tessaly {

const QString HttpFetcher::googleRoot = QStringLiteral("https://www.google.com/");
const QString HttpFetcher::youtubeRoot = QStringLiteral("https://www.youtube.com/");

namespace {

// "image/png", "Image/JPEG; charset=…": the type part names an image.
bool isImageContentType(const QByteArray& contentType) {
  return contentType.trimmed().toLower().startsWith("image/");
}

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

bool isRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QString capText(qint64 bytes) { return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" MB"); }

// What the callbacks of one transfer share with the loop that runs it.
struct Sink {
  CURL* handle = nullptr;
  QByteArray* body = nullptr;
  QSaveFile* file = nullptr;
  bool followRedirects = true;
  qint64 cap = 0;
  qint64 received = 0;  // decoded bytes of the current answer
  bool tooLarge = false;
  bool fileFailed = false;
  const std::atomic<int>* abortFlag = nullptr;
  bool abortArmed = false;
  int abortGraceMs = 0;
  QElapsedTimer abortSeen;  // started when the callback first saw the flag raised
  QByteArray statusLine;
  QByteArray retryAfter;

  // Pace: the whole request's clock, less the time spent waiting for memory.
  QElapsedTimer clock;
  qint64 waitedMs = 0;
  qint64 totalMs = 0;   // the longest the request may take
  qint64 windowMs = 0;  // the time-out: how long the floor's quota may take to arrive
  qint64 quota = 0;     // bytes the floor asks for within one window
  qint64 markMs = 0;    // when the current window began
  curl_off_t markBytes = 0;
  bool stalled = false;
  bool overTotal = false;

  // Memory: an answer past `budgetFree` takes its whole cost from the budget first.
  std::shared_ptr<ByteBudget> budget;
  qint64 budgetFree = 0;
  std::function<qint64(qint64)> budgetCost;
  bool compressed = false;
  std::shared_ptr<void> budgetHold;
  bool stoppedWaiting = false;

  qint64 activeMs() const { return clock.elapsed() - waitedMs; }
  bool abortRaised() const { return abortArmed && abortFlag->load() == 1; }
};

// Before a budgeted answer grows past what it may hold freely, it waits for room for all of it.
bool reserveBudget(Sink* sink, qint64 incoming) {
  if (!sink->budget || sink->budgetHold) return true;
  curl_off_t declared = -1;
  if (!sink->compressed) curl_easy_getinfo(sink->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
  const qint64 size = declared >= 0 ? qMin<qint64>(declared, sink->cap) : -1;
  const bool large = size >= 0 ? size > sink->budgetFree : sink->received + incoming > sink->budgetFree;
  if (!large) return true;
  const qint64 basis = size >= 0 ? size : sink->cap;
  const qint64 cost = sink->budgetCost ? sink->budgetCost(basis) : basis;
  QElapsedTimer waiting;
  waiting.start();
  sink->budgetHold = ByteBudget::hold(sink->budget, cost, [sink] { return sink->abortRaised(); });
  sink->waitedMs += waiting.elapsed();
  if (!sink->budgetHold) {
    sink->stoppedWaiting = true;
    return false;
  }
  return true;
}

size_t writeBody(char* data, size_t size, size_t count, void* target) {
  auto* sink = static_cast<Sink*>(target);
  const size_t n = size * count;
  long status = 0;
  curl_easy_getinfo(sink->handle, CURLINFO_RESPONSE_CODE, &status);
  // The body of a redirect we are about to follow is nobody's business.
  if (sink->followRedirects && isRedirect(status)) return n;
  if (sink->received + qint64(n) > sink->cap) {
    sink->tooLarge = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  if (!reserveBudget(sink, qint64(n))) return 0;
  sink->received += qint64(n);
  if (sink->file) {
    if (sink->file->write(data, qint64(n)) != qint64(n)) {
      sink->fileFailed = true;
      return 0;
    }
  } else {
    // A declared length is taken at its word (within the cap): one allocation instead of a chain
    // of doublings whose leftovers a worker thread's heap would keep.
    if (sink->body->isEmpty()) {
      curl_off_t declared = -1;
      if (!sink->compressed) curl_easy_getinfo(sink->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
      if (declared > 0) sink->body->reserve(qsizetype(qMin<qint64>(declared, sink->cap)));
    }
    // Grow by doubling but never past the cap, so an answer at the cap costs the cap, not twice it.
    const qsizetype needed = sink->body->size() + qsizetype(n);
    if (needed > sink->body->capacity())
      sink->body->reserve(qsizetype(qMin<qint64>(sink->cap, qMax<qint64>(needed, 2 * sink->body->capacity()))));
    sink->body->append(data, qsizetype(n));
  }
  return n;
}

size_t readHeader(char* data, size_t size, size_t count, void* target) {
  auto* sink = static_cast<Sink*>(target);
  const QByteArray header = QByteArray(data, qsizetype(size * count)).trimmed();
  if (header.startsWith("HTTP/")) {
    // A new answer (after a redirect or a 100 Continue): forget what the last one said.
    sink->statusLine = header;
    sink->retryAfter.clear();
  } else if (header.toLower().startsWith("retry-after:")) {
    sink->retryAfter = header.mid(12).trimmed();
  }
  return size * count;
}

// The floor is checked here rather than by libcurl's own low-speed limit, so that time spent
// waiting for memory counts neither as slowness nor against the total.
int onProgress(void* target, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* sink = static_cast<Sink*>(target);
  const qint64 now = sink->activeMs();
  // A stall is named before the total: with an answer's total equal to the time-out, a server
  // that went quiet should hear that it stalled, not that it was slow.
  if (dlnow - sink->markBytes >= sink->quota) {
    sink->markMs = now;
    sink->markBytes = dlnow;
  } else if (now - sink->markMs >= sink->windowMs) {
    sink->stalled = true;
    return 1;
  }
  if (now > sink->totalMs) {
    sink->overTotal = true;
    return 1;
  }
  if (!sink->abortRaised()) return 0;
  if (!sink->abortSeen.isValid()) sink->abortSeen.start();
  return sink->abortSeen.elapsed() >= sink->abortGraceMs ? 1 : 0;
}

FetchError kindOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return FetchError::Connect;
    case CURLE_OPERATION_TIMEDOUT:
      return FetchError::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_INITFAILED:
      return FetchError::Tls;
    case CURLE_FILESIZE_EXCEEDED:
      return FetchError::TooLarge;
    case CURLE_ABORTED_BY_CALLBACK:
      return FetchError::Aborted;
    default:
      return FetchError::Other;
  }
}

// "host:port" of a proxy address, without scheme or credentials.
QString proxyHostPort(const QString& proxy) {
  const QUrl u(proxy.contains(QLatin1String("://")) ? proxy : QStringLiteral("http://") + proxy);
  if (u.host().isEmpty()) return QStringLiteral("(unreadable address)");
  return u.port() >= 0 ? u.host() + QLatin1Char(':') + QString::number(u.port()) : u.host();
}

// The secrets a request carries, as they could come back in a server's or libcurl's text.
QList<QByteArray> secretsOf(const HttpRequest& rq, const NetworkOptions& net) {
  QList<QByteArray> secrets;
  for (const QByteArray& l : rq.headers) {
    const qsizetype colon = l.indexOf(':');
    if (colon < 0) continue;
    const QByteArray name = l.left(colon).trimmed().toLower();
    if (name != "authorization" && name != "proxy-authorization") continue;
    const QByteArray value = l.mid(colon + 1).trimmed();
    secrets << value;
    const qsizetype blank = value.indexOf(' ');
    if (blank > 0) secrets << value.mid(blank + 1).trimmed();
  }
  // Credentials can also be written into the proxy's address (--proxy, TESSALY_PROXY); a proxy
  // that refuses them may echo them decoded, encoded or as its Basic token. The password runs
  // to the last "@", as people paste passwords with an unencoded one.
  QString proxyUser = net.proxyUser, proxyPassword = net.proxyPassword;
  const qsizetype schemeEnd = net.proxy.indexOf(QLatin1String("://"));
  const QString proxyRest = schemeEnd < 0 ? net.proxy : net.proxy.mid(schemeEnd + 3);
  if (const qsizetype at = proxyRest.lastIndexOf(QLatin1Char('@')); at > 0) {
    const QString userInfo = proxyRest.left(at);
    const qsizetype colon = userInfo.indexOf(QLatin1Char(':'));
    if (colon >= 0 && colon + 1 < userInfo.size()) {
      secrets << userInfo.mid(colon + 1).toUtf8();  // as written, perhaps percent-encoded
      proxyUser = QUrl::fromPercentEncoding(userInfo.left(colon).toUtf8());
      proxyPassword = QUrl::fromPercentEncoding(userInfo.mid(colon + 1).toUtf8());
    }
  }
  if (!proxyPassword.isEmpty()) {
    secrets << proxyPassword.toUtf8();
    secrets << (proxyUser + QLatin1Char(':') + proxyPassword).toUtf8().toBase64();
  }
  return secrets;
}

// One request through its redirects, without retries. `runLeftMs`: what the run's deadline leaves
// (-1: no deadline).
HttpResult performOnce(const HttpRequest& rq, const NetworkOptions& net, bool abortArmed, qint64 runLeftMs) {
  ensureCurlGlobal();
  HttpResult r;
  CURL* h = curl_easy_init();
  if (!h) {
    r.error = FetchError::Other;
    r.message = QStringLiteral("could not create an HTTP client");
    return r;
  }
  const int timeout = rq.timeoutSeconds > 0 ? rq.timeoutSeconds : qMax(1, net.timeoutSeconds);
  const qint64 ownTotalMs = HttpFetcher::totalLimitMs(rq, net);
  const bool deadlineFirst = runLeftMs >= 0 && runLeftMs < ownTotalMs;
  const qint64 totalMs = deadlineFirst ? qMax<qint64>(1, runLeftMs) : ownTotalMs;
  curl_slist* headerList = nullptr;
  for (const QByteArray& l : rq.headers) headerList = curl_slist_append(headerList, l.constData());
  char errorText[CURL_ERROR_SIZE] = {};

  std::unique_ptr<QSaveFile> file;
  if (!rq.downloadTo.isEmpty()) {
    file = std::make_unique<QSaveFile>(rq.downloadTo);
    if (!file->open(QIODevice::WriteOnly)) {
      curl_slist_free_all(headerList);
      curl_easy_cleanup(h);
      r.error = FetchError::Other;
      r.message = QStringLiteral("could not write ") + rq.downloadTo + QStringLiteral(": ") + file->errorString();
      return r;
    }
  }
  Sink sink;
  sink.handle = h;
  sink.body = &r.body;
  sink.file = file.get();
  sink.followRedirects = rq.followRedirects;
  sink.cap = rq.maxBodyBytes > 0 ? rq.maxBodyBytes : HttpRequest::pageCap;
  sink.abortFlag = rq.abortFlag;
  sink.abortArmed = abortArmed && rq.abortFlag;
  sink.abortGraceMs = qMax(0, rq.abortGraceMs);
  sink.totalMs = totalMs;
  sink.windowMs = qint64(timeout) * 1000;
  sink.quota = HttpFetcher::lowSpeedBytesPerSecond * timeout;
  sink.budget = rq.budget;
  sink.budgetFree = qMax<qint64>(0, rq.budgetFreeBytes);
  sink.budgetCost = rq.budgetCost;
  sink.compressed = rq.compressed;

  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList);
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
  // Redirects are followed here, one hop at a time, so each hop can be checked.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // The cookie engine is on; without a shared jar the cookies live for this request's redirects only.
  curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
  if (rq.cookies && rq.cookies->shareHandle()) curl_easy_setopt(h, CURLOPT_SHARE, rq.cookies->shareHandle());
  // SSL 2.0/3.0 and TLS 1.0/1.1 are broken; accept TLS 1.2 and up, with certificates verified.
  curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (rq.compressed) curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  // Worker threads: libcurl must not use signals for its DNS time-outs.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(timeout));
  // A declared length past the cap fails before any of it is read.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(sink.cap));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &writeBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &readHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  // The progress callback keeps the floor, the total limit and "Stop".
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &sink);
  const QByteArray proxy = net.proxy.toUtf8(), proxyUser = net.proxyUser.toUtf8(),
                   proxyPassword = net.proxyPassword.toUtf8();
  if (!proxy.isEmpty()) {
    curl_easy_setopt(h, CURLOPT_PROXY, proxy.constData());
    if (!proxyUser.isEmpty()) {
      curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxyUser.constData());
      curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
    }
  }

  sink.clock.start();
  QByteArray url = wireUrl(rq.url);
  QByteArray method = rq.method.isEmpty() ? QByteArray("GET") : rq.method.toUpper();
  QByteArray body = rq.body;
  CURLcode code = CURLE_OK;
  for (long hops = 0;; ++hops) {
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    if (method == "GET") {
      curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
      curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, nullptr);
    } else {
      if (method == "HEAD") {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
      } else {
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.constData());
      }
      curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method == "POST" || method == "HEAD" ? nullptr : method.constData());
    }
    // The total limit covers every hop together; each hop starts a fresh low-speed window.
    sink.markMs = sink.activeMs();
    sink.markBytes = 0;
    sink.received = 0;
    r.body.clear();
    code = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r.status);
    if (code != CURLE_OK || !rq.followRedirects || !isRedirect(r.status)) break;
    char* location = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location) break;
    const QString from = QString::fromUtf8(url), to = QString::fromUtf8(location);
    if (hops >= rq.maxRedirects) {
      r.error = FetchError::RedirectLoop;
      r.message = QStringLiteral("more than %1 redirects, the last to %2").arg(rq.maxRedirects).arg(to);
      break;
    }
    if (!HttpFetcher::redirectAllowed(from, to)) {
      r.error = FetchError::InsecureRedirect;
      r.message = QStringLiteral("refused a redirect from %1 to the unencrypted %2").arg(from, to);
      break;
    }
    url = QByteArray(location);
    // As browsers do: a 303, and a 301/302 after a POST, continue as a GET without the body.
    if (r.status == 303 || ((r.status == 301 || r.status == 302) && method == "POST")) {
      method = "GET";
      body.clear();
    }
  }

  char* effective = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
    r.finalUrl = QString::fromUtf8(effective);
  char* contentType = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
    r.contentType = QByteArray(contentType);
  r.statusLine = QString::fromLatin1(sink.statusLine);
  if (!sink.retryAfter.isEmpty())
    r.retryAfterSeconds = HttpFetcher::parseRetryAfter(sink.retryAfter, QDateTime::currentDateTimeUtc());
  double connectTime = 0;
  curl_easy_getinfo(h, CURLINFO_CONNECT_TIME, &connectTime);

  if (r.error != FetchError::None) {
    // set by the redirect checks above
  } else if (code != CURLE_OK) {
    const QString curlText = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    if (sink.tooLarge) r.error = FetchError::TooLarge;
    else if (sink.stalled || sink.overTotal) r.error = FetchError::Timeout;
    else if (sink.stoppedWaiting) r.error = FetchError::Aborted;
    else r.error = kindOf(code);
    switch (r.error) {
      case FetchError::TooLarge:
        r.message = QStringLiteral("the answer is larger than the %1 cap").arg(capText(sink.cap));
        break;
      case FetchError::Timeout:
        if (sink.overTotal && deadlineFirst)
          r.message = QStringLiteral("the run's time limit (--max-time) was reached");
        else if (sink.overTotal)
          r.message = QStringLiteral("the answer took longer than the %1 s limit").arg((totalMs + 999) / 1000);
        else if (connectTime <= 0)
          r.message = QStringLiteral("no connection within the %1 s time-out").arg(timeout);
        else if (sink.markBytes > 0 || r.status > 0)
          r.message = QStringLiteral("the answer came slower than %1 KB/s for the %2 s time-out")
                          .arg(HttpFetcher::lowSpeedBytesPerSecond / 1024)
                          .arg(timeout);
        else
          r.message = QStringLiteral("no answer within the %1 s time-out").arg(timeout);
        break;
      case FetchError::Aborted:
        r.message = QStringLiteral("stopped");
        break;
      default:
        r.message = sink.fileFailed ? QStringLiteral("could not write ") + rq.downloadTo : curlText;
    }
    // With a proxy every connection goes to the proxy: when none was made, it is the proxy
    // that could not be reached, and the user should hear which one and where it was set.
    const bool noConnection = r.error == FetchError::Connect || (r.error == FetchError::Timeout && connectTime <= 0);
    if (!proxy.isEmpty() && connectTime <= 0 && (noConnection || code == CURLE_COULDNT_RESOLVE_PROXY)) {
      r.proxyUnreachable = true;
      r.message = QStringLiteral("Could not reach the proxy %1 set %2")
                      .arg(proxyHostPort(net.proxy), net.proxySource.isEmpty() ? QStringLiteral("in Settings")
                                                                              : net.proxySource);
      if (r.error == FetchError::Timeout) r.message += QStringLiteral(" (no connection within the %1 s time-out)").arg(timeout);
    }
  } else if (r.status >= 400) {
    r.error = FetchError::Http;
    r.message = r.statusLine.isEmpty() ? QStringLiteral("HTTP error %1").arg(r.status) : r.statusLine;
  } else if (r.status == 0) {
    r.error = FetchError::Other;
    r.message = QStringLiteral("no answer");
  }
  // Whatever a server or a library wrote reaches the user's screen only cleaned and masked.
  const QList<QByteArray> secrets = secretsOf(rq, net);
  r.statusLine = HttpFetcher::cleanText(r.statusLine, secrets);
  r.message = HttpFetcher::cleanText(r.message, secrets);

  if (file) {
    if (r.ok()) {
      if (!file->commit()) {
        r.error = FetchError::Other;
        r.message = QStringLiteral("could not write ") + rq.downloadTo + QStringLiteral(": ") + file->errorString();
      }
    } else {
      file->cancelWriting();
    }
  }
  r.budgetHold = std::move(sink.budgetHold);
  curl_easy_cleanup(h);  // also closes the connection
  curl_slist_free_all(headerList);
  return r;
}

// Sleeps `ms` in short slices; false when the armed flag was raised meanwhile.
bool waitUnlessAborted(qint64 ms, const HttpRequest& rq, bool armed, const RetryPolicy& retry) {
  QElapsedTimer clock;
  clock.start();
  int lastReported = -1;
  for (;;) {
    if (armed && rq.abortFlag->load() == 1) return false;
    const qint64 left = ms - clock.elapsed();
    if (left <= 0) return true;
    const int seconds = int((left + 999) / 1000);
    if (seconds != lastReported && retry.onWait) retry.onWait(seconds);
    lastReported = seconds;
    std::this_thread::sleep_for(std::chrono::milliseconds(qMin<qint64>(left, 100)));
  }
}

HttpResult perform(const HttpRequest& request, const NetworkOptions& options, const RetryPolicy* retry,
                   RunBounds* bounds) {
  HttpResult r;
  // A run a bound has ended sends nothing more; the caller sees it as stopped.
  const QString refused = bounds ? bounds->refusal() : QString();
  if (!refused.isEmpty()) {
    r.error = FetchError::Aborted;
    r.message = refused;
    return r;
  }
  // A flag left at 1 by an earlier run (or by a 404) must not silently kill this request.
  const bool armed = request.abortFlag && request.abortFlag->load() != 1;
  qint64 waited = 0;
  for (int attempt = 0;; ++attempt) {
    r = performOnce(request, options, armed, bounds ? bounds->msLeft() : -1);
    r.retries = attempt;
    r.waitedMs = waited;
    if (r.error != FetchError::Http || !r.rateLimited()) break;
    if (r.retryAfterSeconds > options.retryAfterMaxSeconds) {
      // Waiting that out would hold the run as long as the server likes: the run ends here and
      // says when to try again.
      if (bounds) bounds->endRateLimited(request.url, r.retryAfterSeconds, options.retryAfterMaxSeconds);
      break;
    }
    if (!retry || attempt >= retry->maxRetries) break;
    const qint64 delay = HttpFetcher::retryDelayMs(r.retryAfterSeconds, attempt, options);
    const qint64 left = bounds ? bounds->msLeft() : -1;
    if (left >= 0 && delay >= left) {
      bounds->endOutOfTime();
      break;
    }
    r.body = QByteArray();  // the refused answer's memory goes before the wait
    r.budgetHold.reset();
    if (!waitUnlessAborted(delay, request, armed, *retry)) {
      r.error = FetchError::Aborted;
      r.message = QStringLiteral("stopped while waiting to ask again");
      break;
    }
    waited += delay;
  }
  if (bounds) {
    bounds->record(r, request.url, options.failuresInRowMax);
    if (r.error == FetchError::Timeout && bounds->msLeft() == 0) bounds->endOutOfTime();
  }
  return r;
}

}  // namespace

HttpFetcher::HttpFetcher(const Hosts& hosts, RunState& run)
    : hosts_(hosts),
      run_(run),
      answerBudget_(std::make_shared<ByteBudget>(answerBudgetBytes)),
      bounds_(std::make_shared<RunBounds>(&run.myabort)) {}

HttpSession HttpFetcher::session() const { return HttpSession(hosts_.network, bounds_); }

HttpResult HttpSession::send(const HttpRequest& request, const RetryPolicy* retry) const {
  return perform(request, options_, retry, bounds_.get());
}

QByteArray HttpSession::getBytes(const QString& url, long* httpStatus) const {
  HttpRequest request = HttpRequest::get(url);
  request.headers << line("User-Agent", UserAgents::random().toUtf8());
  request.maxBodyBytes = HttpRequest::binaryCap;
  request.media = true;
  const HttpResult r = send(request);
  if (httpStatus) *httpStatus = r.status;
  return r.ok() ? r.body : QByteArray();
}

qint64 HttpFetcher::totalLimitMs(const HttpRequest& request, const NetworkOptions& options) {
  if (request.totalTimeoutSeconds > 0) return qint64(request.totalTimeoutSeconds) * 1000;
  const int timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : qMax(1, options.timeoutSeconds);
  return qint64(timeout) * 1000 * (request.media ? qMax(1, options.mediaTimeoutFactor) : 1);
}

qint64 HttpFetcher::answerCost(qint64 bytes) {
  // The bytes, their UTF-16 text, and the UTF-8 copy a parse works on; then the parsed values,
  // at most a few times the text and never more than the reader's own limit lets them grow.
  return 4 * bytes + qMin<qint64>(16 * bytes, ParsedAnswer::maxDocumentBytes);
}

QString HttpFetcher::cleanText(const QString& text, const QList<QByteArray>& secrets) {
  static const QRegularExpression schemeToken(
      QStringLiteral("\\b(Basic|Bearer|Digest|Negotiate|NTLM)\\s+[^\\s,;\"']+"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression headerValue(
      QStringLiteral("\\b((?:Proxy-)?Authorization)(\\s*[:=]\\s*)(?!\\*\\*\\*)[^\\s,;\"']+(?:\\s+\\*\\*\\*)?"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression userInfo(QStringLiteral("(\\b[a-z][a-z0-9+.-]*://)[^/\\s@]+@"),
                                           QRegularExpression::CaseInsensitiveOption);
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // C0 and C1 controls and DEL: an escape sequence could retitle or clear the user's terminal.
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0)) {
      if (u == u'\t' || u == u'\n' || u == u'\r') out += QLatin1Char(' ');
      continue;
    }
    out += c;
  }
  for (const QByteArray& secret : secrets) {
    const QString s = QString::fromUtf8(secret).trimmed();
    if (s.size() >= 3) out.replace(s, QStringLiteral("***"));
  }
  out.replace(schemeToken, QStringLiteral("\\1 ***"));
  out.replace(headerValue, QStringLiteral("\\1\\2***"));
  out.replace(userInfo, QStringLiteral("\\1***@"));
  out = out.simplified();
  constexpr qsizetype maxChars = 200;
  if (out.size() > maxChars) out = out.left(maxChars - 1) + QChar(0x2026);
  return out;
}

void HttpFetcher::setAnswerBudget(qint64 bytes) { answerBudget_ = std::make_shared<ByteBudget>(bytes); }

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

HttpRequest HttpRequest::get(const QString& url) {
  HttpRequest r;
  r.url = url;
  return r;
}

HttpRequest HttpRequest::form(const QString& url, const QList<QPair<QString, QString>>& fields) {
  HttpRequest r;
  r.method = "POST";
  r.url = url;
  for (const auto& [name, value] : fields) {
    if (!r.body.isEmpty()) r.body += '&';
    r.body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
  }
  r.headers << "Content-Type: application/x-www-form-urlencoded";
  return r;
}

HttpRequest HttpRequest::json(const QString& url, const QByteArray& jsonBody) {
  HttpRequest r;
  r.method = "POST";
  r.url = url;
  r.body = jsonBody;
  r.headers << "Content-Type: application/json";
  return r;
}

QString HttpResult::reason() const {
  // "HTTP/1.1 429 Too Many Requests" -> "Too Many Requests"
  const QStringList parts = statusLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (parts.size() > 2) return parts.mid(2).join(QLatin1Char(' '));
  switch (status) {
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 429: return QStringLiteral("Too Many Requests");
    case 500: return QStringLiteral("Internal Server Error");
    case 502: return QStringLiteral("Bad Gateway");
    case 503: return QStringLiteral("Service Unavailable");
    case 504: return QStringLiteral("Gateway Timeout");
    default: return {};
  }
}

bool HttpFetcher::redirectAllowed(const QString& from, const QString& to) {
  const QString f = from.trimmed().toLower(), t = to.trimmed().toLower();
  return !(f.startsWith(QLatin1String("https:")) && t.startsWith(QLatin1String("http:")));
}

int HttpFetcher::parseRetryAfter(const QByteArray& value, const QDateTime& now) {
  const QByteArray v = value.trimmed();
  if (v.isEmpty()) return -1;
  bool ok = false;
  const qint64 seconds = v.toLongLong(&ok);
  if (ok) return seconds < 0 ? -1 : int(qMin<qint64>(seconds, std::numeric_limits<int>::max()));
  // An HTTP date: "Sun, 06 Nov 1994 08:49:37 GMT" (the preferred form; others are rare).
  QDateTime at = QLocale::c().toDateTime(QString::fromLatin1(v), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
  if (at.isValid()) {
    at.setTimeZone(QTimeZone::utc());
  } else {
    at = QDateTime::fromString(QString::fromLatin1(v), Qt::RFC2822Date);
  }
  if (!at.isValid()) return -1;
  return int(qMax<qint64>(0, now.secsTo(at)));
}

qint64 HttpFetcher::retryDelayMs(int retryAfterSeconds, int attempt, const NetworkOptions& options) {
  const qint64 cap = qint64(qMax(0, options.retryAfterMaxSeconds)) * 1000;
  qint64 ms = 0;
  if (retryAfterSeconds >= 0) {
    ms = qint64(retryAfterSeconds) * 1000;
  } else {
    // Doubling steps, each stretched by up to half again, so workers told to slow down at the
    // same moment do not all come back at the same moment.
    const qint64 step = qint64(qMax(1, options.backoffBaseMs)) << qBound(0, attempt, 16);
    ms = step + QRandomGenerator::global()->bounded(step / 2 + 1);
  }
  return qMin(ms, cap);
}

void HttpFetcher::waitInLocalLoop(const std::function<void()>& work) {
  if (!QCoreApplication::instance()) {
    work();  // nothing to keep live without an application
    return;
  }
  QEventLoop loop;
  std::thread worker([&] {
    work();
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
}

HttpResult HttpFetcher::send(HttpRequest request, const RetryPolicy* retry) const {
  if (!request.abortFlag) request.abortFlag = &run_.myabort;
  return perform(request, hosts_.network, retry, bounds_.get());
}

HttpResult HttpFetcher::sendWaiting(HttpRequest request, const RetryPolicy* retry) const {
  if (!request.abortFlag) request.abortFlag = &run_.myabort;
  const NetworkOptions options = hosts_.network;
  // The wait notes come from the transfer's thread; the caller gets them on its own.
  // Notes still queued when this returns die with the receiver.
  QObject receiver;
  RetryPolicy local;
  if (retry) {
    local = *retry;
    if (retry->onWait && QCoreApplication::instance()) {
      local.onWait = [target = &receiver, note = retry->onWait](int seconds) {
        QMetaObject::invokeMethod(target, [note, seconds] { note(seconds); }, Qt::QueuedConnection);
      };
    }
  }
  HttpResult r;
  waitInLocalLoop([&] { r = perform(request, options, retry ? &local : nullptr, bounds_.get()); });
  return r;
}

HttpResult HttpFetcher::fetchPage(const QString& curl, const RetryPolicy* retry) const {
  HttpRequest request = HttpRequest::get(curl);
  request.headers = scraperHeaders(curl, hosts_.pinterest, UserAgents::random());
  request.compressed = true;
  request.maxRedirects = maxRedirects;
  return sendWaiting(request, retry);
}

QString HttpFetcher::MyScraper(const QString& curl) const {
  const HttpResult r = fetchPage(curl);
  if (r.error == FetchError::Http && r.status == 404) {
    run_.myabort = 1;
    return QStringLiteral("NOTFOUND");
  }
  if (!r.ok()) return {};
  return decodeBody(r.body, r.contentType);
}

void HttpFetcher::ThreadScrape(QObject* context, const QString& curl, const QString& pData, int row,
                               ThreadAnswerHandler onFailure, ThreadAnswerHandler onComplete,
                               ExtraUrlPicker extraUrl) const {
  const QString root = hosts_.pinterest;
  const NetworkOptions options = hosts_.network;
  const std::atomic<int>* abortFlag = &run_.myabort;
  const std::shared_ptr<ByteBudget> budget = answerBudget_;
  const std::shared_ptr<RunBounds> bounds = bounds_;
  workerPool().start([=] {
    auto answer = std::make_shared<ThreadAnswer>();
    answer->pData = pData;
    answer->row = row;
    answer->url = curl;
    HttpRequest request = HttpRequest::get(curl);
    request.headers = workerHeaders(root, UserAgents::random());
    request.abortFlag = abortFlag;
    request.abortGraceMs = workerAbortGraceMs;
    // However large the answers come, those in flight and not yet handed back share one budget.
    request.budget = budget;
    request.budgetFreeBytes = freeAnswerBytes;
    request.budgetCost = &answerCost;
    // Workers cannot reach the status line; their waits show in the run summary instead.
    const RetryPolicy retry;
    HttpResult r = perform(request, options, &retry, bounds.get());
    answer->httpStatus = r.status;
    answer->ok = r.ok();
    answer->error = r.error;
    answer->errorText = r.message;
    answer->retries = r.retries;
    answer->budgetHold = std::move(r.budgetHold);
    if (answer->ok) {
      answer->body = decodeBody(r.body, r.contentType);
      r.body = QByteArray();  // the text is what the answer keeps
      if (extraUrl) {
        answer->extraUrl = extraUrl(answer->body);
        if (!answer->extraUrl.isEmpty()) {
          HttpRequest picture = HttpRequest::get(answer->extraUrl);
          picture.headers << line("User-Agent", UserAgents::random().toUtf8());
          picture.maxBodyBytes = HttpRequest::binaryCap;
          picture.media = true;
          picture.abortFlag = abortFlag;
          picture.abortGraceMs = workerAbortGraceMs;
          if (answer->budgetHold) {
            // A worker that holds part of the budget must not wait for more of it (two such
            // workers would wait for each other): its picture stays within the free allowance.
            picture.maxBodyBytes = freeAnswerBytes;
          } else {
            picture.budget = budget;
            picture.budgetFreeBytes = freeAnswerBytes;
          }
          HttpResult p = perform(picture, options, nullptr, bounds.get());
          // Only a picture becomes one: the answer must say it is an image and its bytes must
          // decode (checked here, off the main thread); a page or a broken file is a failure.
          if (p.ok() && isImageContentType(p.contentType) && !QImage::fromData(p.body).isNull()) {
            answer->extraBytes = p.body;
            if (p.budgetHold) answer->budgetHold = std::make_shared<std::pair<std::shared_ptr<void>, std::shared_ptr<void>>>(
                answer->budgetHold, std::move(p.budgetHold));
          }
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
