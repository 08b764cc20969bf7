/*
 * Turns the seed box's text into seeds, the seeds into partial queries for the chosen range, and
 * one query into an autosuggest address. SplitSeeds feeds BuildKeywordQueries, and each query it
 * yields goes through TypeaheadUrl with a KeywordTimeStamp value. The functions keep no state
 * between calls.
 */
#include "keywords/KeywordQueries.h"

#include "core/PinterestRequests.h"
#include "core/TextHelpers.h"

#include <QDateTime>

namespace tessaly {

const QStringList& searchRangeItems() {
  static const QStringList items = {
      QStringLiteral("a - z, 0 - 9 (after seed keyword)"),
      QStringLiteral("a - z, 0 - 9 (before seed keyword)"),
      QStringLiteral("a - z, 0 - 9 (before AND after seed keyword)"),
      QStringLiteral("aa-zz (after seed keyword - takes much longer)"),
  };
  return items;
}

QStringList SplitSeeds(const QString& text) {
  const QString all = TrimBlanks(text);
  if (all.isEmpty()) return {};
  if (!all.contains(QLatin1Char(','))) return {all};
  QStringList seeds;
  // E.g. " dog , ,cat" splits into " dog ", " ", "cat"; trimming leaves "dog", "" and "cat", and
  // the empty piece is dropped, giving {"dog", "cat"}.
  for (const QString& piece : all.split(QLatin1Char(','))) {
    const QString seed = TrimBlanks(piece);
    if (!seed.isEmpty()) seeds << seed;
  }
  return seeds;
}

QStringList BuildKeywordQueries(const QStringList& seeds, SearchRange range, const QStringList& suffixes) {
  const QString space = QStringLiteral(" ");
  QStringList queries;
  for (const QString& raw : seeds) {
    const QString seed = TrimBlanks(raw).toLower();
    if (seed.isEmpty()) continue;
    for (qsizetype e = 0; e < suffixes.size(); ++e) {
      const QString& ext = suffixes.at(e);
      // The star case runs once per suffix and ignores the range, so a star seed yields exactly
      // suffixes.size() queries; with suffixes "" and "a", "red * dress" gives "red  dress" and
      // "red a dress".
      if (seed.contains(QLatin1Char('*'))) {
        queries << QString(seed).replace(QLatin1Char('*'), ext);
        continue;
      }
      switch (range) {
        case SearchRange::After:
          queries << seed + space + ext;
          break;
        case SearchRange::Before:
          queries << ext + space + seed;
          break;
        case SearchRange::BeforeAfter:
          // Two queries per suffix, the before form first; with the empty suffix these are " dog"
          // and "dog ".
          queries << ext + space + seed << seed + space + ext;
          break;
        case SearchRange::TwoAfter:
          // Two characters only: the empty suffix gives neither the bare seed nor one letter.
          if (ext.isEmpty()) break;
          // f starts at 1 to skip the empty first entry of SearchExt; with its 37 entries each of
          // the 36 non-empty ones pairs with 36 others, so 1296 queries per seed, e.g. "dog aa",
          // "dog ab".
          for (qsizetype f = 1; f < suffixes.size(); ++f) queries << seed + space + ext + suffixes.at(f);
          break;
      }
    }
  }
  return queries;
}

qint64 KeywordTimeStamp() {
  const QDateTime local = QDateTime::currentDateTime();
  return QDateTime(local.date(), local.time(), Qt::UTC).toSecsSinceEpoch();
}

QString EncodeTypeaheadTerm(const QString& query) {
  // EncodeDataValue writes blanks as "+" and a literal "+" as "%2B", so the swap is unambiguous.
  return EncodeDataValue(query).replace(QLatin1Char('+'), QStringLiteral("%20"));
}

QString TypeaheadUrl(const QString& root, const QString& query, qint64 timeStamp) {
  QString site = root;
  while (site.endsWith(QLatin1Char('/'))) site.chop(1);
  // Only the encoded query and the timestamp vary; the JSON asks for 10 suggestions, and the
  // timestamp goes in as the "_" parameter.
  return site + PinterestResourcePath(QStringLiteral("AdvancedTypeaheadResource")) +
         QStringLiteral("?source_url=/search/pins/?q=&rs=typed&term_meta[]=&data={\"options\":{\"count\":10,\"term\":\"") +
         EncodeTypeaheadTerm(query) + QStringLiteral("\"},\"context\":{}}&_=") + QString::number(timeStamp);
}

}  // namespace tessaly
