#pragma once
// Every HTTP request the tools make goes through one libcurl core with time-outs, a low-speed
// floor, size caps, a stop flag, redirect rules, retries after "slow down" answers and the
// configured proxy. The core is reachable only through a fetcher (or a session taken from one), so
// no request can leave without the fetcher's network options. On top: the general request with a
// typed result, the blocking fetch that keeps the window live and the worker fetch that hands its
// answer back to the main thread. Failures are results, never exceptions.
#include "core/AppSettings.h"
#include "core/NetworkOptions.h"
#include "core/RunBounds.h"
#include "core/RunState.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QDateTime;
class QObject;
class QThreadPool;

namespace tessaly {

class ByteBudget;
class CookieJar;

enum class FetchError {
  None,
  Connect,           // no connection (refused, unknown host, proxy refused)
  Timeout,           // no connection, or the answer stalled, within the time-out
  TooLarge,          // the decoded body passed the cap
  Tls,               // the certificate or the TLS handshake was refused
  RedirectLoop,      // more redirects than the cap allows
  InsecureRedirect,  // an https address redirected to plain http
  Http,              // an answer came, with a status of 400 or more
  Aborted,           // "Stop"
  Other,
};

// One request. Header lines go on the wire exactly as given, in order.
struct HttpRequest {
  static constexpr qint64 pageCap = 64LL * 1024 * 1024;    // a page or an API answer
  static constexpr qint64 binaryCap = 50LL * 1024 * 1024;  // a picture or another file

  QByteArray method = "GET";
  QString url;
  QList<QByteArray> headers;
  QByteArray body;  // sent as is; see form() and json()
  // Shared by the requests that hold it; null: this request's own store (cookies last across its
  // redirects only).
  std::shared_ptr<CookieJar> cookies;
  bool followRedirects = true;
  long maxRedirects = 20;
  qint64 maxBodyBytes = pageCap;  // of the decoded body
  bool compressed = false;        // ask for gzip/deflate and inflate the answer
  // When set, the body goes to this file instead of memory: written under a temporary name beside
  // it and renamed over it only when the whole answer arrived.
  QString downloadTo;
  // 0: the network options' time-out. Without a total limit of its own, a request may take the
  // time-out in all, or the options' media factor times it for media; waits for memory not counted.
  int timeoutSeconds = 0;
  int totalTimeoutSeconds = 0;
  // A picture or a video: larger than an answer, so it gets the media bound.
  bool media = false;
  // Raised to 1 ends the transfer within about a second. A flag already at 1 when the request
  // starts is taken as left over from an earlier run and ignored.
  const std::atomic<int>* abortFlag = nullptr;
  // After the flag rises, an answer already on its way still has this long to arrive (a detail
  // worker's row is then still written, as "Stop" promises for answers in flight).
  int abortGraceMs = 0;
  // When set, an answer past `budgetFreeBytes` waits until its whole cost (its declared length,
  // or maxBodyBytes when none is declared, weighed by `budgetCost`) fits in the budget, and keeps
  // it until the result's budgetHold is let go.
  std::shared_ptr<ByteBudget> budget;
  qint64 budgetFreeBytes = 0;
  std::function<qint64(qint64 bytes)> budgetCost;

  static HttpRequest get(const QString& url);
  // A form body ("a=1&b=2", percent-encoded) with its Content-Type line.
  static HttpRequest form(const QString& url, const QList<QPair<QString, QString>>& fields);
  static HttpRequest json(const QString& url, const QByteArray& jsonBody);
};

struct HttpResult {
  long status = 0;  // the last answer's status; 0 when none came
  FetchError error = FetchError::None;
  QString message;  // what went wrong, for the user; empty on success
  QByteArray body;  // empty when downloaded to a file
  QByteArray contentType;
  QString finalUrl;    // where the redirects ended
  QString statusLine;  // e.g. "HTTP/1.1 429 Too Many Requests"
  int retryAfterSeconds = -1;  // what a Retry-After header asked for; -1 when none
  int retries = 0;             // "slow down" answers that were waited out and asked again
  qint64 waitedMs = 0;         // time spent waiting for them
  bool proxyUnreachable = false;  // no connection to the configured proxy; the message names it
  // The share of the request's budget this answer holds; given back when the last copy goes.
  std::shared_ptr<void> budgetHold;

