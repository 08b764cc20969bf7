#pragma once
// One term's history: whole-number counts, oldest first, each with its date text, and the series
// text a trend row keeps hidden in its "Chart" cell ("Mar 3, 2024=41|Mar 10, 2024=56|").
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace tessaly {

struct TrendSeries {
  QList<qint64> counts;
  QStringList dates;  // one per count

  bool isEmpty() const { return counts.isEmpty(); }
  void append(const QString& date, qint64 count);
  // Each count's date, "=", the count and "|", oldest first.
  QString text() const;

  // Counts without dates dated back from `now`: the newest 10 days before it, each earlier one
  // 7 days before the next newer one.
  static TrendSeries withSynthesisedDates(const QList<qint64>& counts, const QDateTime& now,
                                          const QLocale& locale = QLocale::system());
};

// A count as the site writes it: a decimal whole number after trimming; anything else is 0.
qint64 parseTrendCount(const QString& text);

// "Mar 5, 2024": the locale's short month name, the day without a leading zero, the year.
QString trendDateText(const QDate& date, const QLocale& locale = QLocale::system());

}  // namespace tessaly
