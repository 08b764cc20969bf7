#include "trends/TrendsAnswers.h"

#include "core/AnswerOutline.h"
#include "core/ParsedAnswer.h"
#include "core/PinterestDates.h"
#include "core/TextHelpers.h"

namespace tessaly {

namespace {

const QString kTerm = QStringLiteral("term");

// Every answer is read as the site wrote it, whether or not the browser wrapped it in a page.
QList<OutlineEntry> outlineOf(const QString& text) { return Outline(ParsedAnswer(UnwrapTrendsPage(text))); }

// The first list of the answer, the whole answer when it holds none.
ParsedAnswer firstList(const QList<OutlineEntry>& outline) {
  for (const OutlineEntry& e : outline)
    if (e.value.isArray()) return e.value;
  return outline.isEmpty() ? ParsedAnswer() : outline.first().value;
}

// The objects that name a term, in the order their "term" members are written, with that member.
QList<std::pair<ParsedAnswer, ParsedAnswer>> termObjects(const QList<OutlineEntry>& outline) {
  QList<std::pair<ParsedAnswer, ParsedAnswer>> out;
  for (qsizetype i = findNamed(outline, kTerm); i >= 0; i = findNamed(outline, kTerm, i + 1))
    out.append({outline.at(i).owner, outline.at(i).value});
  return out;
}

// A term's count list: its "counts" member, or, in an object without one, its first list. Each
// item is one count as written (a string count by its content, null as "null"); a term with no
// counts gives one empty piece when `keepEmpty`, so every term listed still has a count.
QStringList countPieces(const ParsedAnswer& object, bool keepEmpty) {
  ParsedAnswer list = memberNamed(object, QStringLiteral("counts"));
  if (!list.isValid()) {
    for (const auto& [name, value] : object.members())
      if (value.isArray()) {
        list = value;
        break;
      }
  }
  QStringList pieces;
  for (const ParsedAnswer& item : list.items())
    pieces << (item.isNull() ? QStringLiteral("null") : item.untrimmedText());
  if (pieces.isEmpty() && keepEmpty) pieces << QString();
  return pieces;
}

}  // namespace

QList<TrendTermCounts> ReadTermCounts(const QString& text, bool keepEmptyPieces) {
  QList<TrendTermCounts> out;
  for (const auto& [object, term] : termObjects(outlineOf(text)))
    out << TrendTermCounts{CleanWebText(term.untrimmedText()), countPieces(object, keepEmptyPieces)};
  return out;
}

QString ReadLatestDate(const QString& text) {
  const QList<OutlineEntry> outline = outlineOf(text);
  const qsizetype at = findNamed(outline, QStringLiteral("date"));
  return at < 0 ? QString() : outline.at(at).value.untrimmedText().toLower();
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

int CountMetricTerms(const QString& text) {
  const QList<OutlineEntry> list = Outline(firstList(outlineOf(text)));
  int n = 0;
  for (const OutlineEntry& e : list) n += e.name == kTerm ? 1 : 0;
  return n;
}

QList<TrendMetric> ReadMetrics(const QString& text) {
  QList<TrendMetric> out;
  for (const ParsedAnswer& object : firstList(outlineOf(text)).items()) {
    const ParsedAnswer term = memberNamed(object, kTerm);
    if (!term.isValid()) continue;
    TrendMetric metric;
    metric.term = CleanWebText(term.untrimmedText());
    for (const ParsedAnswer& week : memberNamed(object, QStringLiteral("counts")).items()) {
      const ParsedAnswer count = memberNamed(week, QStringLiteral("normalizedcount"));
      if (!count.isValid()) continue;
      const ParsedAnswer date = memberNamed(week, QStringLiteral("date"));
      metric.series.append(date.isValid() ? ConvertPinterestDate(TrimBlanks(date.untrimmedText())) : QString(),
                           parseTrendCount(count.untrimmedText()));
    }
    out << metric;
  }
  return out;
}

QStringList ReadPrefixCounts(const QString& text, const QString& keyword) {
  const QList<OutlineEntry> list = Outline(firstList(outlineOf(text)));
  for (const auto& [object, term] : termObjects(list))
    if (term.untrimmedText().compare(keyword, Qt::CaseInsensitive) == 0) return countPieces(object, true);
  return {};
}

QList<qint64> trendCountsOf(const QStringList& pieces) {
  QList<qint64> counts;
  counts.reserve(pieces.size());
  for (const QString& piece : pieces) counts << parseTrendCount(piece);
  return counts;
}

}  // namespace tessaly