  bool ok() const { return error == FetchError::None; }
  bool rateLimited() const { return status == 429 || status == 503; }
  // The reason phrase of the status line ("Too Many Requests"), or a standard one. Like every
  // text of a result, cleaned of control characters, cut to a sane length, credentials masked.
  QString reason() const;
};

// How "slow down" answers (429, 503) are retried: at most `maxRetries` times, each after the wait
// the answer's Retry-After names (seconds or an HTTP date) or, without one, an exponential
// back-off with jitter capped by the options' retryAfterMaxSeconds. A Retry-After past that cap
// is not waited out: it ends the run (RunBounds) as rate-limited.
struct RetryPolicy {
  int maxRetries = 3;
  // Told each second of a wait with the seconds left (on the waiting thread).
  std::function<void(int secondsLeft)> onWait;
};

// What a worker hands back. One instance is shared by the failure and the completion callback,
// so what the first changes the second sees.
struct ThreadAnswer {
  // The memory the answer was granted from the fetcher's answer budget; given back when the
  // last copy of the answer goes. First, so that it goes after the body it stands for.
  std::shared_ptr<void> budgetHold;
  QString pData;        // the request tag, e.g. "cType:PINS|"
  int row = 0;
  QString url;
  QString body;         // the decoded body; empty when the fetch failed
  bool ok = false;      // the fetch succeeded (an answer below 400 came back)
  long httpStatus = 0;  // the final answer's status; 0 when none came (refused, DNS, TLS)
  // Starts true; a failure callback that takes care of the row clears it so the completion
  // callback knows to leave the row alone.
  bool success = true;
  QString extraUrl;       // the binary address the worker fetched after the answer, if any
  QByteArray extraBytes;  // its bytes (a thumbnail), fetched off the main thread
  bool extraOk = false;
  FetchError error = FetchError::None;  // why the fetch failed
  QString errorText;
  int retries = 0;  // "slow down" answers waited out before the final one
};

using ThreadAnswerHandler = std::function<void(ThreadAnswer&)>;
// Runs on the worker after a successful fetch and names binary data to fetch as well (empty: none).
// It must be safe to run on any thread.
using ExtraUrlPicker = std::function<QString(const QString& body)>;

class HttpFetcher;

// The network options of a fetcher as they were when the session was taken, for requests sent
// from worker threads (a settings change does not reach a request already under way). Only a
// fetcher makes one, so a request cannot go out with options of its own making.
class HttpSession {
public:
  // The general request on the calling thread, blocking it. Retries only with a policy.
  HttpResult send(const HttpRequest& request, const RetryPolicy* retry = nullptr) const;
  // A plain binary GET (random desktop user agent, redirects followed, the 50 MB cap). Empty
  // bytes on failure; `httpStatus` receives the final status (0 when none came).
  QByteArray getBytes(const QString& url, long* httpStatus = nullptr) const;
  const NetworkOptions& options() const { return options_; }

private:
  friend class HttpFetcher;
  HttpSession(NetworkOptions options, std::shared_ptr<RunBounds> bounds)
      : options_(std::move(options)), bounds_(std::move(bounds)) {}
  NetworkOptions options_;
  std::shared_ptr<RunBounds> bounds_;
};

class HttpFetcher {
public:
  // Referers of the Google and YouTube profiles.
  static const QString googleRoot;   // "https://www.google.com/"
  static const QString youtubeRoot;  // "https://www.youtube.com/"
  static constexpr long maxRedirects = 20;
  // The low-speed floor: an answer that delivers fewer than this many bytes a second over a whole
  // time-out counts as stalled.
  static constexpr qint64 lowSpeedBytesPerSecond = 4096;
  // The memory detail answers in flight may hold together, and what one may hold without asking.
  static constexpr qint64 answerBudgetBytes = 256LL * 1024 * 1024;
  static constexpr qint64 freeAnswerBytes = 256LL * 1024;
  // The grace detail workers get after "Stop" before their transfer is cut.
  static constexpr int workerAbortGraceMs = 500;

  // Both must outlive the fetcher; workers take copies of what they need. Every request honours
  // hosts.network as it is when the request starts, and run.myabort.
  HttpFetcher(const Hosts& hosts, RunState& run);

