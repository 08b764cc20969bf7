// Reading suggestions out of autosuggest answers, and turning them into ranked rows.
#include "FakeTypeahead.h"
#include "QStringPrinter.h"

#include "keywords/KeywordGenerator.h"
#include "keywords/TypeaheadAnswer.h"
#include "table/GridCatalogue.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableSet.h"
#include "core/AppSettings.h"
#include "TempDataDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <ostream>

using namespace Qt::StringLiterals;
using namespace tessaly;
using tessaly::test::FakeTypeahead;

namespace {

struct AnswerCase {
  const char* name;
  QString answer;
  QStringList expected;
};

class TypeaheadAnswers : public ::testing::TestWithParam<AnswerCase> {};

// Each case's answer goes through the parser and must give exactly the listed candidates, in
// order.
TEST_P(TypeaheadAnswers, Candidates) { EXPECT_EQ(ParseTypeaheadAnswer(GetParam().answer), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Shapes, TypeaheadAnswers,
    ::testing::Values(
        AnswerCase{"ServiceShapeLowerCasedOutsideQueryIgnored",
                   QString::fromStdString(FakeTypeahead::answer(u"dog"_s, {u"Dog Toys"_s, u"DOG bed"_s})),
                   {u"dog toys"_s, u"dog bed"_s}},
        AnswerCase{"UnicodeEscapesDecoded",
                   QString::fromStdString(FakeTypeahead::answer(u"cafe"_s, {u"Caf\u00e9 Decor"_s})),
                   {u"caf\u00e9 decor"_s}},
        // Lower-casing comes first, so an escaped capital keeps its case.
        AnswerCase{"EscapesDecodedAfterLowerCasing", uR"({"resource_response":{"data":[{"query":"A \u00C9T\u00c9"}]}})"_s,
                   {u"a \u00c9t\u00c9"_s}},
        AnswerCase{"SpaceBeforeColonStillAMember", uR"({"resource_response":{"data":[{"query" : "x"}]}})"_s, {u"x"_s}},
        AnswerCase{"PrettyPrinted",
                   u"{\n  \"resource_response\": {\n    \"data\": {\n      \"items\": [\n        {\n          \"type\": \"recent\",\n"
                   u"          \"query\": \"dog toys\"\n        }\n      ]\n    }\n  }\n}\n"_s,
                   {u"dog toys"_s}},
        AnswerCase{"EscapedQuoteInsideValue", uR"({"resource_response":{"data":[{"query":"12\" frame"},{"query":"b"}]}})"_s,
                   {u"12\" frame"_s, u"b"_s}},
        // An account item's null query is an empty candidate, never the text of the next member.
        AnswerCase{"NullQuery", uR"({"resource_response":{"data":[{"query":null,"type":"user"},{"query":"b"}]}})"_s,
                   {QString(), u"b"_s}},
        AnswerCase{"DataBeforeTheResponseIsNotRead",
                   uR"({"data":[{"query":"out"}],"resource_response":{"status":"success","data":{"items":[{"query":"in"}]}}})"_s,
                   {u"in"_s}},
        AnswerCase{"SpaceAfterColonAllowed", uR"({"resource_response":{"data":[{"query": "x"}]}})"_s, {u"x"_s}},
        AnswerCase{"SpacesInsideValueTrimmed", uR"({"resource_response":{"data":[{"query":"  red dress  "}]}})"_s,
                   {u"red dress"_s}},
        AnswerCase{"DataAsArray", uR"({"resource_response":{"data":[{"query":"a"},{"query":"b"}]}})"_s,
                   {u"a"_s, u"b"_s}},
        AnswerCase{"OnlyTheFirstArrayIsRead",
                   uR"({"resource_response":{"data":{"items":[{"query":"in"}],"more":[{"query":"out"}]}}})"_s,
                   {u"in"_s}},
        AnswerCase{"NestedArraysKeepTheItemsTogether",
                   uR"({"resource_response":{"data":{"items":[{"r":[[0,1]],"query":"x"},{"query":"y"}]}}})"_s,
                   {u"x"_s, u"y"_s}},
        AnswerCase{"EmptyValueKeptForTheAcceptanceRule", uR"({"resource_response":{"data":[{"query":""}]}})"_s,
                   {QString()}},
        AnswerCase{"EmptyArray", uR"({"resource_response":{"data":{"items":[]}}})"_s, {}},
        AnswerCase{"EmptyAnswer", QString(), {}},
        AnswerCase{"HtmlPage", u"<!DOCTYPE html><html><body><p>Log in</p></body></html>"_s, {}},
        AnswerCase{"NotFoundText", u"NOTFOUND"_s, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Empty text is refused, and so are the two texts here that hold '<'.
TEST(TypeaheadAnswer, AcceptanceRule) {
  EXPECT_TRUE(AcceptableSuggestion(u"dog toys"_s));
  EXPECT_FALSE(AcceptableSuggestion(QString()));
  EXPECT_FALSE(AcceptableSuggestion(u"dog <b>toys</b>"_s));
  EXPECT_FALSE(AcceptableSuggestion(u"a<b"_s));
}

// Members are built in declaration order before the constructor body runs, so the temporary data
// folder and the settings exist when SetGrid creates the KeywordGrid in tables.
class KeywordRows : public ::testing::Test {
protected:
  KeywordRows() { catalogue.SetGrid(tables, u"KeywordGrid"_s, settings); }
  ResultsTable& grid() { return *tables.GetGridObjectByName(u"KeywordGrid"_s); }
  // Finds the column by its header title on each call and reads the given row.
  QString at(const char* title, int row) { return grid().cell(GetColIndex(grid(), QLatin1String(title)), row); }

  test::TempDataDir data;
  AppSettings settings;
  TableSet tables;
  GridCatalogue catalogue;
};

// A fresh KeywordGrid has a header and one empty row. The first suggestion fills row 1 and the
// second appends, which leaves 3 rows. Rank counts from 1 within the query, Seed holds the query
// with its trailing space, and "red dress" gives 2 words and 9 characters. Row 1 has a check box,
// row 2 is unchecked, and Monthly Searches stays empty.
TEST_F(KeywordRows, FirstSuggestionFillsTheEmptyRowLaterOnesAppend) {
  ASSERT_EQ(grid().rowCount(), 2);
  EXPECT_EQ(KeywordGenerator::addSuggestions(grid(), u"red "_s, {u"red dress"_s, u"red shoes"_s}), 2);
  ASSERT_EQ(grid().rowCount(), 3);
  EXPECT_EQ(at("Keyword", 1), u"red dress"_s);
  EXPECT_EQ(at("Rank", 1), u"1"_s);
  EXPECT_EQ(at("Seed", 1), u"red "_s);
  EXPECT_EQ(at("Word Count", 1), u"2"_s);
  EXPECT_EQ(at("Character Count", 1), u"9"_s);
  EXPECT_EQ(at("Keyword", 2), u"red shoes"_s);
  EXPECT_EQ(at("Rank", 2), u"2"_s);
  EXPECT_TRUE(grid().hasCheckBox(1));
  EXPECT_FALSE(grid().isChecked(2));
  EXPECT_TRUE(at("Monthly Searches", 1).isEmpty());
}

// In the second list, "dog toys" is already in the grid, the empty and markup ones are refused and
// the second "dog agility" repeats, so only 2 are added. Ranks count only added rows and restart
// at 1 for the new query, so "Dog Toys" is rank 2, not 6. The grid ends with the header and 4
// rows.
TEST_F(KeywordRows, SkippedSuggestionsUseUpNoRankAndRanksRestartPerQuery) {
  KeywordGenerator::addSuggestions(grid(), u"dog "_s, {u"dog toys"_s, u"dog bed"_s});
  EXPECT_EQ(KeywordGenerator::addSuggestions(
                grid(), u"dog a"_s,
                {u"dog toys"_s, QString(), u"dog <b>x</b>"_s, u"dog agility"_s, u"dog agility"_s, u"Dog Toys"_s}),
            2);
  ASSERT_EQ(grid().rowCount(), 5);
  EXPECT_EQ(at("Keyword", 3), u"dog agility"_s);
  EXPECT_EQ(at("Rank", 3), u"1"_s);
  EXPECT_EQ(at("Seed", 3), u"dog a"_s);
  // The duplicate check is exact: a different case is a different keyword.
  EXPECT_EQ(at("Keyword", 4), u"Dog Toys"_s);
  EXPECT_EQ(at("Rank", 4), u"2"_s);
}

// The zero-based index 1 is shown as 2 of the 37 queries.
TEST(KeywordStatus, ShowsTheQueryAndItsPlace) {
  EXPECT_EQ(KeywordGenerator::statusText(u"dog a"_s, 1, 37), u"Seed: \"dog a\" ( 2 of 37 )"_s);
}

}  // namespace

namespace {

// The reader on a saved answer of the service: the "query" of every suggestion item in order,
// the account item between them giving none.
TEST(TypeaheadAnswer, SavedAnswer) {
  // The saved answer is read as UTF-8 from the fixtures folder.
  QFile f(QStringLiteral(TESSALY_FIXTURES "/typeahead.json"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(tessaly::ParseTypeaheadAnswer(QString::fromUtf8(f.readAll())),
            (QStringList{QStringLiteral("dog toys"), QStringLiteral("dog toys diy"),
                         QStringLiteral("dog toys for aggressive chewers"), QStringLiteral("dog toy caf\u00e9")}));
}

}  // namespace
