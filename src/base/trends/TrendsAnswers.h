#pragma once
// The trends site's answers, read as parsed JSON: each term object is found by its "term" member
// (its name in any case), whatever the order of its members, the blanks and the line breaks. A
// page the browser wrapped in markup reads the same as the bare answer. Pure functions; an
// answer that is not JSON, or holds no terms, gives nothing.
#include "trends/TrendSeries.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly {

struct TrendTermCounts {
  QString term;
  QStringList counts;  // the pieces of the term's count list as written
};

// Every object of `text` that has a "term" member, in the order those members are written, with
// the pieces of its "counts" list (in an object without one, of its first list): one a count, as
// written, a string count by its content. An empty or missing list gives one empty piece when
// `keepEmptyPieces`, none otherwise.
QList<TrendTermCounts> ReadTermCounts(const QString& text, bool keepEmptyPieces);

// The end date of "/latest_available_date/": the first "date" member, lower-cased, e.g.
// "2024-05-19"; empty when absent.
QString ReadLatestDate(const QString& text);

// A page as the browser shows it (markup, the answer as the text of its first "pre" element, else
// of its first "div"): that text with its character references decoded once. A bare answer, or
// markup with neither element, is returned as it is, so unwrapping twice changes nothing.
QString UnwrapTrendsPage(const QString& text);

// Markup text with its character references (&amp; &lt; &gt; &quot; &apos; &nbsp; and numeric
// ones) decoded in one pass: "&amp;lt;" gives "&lt;". Anything else stays as written.
QString DecodeMarkupText(const QString& text);

// The trimmed, non-empty terms of "/top_trends_filtered/", in order.
QStringList ReadTopTerms(const QString& text);

struct TrendMetric {
  QString term;
  TrendSeries series;  // dated by the answer; empty when it holds no "normalizedCount"
};
// The terms of "/metrics/": each object of its first list that has a "term", with the weeks of its
// "counts" that have a "normalizedCount" (names in any case), dated by their "date".
QList<TrendMetric> ReadMetrics(const QString& text);
// How many members named exactly "term" the metrics list holds (the run's progress maximum).
int CountMetricTerms(const QString& text);

// The count pieces (as ReadTermCounts, empty kept) of the first term of the answer's first list
// that equals `keyword` in any case, or no pieces when the answer does not list it.
QStringList ReadPrefixCounts(const QString& text, const QString& keyword);

// Counts from their pieces (see parseTrendCount).
QList<qint64> trendCountsOf(const QStringList& pieces);

}  // namespace tessaly
