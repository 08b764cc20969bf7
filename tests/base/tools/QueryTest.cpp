// A search kept as text: every tool's query survives the trip through JSON unchanged, and a text
// that is not such a query (a stored row edited by hand, a newer program's tool) is refused with
// a reason instead of running something else.
#include "tools/Query.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace Qt::StringLiterals;

namespace {

// Invalid text or a top-level array gives an empty object, which fromJson then refuses as having
// no known tool, like the {} case below.
QJsonObject parse(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(Query, EveryToolRoundTripsThroughJson) {
  // One query per tool, each setting the fields that tool reads, such as scope for pin search,
  // range for keywords, and country, currency and source for the Keywords Everywhere data.
  const QList<Query> queries = {
      {.tool = QueryTool::PinSearch, .terms = {u"dog toys"_s}, .scope = u"videos"_s, .total = 120},
      {.tool = QueryTool::PinCategories, .terms = {u"home_decor"_s, u"Art"_s}, .total = 30},
      {.tool = QueryTool::PinLinks, .terms = {u"https://www.pinterest.com/pin/1/"_s, u"2"_s}},
      {.tool = QueryTool::PinsOfBoard, .terms = {u"549755813888"_s}, .total = 10},
      {.tool = QueryTool::PinsOfUser, .terms = {u"anna"_s}, .total = 10},
      {.tool = QueryTool::BoardSearch, .terms = {u"cats"_s}, .total = 5},
      {.tool = QueryTool::BoardLinks, .terms = {u"https://www.pinterest.com/anna/recipes/"_s}},
      {.tool = QueryTool::BoardsOfUser, .terms = {u"anna"_s}, .total = 0},
      {.tool = QueryTool::PeopleSearch, .terms = {u"bakers"_s}, .total = 7},
      {.tool = QueryTool::PeopleLinks, .terms = {u"anna"_s, u"bob"_s}},
      {.tool = QueryTool::AnnotationSearch, .terms = {u"boho bedroom"_s}, .total = 50},
      {.tool = QueryTool::AnnotationPins, .terms = {u"1"_s}},
      {.tool = QueryTool::AnnotationKeywords, .terms = {u"mac & cheese"_s, u"\"quoted\" <b>"_s}},
      {.tool = QueryTool::Keywords, .terms = {u"dog*, cat"_s}, .range = 3},
      {.tool = QueryTool::TrendsGenerate, .terms = {u"tea"_s}, .country = u"southern-europe"_s},
      {.tool = QueryTool::TrendsKeywords, .terms = {u"a"_s, u"b"_s}, .country = u"GB"_s},
      {.tool = QueryTool::TrendsRelated, .terms = {u"a"_s}},
      {.tool = QueryTool::TrendsLatest, .terms = {}},
      {.tool = QueryTool::KeData, .terms = {u"red shoes"_s}, .country = u"uk"_s, .currency = u"gbp"_s, .source = u"gkp"_s},
  };
  // A tool added to the enumeration without a case here fails this count.
  ASSERT_EQ(queries.size(), kQueryToolCount) << "one case per tool";
  for (const Query& q : queries) {
    SCOPED_TRACE(queryToolName(q.tool).toStdString());
    // The tool's name and the lookup by that name invert each other.
    EXPECT_EQ(queryToolByName(queryToolName(q.tool)), q.tool);
    // Through text, as a store keeps it.
    const QByteArray text = QJsonDocument(q.toJson()).toJson(QJsonDocument::Compact);
    QString error;
    // The query is parsed back from compact text; on refusal, error explains why and is printed
    // together with the text.
    const std::optional<Query> back = Query::fromJson(QJsonDocument::fromJson(text).object(), &error);
    ASSERT_TRUE(back) << error.toStdString() << " " << text.toStdString();
    // Fields a tool does not read are not kept, so compare what it reads.
    EXPECT_EQ(back->toJson(), q.toJson());
    EXPECT_EQ(back->tool, q.tool);
    EXPECT_EQ(back->terms, q.terms);
    // The table follows from the tool, so it survives whenever the tool does.
    EXPECT_EQ(back->table(), q.table());
  }
  // Read straight from the object, without an error pointer, the Keywords Everywhere query, with
  // country, currency and source set, compares equal as a whole.
  const std::optional<Query> ke = Query::fromJson(queries.last().toJson());
  ASSERT_TRUE(ke);
  EXPECT_EQ(*ke, queries.last());
}

TEST(Query, TheToolDecidesTheTable) {
  // Each of the six tables is named by at least one tool here.
  EXPECT_EQ(Query{.tool = QueryTool::PinsOfUser}.table(), TableId::Pins);
  EXPECT_EQ(Query{.tool = QueryTool::BoardsOfUser}.table(), TableId::Boards);
  EXPECT_EQ(Query{.tool = QueryTool::PeopleLinks}.table(), TableId::Users);
  EXPECT_EQ(Query{.tool = QueryTool::AnnotationKeywords}.table(), TableId::Annotations);
  EXPECT_EQ(Query{.tool = QueryTool::TrendsLatest}.table(), TableId::Trends);
  EXPECT_EQ(Query{.tool = QueryTool::Keywords}.table(), TableId::Keywords);
}

// Each text is refused and its error holds the given part of the message; the cases walk through
// the checks in turn: tool, terms type, blank or surplus terms, total, scope, board id, range,
// country, currency and source.
TEST(Query, TextsThatAreNoQueryAreRefusedWithAReason) {
  const struct {
    const char* json;
    const char* reason;  // a part of the message
  } cases[] = {
      {R"({})", "not a known tool"},
      {R"({"tool":"pins delete","terms":["x"]})", "not a known tool"},
      {R"({"tool":"pins search"})", "terms must be a list"},
      {R"({"tool":"pins search","terms":"dog"})", "terms must be a list"},
      {R"({"tool":"pins search","terms":[1]})", "terms must be a list"},
      {R"({"tool":"pins search","terms":["  "],"total":5})", "no search terms"},
      {R"({"tool":"pins search","terms":["a","b"],"total":5})", "exactly one"},
      {R"({"tool":"pins search","terms":["a"],"total":0})", "total must be"},
      {R"({"tool":"pins search","terms":["a"],"total":2.5})", "total must be"},
      {R"({"tool":"pins search","terms":["a"],"total":"50"})", "total must be"},
      {R"({"tool":"pins search","terms":["a"],"total":1e12})", "total must be"},
      {R"({"tool":"pins search","terms":["a"],"total":5,"scope":"boards"})", "scope"},
      {R"({"tool":"pins board","terms":["../../etc"],"total":5})", "board is given by its id"},
      {R"({"tool":"keywords generate","terms":["a"],"range":4})", "range"},
      {R"({"tool":"trends latest","country":"Atlantis"})", "not a known country"},
      {R"({"tool":"ke data","terms":["a"],"country":"fr"})", "not a Keywords Everywhere country"},
      {R"({"tool":"ke data","terms":["a"],"currency":"xyz"})", "not a Keywords Everywhere currency"},
      {R"({"tool":"ke data","terms":["a"],"source":"web"})", "source must be"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    QString error;
    // A refusal is an empty result, and the reason is read from error, not from the result.
    EXPECT_FALSE(Query::fromJson(parse(c.json), &error));
    EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
  }
  // "all" is a total only where a tool lists to the end.
  EXPECT_TRUE(Query::fromJson(parse(R"({"tool":"boards user","terms":["anna"],"total":0})")));
  // Defaults for what a hand-written text leaves out.
  const std::optional<Query> bare = Query::fromJson(parse(R"({"tool":"trends latest"})"));
  ASSERT_TRUE(bare);
  // A text naming only "trends latest" gets the country US.
  EXPECT_EQ(bare->country, u"US"_s);
}

// Key 0 is US, the default above; each of the first forty keys has no space, so a command line
// takes it as one word, and each is accepted back as a country.
TEST(Query, CountryKeysAreWhatTheCommandLineTakes) {
  EXPECT_EQ(trendCountryKey(0), u"US"_s);
  for (int i = 0; i < 40; ++i) {
    const QString key = trendCountryKey(i);
    EXPECT_FALSE(key.contains(u' ')) << key.toStdString();
    EXPECT_TRUE(Query::fromJson(QJsonObject{{u"tool"_s, u"trends latest"_s}, {u"country"_s, key}}))
        << key.toStdString();
  }
}

}  // namespace
