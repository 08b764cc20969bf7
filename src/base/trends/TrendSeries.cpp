/*
 * Builds a term's count history and its hidden series text, and reads count text.
 * withSynthesisedDates dates bare counts by stepping back from one moment, adding each count
 * through append.
 */
#include "trends/TrendSeries.h"

#include "core/TextHelpers.h"

namespace tessaly {

void TrendSeries::append(const QString& date, qint64 count) {
  dates << date;
  counts << count;
}

QString TrendSeries::text() const {
  QString out;
  for (int i = 0; i < counts.size(); ++i)
    out += dates.value(i) + QLatin1Char('=') + QString::number(counts.at(i)) + QLatin1Char('|');
  return out;
}

TrendSeries TrendSeries::withSynthesisedDates(const QList<qint64>& counts, const QDateTime& now, const QLocale& locale) {
  TrendSeries s;
  const int n = int(counts.size());
  for (int i = 0; i < n; ++i) {
    // Hours, not days: across a daylight-saving change the dates follow the clock as the site's
    // own week boundaries do.
    const qint64 hoursBack = 240 + qint64(n - 1 - i) * 168;
    s.append(trendDateText(now.addSecs(-hoursBack * 3600).date(), locale), counts.at(i));
  }
  return s;
}

qint64 parseTrendCount(const QString& text) {
  bool ok = false;
  const qint64 v = TrimBlanks(text).toLongLong(&ok, 10);
  return ok ? v : 0;
}

QString trendDateText(const QDate& date, const QLocale& locale) {
  return locale.monthName(date.month(), QLocale::ShortFormat) + QLatin1Char(' ') + QString::number(date.day()) +
         QStringLiteral(", ") + QString::number(date.year());
}

}  // namespace tessaly
