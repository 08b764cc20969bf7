#include "core/RunBounds.h"

#include "core/HttpFetcher.h"

#include <QTimeZone>
#include <QUrl>

namespace tessaly {

RunBounds::RunBounds(std::atomic<int>* stopFlag) : stopFlag_(stopFlag) {}

void RunBounds::setDeadline(int seconds) {
  std::lock_guard lock(mutex_);
  deadlineSeconds_ = qMax(0, seconds);
  sinceStart_.start();
}

qint64 RunBounds::msLeft() const {
  if (deadlineSeconds_ <= 0) return -1;
  return qMax<qint64>(0, qint64(deadlineSeconds_) * 1000 - sinceStart_.elapsed());
}

void RunBounds::resetIfRestarted() {
  // The stop flag is lowered only by a run that starts: what ended the last one is forgotten,
  // except a deadline, which does not come back.
  if (end_ == End::None || end_ == End::OutOfTime || !stopFlag_ || stopFlag_->load() != 0) return;
  end_ = End::None;
  reason_.clear();
  inRow_.clear();
}

QString RunBounds::refusal() {
  std::lock_guard lock(mutex_);
  resetIfRestarted();
  if (end_ == End::None && deadlineSeconds_ > 0 && msLeft() == 0)
    endRun(End::OutOfTime, QStringLiteral("the run's time limit of %1 s (--max-time) was reached").arg(deadlineSeconds_));
  return reason_;
}

QString RunBounds::siteOf(const QString& url) {
  const QUrl u(url.trimmed());
  if (u.host().isEmpty()) return url.trimmed();
  return u.port() >= 0 ? u.host() + QLatin1Char(':') + QString::number(u.port()) : u.host();
}

bool RunBounds::isSiteFailure(const HttpResult& r) {
  switch (r.error) {
    case FetchError::Connect:
    case FetchError::Timeout:
    case FetchError::Tls:
    case FetchError::Other:
      return true;
    case FetchError::Http:
      return r.status >= 500 || r.status == 429;
    default:
      return false;
  }
}

void RunBounds::record(const HttpResult& r, const QString& url, int failuresInRowMax) {
  // "Stop", a refused redirect or an oversized answer say nothing of whether the site is there.
  const bool failure = isSiteFailure(r);
  if (!failure && !(r.ok() || r.error == FetchError::Http)) return;
  const QString site = siteOf(url);
  std::lock_guard lock(mutex_);
  if (!failure) {
    inRow_.remove(site);
    return;
  }
  const int n = ++inRow_[site];
  if (n < qMax(1, failuresInRowMax) || end_ != End::None) return;
  const QString last = r.error == FetchError::Http ? QStringLiteral("HTTP %1 %2").arg(r.status).arg(r.reason()).trimmed()
                                                   : r.message;
  endRun(End::Unreachable,
         QStringLiteral("%1 failed %2 requests in a row (the \"FailuresInRowMax\" setting); the last: %3")
             .arg(site)
             .arg(n)
             .arg(last));
}

void RunBounds::endRateLimited(const QString& url, int seconds, int capSeconds) {
  const QDateTime again = QDateTime::currentDateTimeUtc().addSecs(seconds);
  std::lock_guard lock(mutex_);
  if (end_ != End::None) return;
  endRun(End::RateLimited, QStringLiteral("%1 asked to slow down for %2 s, longer than the %3 s the \"RetryAfterMax\" "
                                          "setting allows; try again after %4 UTC")
                               .arg(siteOf(url))
                               .arg(seconds)
                               .arg(capSeconds)
                               .arg(again.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
}

void RunBounds::endOutOfTime() {
  std::lock_guard lock(mutex_);
  if (end_ != End::None) return;
  endRun(End::OutOfTime, QStringLiteral("the run's time limit of %1 s (--max-time) was reached").arg(deadlineSeconds_));
}

RunBounds::End RunBounds::end() const {
  std::lock_guard lock(mutex_);
  return end_;
}

QString RunBounds::reason() const {
  std::lock_guard lock(mutex_);
  return reason_;
}

void RunBounds::endRun(End end, const QString& reason) {
  // The flag first: a request that sees the end must also see the flag raised, or it would take
  // the end for one left over from an earlier run.
  if (stopFlag_) stopFlag_->store(1);
  end_ = end;
  reason_ = reason;
}

}  // namespace tessaly
