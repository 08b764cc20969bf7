#pragma once
// The trends site's answers read as text, the way the trends client reads them: markers are
// searched case-insensitively, values are cut between quotes and brackets, nothing is parsed as
// JSON, so a page the browser wrapped in markup reads the same as the bare answer. Pure
// functions; an answer without the markers gives nothing.
#include "trends/TrendSeries.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly {

struct TrendTermCounts {
  QString term;
  QStringList counts;  // the pieces of the term's count list as written
};

// Every "term": of `text` in order, with the pieces of the first bracketed list after it.
// `keepEmptyPieces` false drops empty pieces (an empty list then gives no pieces).
QList<TrendTermCounts> ReadTermCounts(const QString& text, bool keepEmptyPieces);

// The end date of "/latest_available_date/": the text between the quotes after "date":, e.g.
// "2024-05-19"; empty when absent.
QString ReadLatestDate(const QString& text);

// A page as the browser shows it (markup, the answer as the text of its first "pre" element, else
// of its first "div"): that text with its character references decoded once. A bare answer, or
// markup with neither element, is returned as it is, so unwrapping twice changes nothing.
QString UnwrapTrendsPage(const QString& text);

// Markup text with its character references (&amp; &lt; &gt; &quot; &apos; &nbsp; and numeric
// ones) decoded in one pass: "&amp;lt;" gives "&lt;". Anything else stays as written.
QString DecodeMarkupText(const QString& text);

// The trimmed, non-empty terms of "/top_trends_filtered/" (already unwrapped), in order.
QStringList ReadTopTerms(const QString& text);

struct TrendMetric {
  QString term;
  TrendSeries series;  // dated by the answer; empty when it holds no "normalizedcount"
};
// The terms of "/metrics/" (already unwrapped) with their dated weekly counts.
QList<TrendMetric> ReadMetrics(const QString& text);
// How many "term": markers the metrics list holds (case-sensitive, as the run's progress counts).
int CountMetricTerms(const QString& text);

// The counts "/prefix_match/" lists for exactly `keyword` (lower-cased), or no pieces when the
// answer does not list it. Empty pieces are kept.
QStringList ReadPrefixCounts(const QString& text, const QString& keyword);

// Counts from their pieces (see parseTrendCount).
QList<qint64> trendCountsOf(const QStringList& pieces);

}  // namespace tessaly
