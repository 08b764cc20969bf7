/*
 * Names, reads and writes Query values. One constexpr table of ToolShape rows, one per QueryTool
 * in enum order (checked by a static_assert), says which fields each tool takes and which table it
 * fills. queryToolName, queryToolByName, Query::table, toJson and fromJson all read that table.
 * toJson writes only the fields a shape has. fromJson checks the tool name, then each field the
 * shape has, and stops at the first bad one, giving the message "<tool name>: <what>" through
 * `error` when one is given.
 */
#include "tools/Query.h"

#include "core/JsonPath.h"
#include "keywords/KeLists.h"
#include "trends/TrendCountries.h"

#include <QJsonArray>

#include <array>

namespace tessaly {

namespace {

// What each tool reads of a query. Held in one table so the reader, the writer and the table a
// tool fills cannot drift apart.
struct ToolShape {
  QueryTool tool;
  const char* name;
  TableId table;
  bool onePhrase;   // exactly one term
  bool needsTerms;  // at least one term
  // The query carries a total, which is required when reading.
  bool hasTotal;
  bool allowsAll;   // total 0 means all
  // Scope is "pins" or "videos".
  bool hasScope;
  // Range is a whole number from 0 to 3.
  bool hasRange;
  // A Google Trends country, "US" when absent.
  bool hasCountry;
  bool hasKeOptions;  // country, currency and source as Keywords Everywhere takes them
};

// Values follow the ToolShape fields in order. "boards user" is the only row with allowsAll, so it
// alone accepts total 0. "trends latest" is the only tool that takes no terms.
constexpr std::array<ToolShape, kQueryToolCount> kShapes = {{
    {QueryTool::PinSearch, "pins search", TableId::Pins, true, true, true, false, true, false, false, false},
    {QueryTool::PinCategories, "pins category", TableId::Pins, false, true, true, false, false, false, false, false},
    {QueryTool::PinLinks, "pins links", TableId::Pins, false, true, false, false, false, false, false, false},
    {QueryTool::PinsOfBoard, "pins board", TableId::Pins, true, true, true, false, false, false, false, false},
    {QueryTool::PinsOfUser, "pins user", TableId::Pins, true, true, true, false, false, false, false, false},
    {QueryTool::BoardSearch, "boards search", TableId::Boards, true, true, true, false, false, false, false, false},
    {QueryTool::BoardLinks, "boards links", TableId::Boards, false, true, false, false, false, false, false, false},
    {QueryTool::BoardsOfUser, "boards user", TableId::Boards, true, true, true, true, false, false, false, false},
    {QueryTool::PeopleSearch, "people search", TableId::Users, true, true, true, false, false, false, false, false},
    {QueryTool::PeopleLinks, "people links", TableId::Users, false, true, false, false, false, false, false, false},
    {QueryTool::AnnotationSearch, "annotations search", TableId::Annotations, true, true, true, false, true, false,
     false, false},
    {QueryTool::AnnotationPins, "annotations pins", TableId::Annotations, false, true, false, false, false, false,
     false, false},
    {QueryTool::AnnotationKeywords, "annotations keywords", TableId::Annotations, false, true, false, false, false,
     false, false, false},
    {QueryTool::Keywords, "keywords generate", TableId::Keywords, true, true, false, false, false, true, false, false},
    {QueryTool::TrendsGenerate, "trends generate", TableId::Trends, true, true, false, false, false, false, true, false},
    {QueryTool::TrendsKeywords, "trends keywords", TableId::Trends, false, true, false, false, false, false, true, false},
    {QueryTool::TrendsRelated, "trends related", TableId::Trends, false, true, false, false, false, false, true, false},
    {QueryTool::TrendsLatest, "trends latest", TableId::Trends, false, false, false, false, false, false, true, false},
    {QueryTool::KeData, "ke data", TableId::KE, false, true, false, false, false, false, false, true},
}};

// The table is indexed by enum value, which the static_assert below keeps correct.
const ToolShape& shapeOf(QueryTool tool) { return kShapes[size_t(tool)]; }

// Totals past this are refused: no tool pages that far, and a saved file must not ask it to.
constexpr int kMaxTotal = 1'000'000;

// When `error` is null, the message is dropped and only the false result remains.
bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

static_assert([] {
  for (size_t i = 0; i < kShapes.size(); ++i)
    if (size_t(kShapes[i].tool) != i) return false;
  return true;
}(), "the shape table lists the tools in their enum order");

QString queryToolName(QueryTool tool) { return QString::fromLatin1(shapeOf(tool).name); }

// The match is exact and case-sensitive, so "Pins search" gives nothing.
std::optional<QueryTool> queryToolByName(const QString& name) {
  for (const ToolShape& s : kShapes)
    if (name == QLatin1String(s.name)) return s.tool;
  return std::nullopt;
}

QString trendCountryKey(int index) {
  const QString item = trendCountryItem(index);
  const QString code = trendDisplayCode(item);
  // One-country items go by their code, regions by their name, as the command line takes them.
  return code.contains(QLatin1Char(',')) ? trendCountrySlug(item) : code;
}

TableId Query::table() const { return shapeOf(tool).table; }

// Fields a shape lacks are left out. No row sets both hasCountry and hasKeOptions, so "country" is
// written once.
QJsonObject Query::toJson() const {
  const ToolShape& s = shapeOf(tool);
  QJsonObject json;
  json.insert(QStringLiteral("tool"), queryToolName(tool));
  if (s.needsTerms) json.insert(QStringLiteral("terms"), QJsonArray::fromStringList(terms));
  if (s.hasScope) json.insert(QStringLiteral("scope"), scope);
  if (s.hasTotal) json.insert(QStringLiteral("total"), total);
  if (s.hasRange) json.insert(QStringLiteral("range"), range);
  if (s.hasCountry) json.insert(QStringLiteral("country"), country);
  if (s.hasKeOptions) {
    json.insert(QStringLiteral("country"), country);
    json.insert(QStringLiteral("currency"), currency);
    json.insert(QStringLiteral("source"), source);
  }
  return json;
}

std::optional<Query> Query::fromJson(const QJsonObject& json, QString* error) {
  const QString toolName = json.value(QStringLiteral("tool")).toString();
  const std::optional<QueryTool> tool = queryToolByName(toolName);
  if (!tool) {
    fail(error, QStringLiteral("not a known tool: \"") + toolName + QLatin1Char('"'));
    return std::nullopt;
  }
  const ToolShape& s = shapeOf(*tool);
  Query q;
  q.tool = *tool;
  const auto bad = [&](const QString& what) -> std::optional<Query> {
    fail(error, queryToolName(*tool) + QStringLiteral(": ") + what);
    return std::nullopt;
  };

  if (s.needsTerms) {
    const QJsonValue terms = json.value(QStringLiteral("terms"));
    if (!terms.isArray()) return bad(QStringLiteral("terms must be a list of texts"));
    for (const QJsonValue& t : terms.toArray()) {
      if (!t.isString()) return bad(QStringLiteral("terms must be a list of texts"));
      // Blank terms are dropped silently, and the rest keep their spacing. For example, ["", "
      // cake "] gives [" cake "].
      if (!t.toString().trimmed().isEmpty()) q.terms << t.toString();
    }
    // The check comes after blanks are dropped, so a list made only of blanks fails here.
    if (q.terms.isEmpty()) return bad(QStringLiteral("no search terms"));
    if (s.onePhrase && q.terms.size() != 1) return bad(QStringLiteral("takes exactly one search phrase"));
    // The board id is checked after trimming, but the stored term keeps its spaces; launch() trims
    // it again.
    if (*tool == QueryTool::PinsOfBoard && !IsNumberText(q.terms.first().trimmed()))
      return bad(QStringLiteral("the board is given by its id"));
  }
  if (s.hasScope) {
    // A missing or non-text scope reads as "pins".
    q.scope = json.value(QStringLiteral("scope")).toString(QStringLiteral("pins"));
    if (q.scope != QLatin1String("pins") && q.scope != QLatin1String("videos"))
      return bad(QStringLiteral("scope must be pins or videos"));
  }
  if (s.hasTotal) {
    const QJsonValue total = json.value(QStringLiteral("total"));
    const double n = total.toDouble(-1);
    const int least = s.allowsAll ? 0 : 1;
    // The total is required and must be a JSON number with no fraction. For example, 12.5 fails
    // because it truncates to 12, and the text "20" fails isDouble.
    if (!total.isDouble() || n != double(qint64(n)) || n < least || n > kMaxTotal)
      return bad(QStringLiteral("total must be a whole number from ") + QString::number(least) +
                 QStringLiteral(" to ") + QString::number(kMaxTotal));
    q.total = int(n);
  }
  if (s.hasRange) {
    const QJsonValue range = json.value(QStringLiteral("range"));
    const double n = range.toDouble(-1);
    // Range is required as well; 1.5, -1 and 4 all fail.
    if (!range.isDouble() || n != double(int(n)) || n < 0 || n > 3)
      return bad(QStringLiteral("range must be 0, 1, 2 or 3"));
    q.range = int(n);
  }
  if (s.hasCountry) {
    // A missing country reads as "US" and must be one the trends list knows.
    q.country = json.value(QStringLiteral("country")).toString(QStringLiteral("US"));
    if (trendCountryIndex(q.country) < 0) return bad(QStringLiteral("not a known country: ") + q.country);
  }
  if (s.hasKeOptions) {
    // An empty KE country is allowed, and launch() then uses the default country.
    q.country = json.value(QStringLiteral("country")).toString().trimmed().toLower();
    q.currency = json.value(QStringLiteral("currency")).toString(QStringLiteral("usd")).trimmed().toLower();
    q.source = json.value(QStringLiteral("source")).toString(QStringLiteral("cli"));
    if (!q.country.isEmpty() && keItemIndexForCode(keCountryItems(), q.country) < 0)
      return bad(QStringLiteral("not a Keywords Everywhere country: ") + q.country);
    if (q.currency.isEmpty() || keItemIndexForCode(keCurrencyItems(), q.currency) < 0)
      return bad(QStringLiteral("not a Keywords Everywhere currency: ") + q.currency);
    // Source is case-sensitive, so "CLI" fails.
    if (q.source != QLatin1String("cli") && q.source != QLatin1String("gkp"))
      return bad(QStringLiteral("source must be cli or gkp"));
  }
  return q;
}

}  // namespace tessaly
