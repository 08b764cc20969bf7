/*
 * Formats schedule facts for display: interval length, local time and when a search is next due.
 */
#include "tracking/Schedule.h"

namespace tessaly::tracking {

namespace {
constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 24 * kHour;
}  // namespace

QString intervalText(qint64 seconds) {
  if (seconds <= 0) return {};
  if (seconds % kDay == 0) return QString::number(seconds / kDay) + QLatin1Char('d');
  // Whole days print as days, so 172800 is "2d". Anything else rounds up to hours, so 5400 is
  // "2h".
  return QString::number((seconds + kHour - 1) / kHour) + QLatin1Char('h');
}

QString localTimeText(const QDateTime& t) {
  return t.isValid() ? t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

QString dueText(qint64 intervalSeconds, const RunInfo* last, const QDateTime& nowUtc) {
  if (last && last->status == RunStatus::Running) return QStringLiteral("running");
  if (intervalSeconds <= 0) return QStringLiteral("on request");
  // An attempt that did not end ok leaves the search due at the next scheduled pass.
  const QDateTime next = last && last->status == RunStatus::Ok ? last->started.addSecs(intervalSeconds) : QDateTime();
  return !next.isValid() || next <= nowUtc ? QStringLiteral("now") : localTimeText(next);
}

}  // namespace tessaly::tracking
