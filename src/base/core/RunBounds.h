#pragma once
// What ends a whole run early, whatever its tool: a site that failed too many requests in a row,
// a "slow down" answer that asks for a longer wait than the cap, and the run's own deadline. One
// instance is shared by every request of a fetcher (workers included). When it ends a run it
// raises the run's stop flag, so every loop ends as on "Stop", and refuses every later request at
// once with the reason. A run that starts afterwards (its collector lowers the flag again) starts
// with a clean slate; only a deadline that has passed stays passed.
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <atomic>
#include <mutex>

namespace tessaly {

struct HttpResult;

class RunBounds {
public:
  enum class End {
    None,
    RateLimited,  // a site asked to wait longer than the cap allows
    Unreachable,  // a site failed too many requests in a row
    OutOfTime,    // the run's deadline passed
  };

  // `stopFlag` (the run's "Stop") is raised when a bound ends the run; may be null.
  explicit RunBounds(std::atomic<int>* stopFlag = nullptr);

  // The run may take `seconds` from now in all (0: no deadline).
  void setDeadline(int seconds);
  int deadlineSeconds() const { return deadlineSeconds_; }
  // Milliseconds left before the deadline; -1 without one, 0 once it passed.
  qint64 msLeft() const;

  // Before a request goes out: empty when it may, else why the run has ended.
  QString refusal();
  // After a request (retries included) to `url` ended, failures counted per site.
  void record(const HttpResult& result, const QString& url, int failuresInRowMax);
  // A "slow down" answer asked for `seconds`, past `capSeconds`.
  void endRateLimited(const QString& url, int seconds, int capSeconds);
  // A wait or a request would run past the deadline.
  void endOutOfTime();

  End end() const;
  // Why the run ended, with what to do next ("try again after 04:12 UTC"); empty while it runs.
  QString reason() const;

  // "127.0.0.1:8080", "www.pinterest.com": the site a failure is counted against.
  static QString siteOf(const QString& url);
  // Whether a result counts as the site failing (no connection, time-out, TLS, 5xx, 429).
  static bool isSiteFailure(const HttpResult& result);

private:
  void endRun(End end, const QString& reason);  // with mutex_ held
  void resetIfRestarted();                      // with mutex_ held

  std::atomic<int>* stopFlag_;
  mutable std::mutex mutex_;
  QHash<QString, int> inRow_;
  QString lastFailure_;
  End end_ = End::None;
  QString reason_;
  int deadlineSeconds_ = 0;
  QElapsedTimer sinceStart_;
};

}  // namespace tessaly
