// The generator's query lists, seed splitting and the autosuggest address, as texts.
#include "keywords/KeywordQueries.h"
#include "QStringPrinter.h"
#include "tools/ToolState.h"

#include <QDateTime>
#include <QSet>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;
using namespace tessaly;

namespace {

// A function-local static, built once on first call. Its default SearchExt list is the suffix set
// that every test here uses, and the expectations below assume it gives a to z and then 0 to 9.
const QStringList& suffixes() {
  static const ToolState state;
  return state.SearchExt;
}

// Goes through SplitSeeds first, so trimming and dropping empty pieces are tested together with
// query building. SplitSeeds keeps letter case (see SeedSplitting), so the lower-casing seen in
// these lists comes from BuildKeywordQueries.
QStringList queriesFor(const QString& text, SearchRange range) {
  return BuildKeywordQueries(SplitSeeds(text), range, suffixes());
}

// One bare query that keeps its trailing space, then 26 letters and 10 digits, gives 37 queries
// for one seed.
TEST(KeywordQueries, DogAfterIsTheBareSeedThenLettersThenDigits) {
  QStringList expected{u"dog "_s};
  for (char c = 'a'; c <= 'z'; ++c) expected << u"dog "_s + QLatin1Char(c);
  for (char c = '0'; c <= '9'; ++c) expected << u"dog "_s + QLatin1Char(c);
  EXPECT_EQ(queriesFor(u"dog"_s, SearchRange::After), expected);
}

struct ListCase {
  const char* name;
  QString text;
  SearchRange range;
  int count;
  QList<QPair<int, QString>> probes;  // index -> query (negative: from the end)
};

class QueryLists : public ::testing::TestWithParam<ListCase> {};

// The count is asserted first so that every probe index is in range. A negative probe counts from
// the end, so -1 on a list of 37 reads index 36.
TEST_P(QueryLists, CountAndProbes) {
  const ListCase& c = GetParam();
  const QStringList q = queriesFor(c.text, c.range);
  ASSERT_EQ(q.size(), c.count);
  for (const auto& [at, query] : c.probes) EXPECT_EQ(q.at(at < 0 ? q.size() + at : at), query) << "at " << at;
}

// Each seed gives one block in turn: 3 seeds times 37 is 111, so "cat " starts at 37 and "bird "
// at 74. An asterisk takes the suffix in its place and yields 37 queries whatever the range, with
// the bare one holding two spaces. Before-and-after gives 2 bare queries plus 2 times 36, which is
// 74, alternating. Two characters give 36 times 36, which is 1296, with no bare query: index 35 is
// "a9" and index 36 moves on to "ba".
INSTANTIATE_TEST_SUITE_P(
    Ranges, QueryLists,
    ::testing::Values(
        ListCase{"ThreeSeedsEmptyPieceDropped", u"dog, cat ,, bird"_s, SearchRange::After, 111,
                 {{0, u"dog "_s}, {37, u"cat "_s}, {38, u"cat a"_s}, {74, u"bird "_s}, {-1, u"bird 9"_s}}},
        ListCase{"AsteriskAfter", u"Dog * Toy"_s, SearchRange::After, 37,
                 {{0, u"dog  toy"_s}, {1, u"dog a toy"_s}, {-1, u"dog 9 toy"_s}}},
        ListCase{"AsteriskIgnoresTwoCharacterRange", u"Dog * Toy"_s, SearchRange::TwoAfter, 37,
                 {{0, u"dog  toy"_s}, {1, u"dog a toy"_s}, {-1, u"dog 9 toy"_s}}},
        ListCase{"AsteriskIgnoresBeforeAndAfter", u"Dog * Toy"_s, SearchRange::BeforeAfter, 37,
                 {{26, u"dog z toy"_s}, {27, u"dog 0 toy"_s}}},
        ListCase{"Before", u"dog"_s, SearchRange::Before, 37, {{0, u" dog"_s}, {1, u"a dog"_s}, {-1, u"9 dog"_s}}},
        ListCase{"BeforeAndAfterBeforeFirst", u"dog"_s, SearchRange::BeforeAfter, 74,
                 {{0, u" dog"_s}, {1, u"dog "_s}, {2, u"a dog"_s}, {3, u"dog a"_s}, {-1, u"dog 9"_s}}},
        ListCase{"TwoCharactersAfter", u"dog"_s, SearchRange::TwoAfter, 1296,
                 {{0, u"dog aa"_s}, {1, u"dog ab"_s}, {35, u"dog a9"_s}, {36, u"dog ba"_s}, {-1, u"dog 99"_s}}},
        ListCase{"TwoSeedsTwoCharacters", u"dog,cat"_s, SearchRange::TwoAfter, 2592, {{1296, u"cat aa"_s}}},
        ListCase{"SeedTrimmedAndLowerCased", u"  Red Dress  "_s, SearchRange::After, 37, {{0, u"red dress "_s}}},
        ListCase{"OnlyCommas", u" , ,, "_s, SearchRange::After, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every query is "dog " plus exactly two suffix characters, and all 1296 are distinct, so no
// suffix pair repeats.
TEST(KeywordQueries, TwoCharacterRangeHasNoOneLetterOrBareQuery) {
  const QStringList q = queriesFor(u"dog"_s, SearchRange::TwoAfter);
  for (const QString& query : q) {
    ASSERT_EQ(query.size(), 6) << query.toStdString();
    EXPECT_TRUE(query.startsWith(u"dog "_s));
  }
  EXPECT_EQ(QSet<QString>(q.begin(), q.end()).size(), 1296);
}

TEST(KeywordQueries, SeedSplitting) {
  const QList<QPair<QString, QStringList>> cases = {
      {u"dog"_s, {u"dog"_s}},
      {u"  dog toys "_s, {u"dog toys"_s}},
      {u"dog, cat ,, bird"_s, {u"dog"_s, u"cat"_s, u"bird"_s}},
      {u"dog,"_s, {u"dog"_s}},
      {u"dog, Cat"_s, {u"dog"_s, u"Cat"_s}},
      {u",,,"_s, {}},
      {u"   "_s, {}},
  };
  for (const auto& [text, seeds] : cases) EXPECT_EQ(SplitSeeds(text), seeds) << text.toStdString();
}

// The encoded term sits inside the JSON of the data parameter, with the space as %20, and the
// given seconds become the trailing _ parameter.
TEST(TypeaheadRequest, OrdinaryQueryGivesTheServiceItsUsualText) {
  EXPECT_EQ(TypeaheadUrl(u"https://www.pinterest.com/"_s, u"dog a"_s, 1700000000),
            u"https://www.pinterest.com/resource/AdvancedTypeaheadResource/get/?source_url=/search/pins/?q="
            "&rs=typed&term_meta[]=&data={\"options\":{\"count\":10,\"term\":\"dog%20a\"},\"context\":{}}"
            "&_=1700000000"_s);
  EXPECT_EQ(EncodeTypeaheadTerm(u" dog"_s), u"%20dog"_s);
}

// Characters that would end a parameter (&, #, +, =, ?) are percent-encoded. A double quote is
// first backslash-escaped for the JSON, giving %5C%22. Non-ASCII text becomes its percent-encoded
// UTF-8 bytes.
TEST(TypeaheadRequest, CharactersThatWouldCutTheAddressOrTheJsonAreEncoded) {
  const QList<QPair<QString, QString>> cases = {
      {u"salt & pepper"_s, u"salt%20%26%20pepper"_s},
      {u"#1 gift"_s, u"%231%20gift"_s},
      {u"12\" pizza"_s, u"12%5C%22%20pizza"_s},
      {u"c++ a"_s, u"c%2B%2B%20a"_s},
      {u"caf\u00e9"_s, u"caf%C3%A9"_s},
      {u"a=b?c"_s, u"a%3Db%3Fc"_s},
  };
  for (const auto& [query, term] : cases) EXPECT_EQ(EncodeTypeaheadTerm(query), term) << query.toStdString();
}

// The stamp is UTC epoch seconds plus the local offset, so at an offset of +3600 it runs 3600
// ahead. The 2-second margin covers a clock tick between the two reads.
TEST(TypeaheadRequest, TimeStampIsTheLocalClockReadAsUtc) {
  const QDateTime local = QDateTime::currentDateTime();
  const qint64 expected = local.toSecsSinceEpoch() + local.offsetFromUtc();
  EXPECT_NEAR(double(KeywordTimeStamp()), double(expected), 2.0);
}

}  // namespace