  // The general request on the calling thread, blocking it. Without an abort flag of its own the
  // request stops on run.myabort. Retries only with a policy.
  HttpResult send(HttpRequest request, const RetryPolicy* retry = nullptr) const;
  // The same, but the transfer runs on its own thread while the calling thread waits in a local
  // event loop (queued calls, timers and repaints go on), as MyScraper does.
  HttpResult sendWaiting(HttpRequest request, const RetryPolicy* retry = nullptr) const;
  // A page with the profile MyScraper uses, waiting in a local event loop, with the retries of
  // `retry` (none when null). The caller decides what a 404 means.
  HttpResult fetchPage(const QString& curl, const RetryPolicy* retry = nullptr) const;

  // The options as they are now, for requests sent from other threads.
  HttpSession session() const;

  // The longest a request may take: its own total limit, else the time-out (media: the options'
  // media factor times the time-out).
  static qint64 totalLimitMs(const HttpRequest& request, const NetworkOptions& options);
  // What ends the run early, shared by every request of this fetcher and its sessions.
  RunBounds& bounds() const { return *bounds_; }
  // What a detail answer of `bytes` may cost in memory until it is handed back: the bytes, their
  // text, the copy a parse works on, and the parsed document (bounded by the reader's own limit).
  static qint64 answerCost(qint64 bytes);
  // The budget detail workers share; tests may make it smaller.
  void setAnswerBudget(qint64 bytes);
  const ByteBudget& answerBudget() const { return *answerBudget_; }

  // Runs `work` on its own thread while the calling thread waits in a local event loop (or
  // directly when there is no application).
  static void waitInLocalLoop(const std::function<void()>& work);

  // An https address may not redirect to plain http; everything else is the caller's business.
  static bool redirectAllowed(const QString& from, const QString& to);
  // A Retry-After value (delta seconds or an HTTP date) as seconds from `now`; -1 when unreadable.
  static int parseRetryAfter(const QByteArray& value, const QDateTime& now);
  // The wait before retry number `attempt` (0-based): Retry-After when given, else the back-off
  // with jitter; never more than the options' cap.
  static qint64 retryDelayMs(int retryAfterSeconds, int attempt, const NetworkOptions& options);

  // Blocking GET with the profile the address calls for. The transfer runs on its own thread while
  // the calling thread waits in a local event loop, so queued calls, timers and repaints go on.
  // Returns the decoded body; "NOTFOUND" on a 404 (and raises run.myabort); empty on any other failure.
  QString MyScraper(const QString& curl) const;

  // Starts a pooled worker that GETs `curl` with the worker profile and returns at once. The answer
  // comes back on `context`'s thread through one queued call: `onFailure` first when the fetch
  // failed, then always `onComplete`, both with the same ThreadAnswer. `context` must outlive the
  // worker (or call waitForWorkers() before destroying it). With `extraUrl`, the worker also
  // fetches the binary address it names before handing back.
  void ThreadScrape(QObject* context, const QString& curl, const QString& pData, int row,
                    ThreadAnswerHandler onFailure, ThreadAnswerHandler onComplete,
                    ExtraUrlPicker extraUrl = {}) const;

  // The header lines each profile sends, in order, exactly as they go on the wire.
  static QList<QByteArray> scraperHeaders(const QString& curl, const QString& pinterestRoot,
                                          const QString& userAgent);
  static QList<QByteArray> workerHeaders(const QString& pinterestRoot, const QString& userAgent);

  // A server's or libcurl's text as the user may see it: control characters gone, credentials
  // (the given secrets, "Basic …"/"Bearer …" tokens, Authorization and Proxy-Authorization
  // values, user:password in addresses) shown as "***", cut to 200 characters.
  static QString cleanText(const QString& text, const QList<QByteArray>& secrets = {});

  // The text of `body` in the charset `contentType` declares; UTF-8 when none or an unknown one.
  static QString decodeBody(const QByteArray& body, const QByteArray& contentType);

  // The pool the workers run on: at most 15 at once, the thread-count setting's ceiling.
  static QThreadPool& workerPool();
  static void waitForWorkers();

private:
  const Hosts& hosts_;
  RunState& run_;
  std::shared_ptr<ByteBudget> answerBudget_;
  std::shared_ptr<RunBounds> bounds_;
};

}  // namespace tessaly
