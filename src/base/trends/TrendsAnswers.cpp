#include "trends/TrendsAnswers.h"

#include "core/PinterestDates.h"
#include "core/TextHelpers.h"

namespace tessaly {

namespace {

const QString kTermMarker = QStringLiteral("\"term\":");

// The text after the first `c` at or after `from`; empty when there is none.
QString after(const QString& text, QChar c, qsizetype from = 0) {
  const qsizetype at = text.indexOf(c, from);
  return at < 0 ? QString() : text.mid(at + 1);
}

// The text before the first `c`; the whole text when there is none.
QString before(const QString& text, QChar c) {
  const qsizetype at = text.indexOf(c);
  return at < 0 ? text : text.left(at);
}

// The value of the quoted string after a marker's colon, from a text that starts at the marker.
QString quotedValue(const QString& fromMarker) {
  return before(after(after(fromMarker, QLatin1Char(':')), QLatin1Char('"')), QLatin1Char('"'));
}

QStringList pieces(const QString& list, bool keepEmpty) {
  return list.split(QLatin1Char(','), keepEmpty ? Qt::KeepEmptyParts : Qt::SkipEmptyParts);
}

// Cuts the first brace-delimited object off the front of `content` (with its braces and the one
// separator after it) and returns its inside. False when no object is left.
bool takeObject(QString& content, QString* object) {
  const qsizetype open = content.indexOf(QLatin1Char('{'));
  if (open < 0) return false;
  int depth = 0;
  qsizetype close = -1;
  for (qsizetype i = open; i < content.size(); ++i) {
    if (content.at(i) == QLatin1Char('{')) ++depth;
    else if (content.at(i) == QLatin1Char('}') && --depth == 0) {
      close = i;
      break;
    }
  }
  if (close < 0) {
    *object = content.mid(open + 1);
    content.clear();
    return true;
  }
  *object = content.mid(open + 1, close - open - 1);
  content.remove(0, close + 2);
  return true;
}

}  // namespace

QList<TrendTermCounts> ReadTermCounts(const QString& text, bool keepEmptyPieces) {
  QList<TrendTermCounts> out;
  qsizetype at = text.indexOf(kTermMarker, 0, Qt::CaseInsensitive);
  while (at >= 0) {
    TrendTermCounts entry;
    entry.term = CleanWebText(quotedValue(text.mid(at)));
    const QString afterTerm = after(after(after(text.mid(at), QLatin1Char(':')), QLatin1Char('"')), QLatin1Char('"'));
    entry.counts = pieces(ParseCustom(afterTerm, QStringLiteral("["), QStringLiteral("]")), keepEmptyPieces);
    out << entry;
    at = text.indexOf(kTermMarker, at + 1, Qt::CaseInsensitive);
  }
  return out;
}

QString ReadLatestDate(const QString& text) {
  const QString lower = text.toLower();
  const qsizetype at = lower.indexOf(QStringLiteral("\"date\":"));
  if (at < 0) return {};
  const qsizetype open = lower.indexOf(QLatin1Char('"'), at + 7);
  if (open < 0) return {};
  const qsizetype close = lower.indexOf(QLatin1Char('"'), open + 1);
  if (close < 0) return {};
  return lower.mid(open + 1, close - open - 1);
}

QString DecodeMarkupText(const QString& text) {
  if (!text.contains(QLatin1Char('&'))) return text;
  static const QList<QPair<QString, QChar>> named = {
      {QStringLiteral("amp"), QLatin1Char('&')},  {QStringLiteral("lt"), QLatin1Char('<')},
      {QStringLiteral("gt"), QLatin1Char('>')},   {QStringLiteral("quot"), QLatin1Char('"')},
      {QStringLiteral("apos"), QLatin1Char('\'')}, {QStringLiteral("nbsp"), QChar(0x00A0)}};
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    const QChar c = text.at(i);
    const qsizetype semi = c == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
    // Character references are short; a "&" far from any ";" is a plain "&".
    if (semi < 0 || semi - i > 10) {
      out += c;
      ++i;
      continue;
    }
    const QString name = text.mid(i + 1, semi - i - 1);
    bool done = false;
    if (name.startsWith(QLatin1Char('#'))) {
      bool ok = false;
      const bool hex = name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'));
      const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
      if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
        const char32_t cp = code;
        out += QString::fromUcs4(&cp, 1);
        done = true;
      }
    } else {
      for (const auto& [entity, ch] : named)
        if (name == entity) {
          out += ch;
          done = true;
          break;
        }
    }
    if (done) {
      i = semi + 1;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

QString UnwrapTrendsPage(const QString& text) {
  // Only a page of markup is unwrapped; a bare answer may hold "<pre" inside a term.
  if (!TrimBlanks(text).startsWith(QLatin1Char('<'))) return text;
  const QString lower = text.toLower();
  QString inner;
  if (lower.contains(QStringLiteral("<pre"))) inner = ParseITags(text, QStringLiteral("pre"));
  else if (lower.contains(QStringLiteral("<div"))) inner = ParseITags(text, QStringLiteral("div"));
  else return text;
  // The browser writes the answer's "&", "<" and ">" as markup text; decoded here, once, the
  // answer reads as the site wrote it.
  return DecodeMarkupText(inner);
}

QStringList ReadTopTerms(const QString& text) {
  QStringList terms;
  for (const TrendTermCounts& entry : ReadTermCounts(text, true)) {
    const QString term = TrimBlanks(entry.term);
    if (!term.isEmpty()) terms << term;
  }
  return terms;
}

int CountMetricTerms(const QString& text) { return int(text.count(kTermMarker, Qt::CaseSensitive)); }

QList<TrendMetric> ReadMetrics(const QString& text) {
  QList<TrendMetric> out;
  QString content = text + QLatin1Char(',');
  QString object;
  while (content.contains(kTermMarker, Qt::CaseInsensitive) && takeObject(content, &object)) {
    TrendMetric metric;
    const qsizetype termAt = object.indexOf(kTermMarker, 0, Qt::CaseInsensitive);
    if (termAt >= 0) metric.term = CleanWebText(quotedValue(object.mid(termAt)));
    const qsizetype countsAt = object.indexOf(QStringLiteral("\"counts\":"), 0, Qt::CaseInsensitive);
    if (countsAt >= 0) {
      QString counts = ParseCustom(object.mid(countsAt), QStringLiteral("["), QStringLiteral("]")) + QLatin1Char(',');
      QString week;
      while (counts.contains(QStringLiteral("\"normalizedcount\":"), Qt::CaseInsensitive) && takeObject(counts, &week)) {
        const qsizetype countAt = week.indexOf(QStringLiteral("\"normalizedcount\":"), 0, Qt::CaseInsensitive);
        if (countAt < 0) continue;
        const QString count = before(after(week.mid(countAt), QLatin1Char(':')), QLatin1Char(','));
        QString date;
        const qsizetype dateAt = week.indexOf(QStringLiteral("\"date\":"), 0, Qt::CaseInsensitive);
        if (dateAt >= 0) date = ConvertPinterestDate(TrimBlanks(quotedValue(week.mid(dateAt))));
        metric.series.append(date, parseTrendCount(count));
      }
    }
    out << metric;
  }
  return out;
}

QStringList ReadPrefixCounts(const QString& text, const QString& keyword) {
  const QString list = ParseCustom(text, QStringLiteral("["), QStringLiteral("]"));
  const QString marker = QStringLiteral("\"term\":\"") + keyword.toLower() + QStringLiteral("\",");
  const qsizetype at = list.indexOf(marker, 0, Qt::CaseInsensitive);
  if (at < 0) return {};
  return pieces(ParseCustom(list.mid(at + 1), QStringLiteral("["), QStringLiteral("]")), true);
}

QList<qint64> trendCountsOf(const QStringList& pieces) {
  QList<qint64> counts;
  counts.reserve(pieces.size());
  for (const QString& piece : pieces) counts << parseTrendCount(piece);
  return counts;
}

}  // namespace tessaly
