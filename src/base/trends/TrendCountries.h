#pragma once
// The regions the trends site reports on, as CountryCBX lists them, and the two codes each gives:
// the display code (the "Country" column, the chart window, the Import requests) and the request
// code of Generate and Latest Trends, where a multi-country entry is joined with "+" sent as "%2B".
#include <QString>
#include <QStringList>

namespace tessaly {

// The combo box items in order, e.g. "United States (US)", "Southern Europe (IT, ES, PT, GR, MT)".
const QStringList& trendCountryItems();

// The text between the first "(" and the next ")": "US", "IT, ES, PT, GR, MT". Empty when the
// item has no parentheses.
QString trendDisplayCode(const QString& item);
// "US" stays "US"; a list loses its blanks and each "," becomes "%2B": "IT%2BES%2BPT%2BGR%2BMT".
QString trendRequestCode(const QString& displayCode);

// The item's name made into one lower-case word: "southern-europe", "england-ireland".
QString trendCountrySlug(const QString& item);
// The index of the item a command line names: the display code of a one-country item ("us",
// "GB"), or any item's slug ("southern-europe"), case ignored. -1 when none matches.
int trendCountryIndex(const QString& name);
// The item at `index`, item 0 when the index is out of range.
QString trendCountryItem(int index);

}  // namespace tessaly
