#pragma once
// The request choices the Keywords Everywhere window offers (and tessaly-cli accepts by code):
// countries, currencies and data sources, each item naming its code in parentheses.
#include <QString>
#include <QStringList>

namespace tessaly {

inline constexpr int keDefaultCountryIndex = 0;    // "Global"
inline constexpr int keDefaultCurrencyIndex = 123;  // "United States Dollar (usd)"
inline constexpr int keDefaultDataSourceIndex = 0;  // Keyword Planner and clickstream data

const QStringList& keCountryItems();
const QStringList& keCurrencyItems();
const QStringList& keDataSourceItems();

// The trimmed text between "(" and ")"; empty for an item without them ("Global").
QString keItemCode(const QString& item);
// What the "Country" column shows: the code, or "Global" for the item that sends none.
QString keCountryDisplay(const QString& item);
// "cli" for item 0, "gkp" for item 1.
QString keDataSourceCode(int index);
// The item whose code is `code` (case ignored); -1 when none has it.
int keItemIndexForCode(const QStringList& items, const QString& code);

}  // namespace tessaly
