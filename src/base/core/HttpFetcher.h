#pragma once
// Every HTTP GET the tools make: a blocking fetch that keeps the window live and a worker fetch
// that hands its answer back to the main thread. Failures become result texts, never exceptions.
#include "core/AppSettings.h"
#include "core/RunState.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QObject;
class QThreadPool;

namespace tessaly {

// What a worker hands back. One instance is shared by the failure and the completion callback,
// so what the first changes the second sees.
struct ThreadAnswer {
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
};

using ThreadAnswerHandler = std::function<void(ThreadAnswer&)>;
// Runs on the worker after a successful fetch and names binary data to fetch as well (empty: none).
// It must be safe to run on any thread.
using ExtraUrlPicker = std::function<QString(const QString& body)>;

// One transfer as it came back, before it is turned into a result text.
struct HttpResponse {
  QByteArray body;
  QByteArray contentType;  // of the final answer
  long status = 0;
  bool transportOk = false;  // the exchange completed (whatever its status)
  QString error;             // libcurl's message when it did not
};

class HttpFetcher {
public:
  // Referers of the Google and YouTube profiles.
  static const QString googleRoot;   // "https://www.google.com/"
  static const QString youtubeRoot;  // "https://www.youtube.com/"
  static constexpr long maxRedirects = 20;

  // Both must outlive the fetcher; workers take copies of what they need.
  HttpFetcher(const Hosts& hosts, RunState& run);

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

  // The text of `body` in the charset `contentType` declares; UTF-8 when none or an unknown one.
  static QString decodeBody(const QByteArray& body, const QByteArray& contentType);

  // A plain binary GET on the calling thread (random desktop user agent, redirects followed).
  // Empty bytes on failure; `httpStatus` receives the final status (0 when none came).
  static QByteArray fetchBytes(const QString& url, long* httpStatus = nullptr);

  // The pool the workers run on: at most 15 at once, the thread-count setting's ceiling.
  static QThreadPool& workerPool();
  static void waitForWorkers();

private:
  const Hosts& hosts_;
  RunState& run_;
};

}  // namespace tessaly
