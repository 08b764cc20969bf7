#pragma once
// A search as a value: everything a collector needs to run once, apart from where its rows go.
// The tabs build one from their controls, tessaly-cli from its arguments, the tracking store from
// a saved row; it is written to and read back from JSON so it can be kept.
#include "table/TableRegistry.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaly {

// One per collecting tool; the names are tessaly-cli's command words ("pins search").
enum class QueryTool {
  PinSearch,           // terms: the phrase; scope; total
  PinCategories,       // terms: category keys or names; total per category
  PinLinks,            // terms: pin addresses, ids or short links
  PinsOfBoard,         // terms: the board id; total
  PinsOfUser,          // terms: the user name; total
  BoardSearch,         // terms: the phrase; total
  BoardLinks,          // terms: board addresses
  BoardsOfUser,        // terms: the user name; total (0: all)
  PeopleSearch,        // terms: the phrase; total
  PeopleLinks,         // terms: user names
  AnnotationSearch,    // terms: the phrase; scope; total
  AnnotationPins,      // terms: pin addresses, ids or short links
  AnnotationKeywords,  // terms: keyword phrases
  Keywords,            // terms: the seed text; range
  TrendsGenerate,      // terms: the seed phrase; country
  TrendsKeywords,      // terms: keyword phrases; country
  TrendsRelated,       // terms: keyword phrases; country
  TrendsLatest,        // country
  KeData,              // terms: keyword phrases; country (a Keywords Everywhere code, empty: Global),
                       // currency, source
};
inline constexpr int kQueryToolCount = 19;

struct Query {
  QueryTool tool = QueryTool::PinSearch;
  QStringList terms;
  QString scope = QStringLiteral("pins");  // "pins" or "videos"
  int total = 50;                          // items to collect at most; 0 means all where a tool allows it
  int range = 0;                           // keyword range: a SearchRange value, 0..3
  QString country = QStringLiteral("US");  // a trends country code or region slug; for KeData its own code
  QString currency = QStringLiteral("usd");  // Keywords Everywhere: three-letter currency code
  QString source = QStringLiteral("cli");    // Keywords Everywhere: "cli" or "gkp"

  // The table the tool fills.
  TableId table() const;
  // The terms as one text, one per line, as a tab's list box holds them.
  QString termText() const { return terms.join(QLatin1Char('\n')); }

  QJsonObject toJson() const;
  // Reads what toJson wrote. std::nullopt, with `error` saying what is wrong, for a text that is
  // not such a query: an unknown tool, a missing phrase, a total, range or country out of range.
  static std::optional<Query> fromJson(const QJsonObject& json, QString* error = nullptr);

  friend bool operator==(const Query&, const Query&) = default;
};

// "pins search", "trends latest", ...
QString queryToolName(QueryTool tool);
std::optional<QueryTool> queryToolByName(const QString& name);
// The trends country key of the country list's item `index` ("US", "southern-europe").
QString trendCountryKey(int index);

}  // namespace tessaly
