/*
 * The fixed list of region items and the codes and slugs derived from their text. trendDisplayCode
 * takes the parenthesised code and trendRequestCode turns it into a request code.
 * trendCountryIndex maps a command-line name back to an item by code or slug. trendCountryItem
 * turns an index back into the item's text.
 */
#include "trends/TrendCountries.h"

namespace tessaly {

const QStringList& trendCountryItems() {
  static const QStringList items = {
      QStringLiteral("United States (US)"),
      QStringLiteral("Canada (CA)"),
      QStringLiteral("United Kingdom (GB)"),
      QStringLiteral("Southern Europe (IT, ES, PT, GR, MT)"),
      QStringLiteral("Italy (IT)"),
      QStringLiteral("Spain (ES)"),
      QStringLiteral("Germanics (DE, AT, CH)"),
      QStringLiteral("Germany (DE)"),
      QStringLiteral("England & Ireland (GB, IE)"),
      QStringLiteral("France (FR)"),
      QStringLiteral("Nordics (SE, DK, FI, NO)"),
      QStringLiteral("Benelux (NL, BE, LU)"),
      QStringLiteral("Eastern Europe (PL, RO, HU, SK)"),
      QStringLiteral("Hispanic LatAm (MX, AR, CO, CL)"),
      QStringLiteral("Colombia (CO)"),
      QStringLiteral("Argentina (AR)"),
      QStringLiteral("Mexico (MX)"),
      QStringLiteral("Brazil (BR)"),
      QStringLiteral("Australasia (AU, NZ)"),
  };
  return items;
}

QString trendDisplayCode(const QString& item) {
  // Only the first "(" and the first ")" after it count.
  const qsizetype open = item.indexOf(QLatin1Char('('));
  if (open < 0) return {};
  const qsizetype close = item.indexOf(QLatin1Char(')'), open + 1);
  if (close < 0) return {};
  return item.mid(open + 1, close - open - 1);
}

QString trendRequestCode(const QString& displayCode) {
  // A single code is returned unchanged. "IT, ES" loses its blanks to "IT,ES", then becomes
  // "IT%2BES".
  if (!displayCode.contains(QLatin1Char(','))) return displayCode;
  QString code = displayCode;
  code.remove(QLatin1Char(' '));
  code.replace(QLatin1Char(','), QStringLiteral("%2B"));
  return code;
}

QString trendCountrySlug(const QString& item) {
  const qsizetype open = item.indexOf(QLatin1Char('('));
  // "England & Ireland (GB, IE)" becomes "england & ireland ", then loses "&". simplified() folds
  // the double blank, and the blank becomes a dash: "england-ireland".
  QString name = (open < 0 ? item : item.left(open)).toLower();
  name.remove(QLatin1Char('&'));
  return name.simplified().replace(QLatin1Char(' '), QLatin1Char('-'));
}

int trendCountryIndex(const QString& name) {
  const QString wanted = name.trimmed();
  if (wanted.isEmpty()) return -1;
  const QStringList& items = trendCountryItems();
  // Two passes, codes first, so a code match wins over a slug match. Multi-country codes are never
  // compared, so "IT" finds Italy, not Southern Europe.
  for (int i = 0; i < items.size(); ++i) {
    const QString code = trendDisplayCode(items.at(i));
    if (!code.contains(QLatin1Char(',')) && code.compare(wanted, Qt::CaseInsensitive) == 0) return i;
  }
  for (int i = 0; i < items.size(); ++i)
    if (trendCountrySlug(items.at(i)).compare(wanted, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString trendCountryItem(int index) {
  const QStringList& items = trendCountryItems();
  // An out-of-range index falls back to the first item, United States.
  return index >= 0 && index < items.size() ? items.at(index) : items.first();
}

}  // namespace tessaly
