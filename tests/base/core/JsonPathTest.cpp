/*
 * Tests the JSON path reader and the helpers built on it. GetJSONPathValue parses a text and walks
 * a bar-separated path in one call, while ParsedAnswer parses once and answers many value, node,
 * items and member queries; several tests check that the two forms agree. A table of small
 * documents fixes the rules for missing keys, scalars versus containers, trimming, number text and
 * escape decoding. Further tests cover text that is not JSON, depth and size limits, pin-id
 * checks, feed-item typing and date conversions. Realistic answers come from fixture files under
 * the TESSALY_FIXTURES directory.
 */
#include "collectors/PinDetails.h"
#include "core/JsonPath.h"
#include "core/PinterestDates.h"
#include "core/Texts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <cctype>
#include <string>

using namespace tessaly;

namespace {

// Returns empty text when the file can't be opened; callers assert on size or emptiness so a
// missing fixture fails loudly.
QString fixture(const char* name) {
  QFile f(QStringLiteral(TESSALY_FIXTURES "/") + QLatin1String(name));
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.readAll());
}

// Test literals are written as UTF-8 bytes and must be decoded as such, not as Latin-1.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

struct PathCase {
  const char* name;
  const char* json;
  const char* path;
  const char* expected;
};

// Rules the table fixes. Only strings, numbers and booleans give text, and a null, an object, an
// array, or an empty or blank string gives "not-given". Numbers keep their written text, even
// beyond 2^53. Digit segments are member names, never array indexes. A single-segment path reads
// the empty-named member first, so "id" finds {"":{"id":"5"}} and not a root "id".
const PathCase kPathCases[] = {
    {"string id", R"({"resource_response":{"data":{"id":"123"}}})", "resource_response|data|id", "123"},
    {"number id", R"({"resource_response":{"data":{"id":123}}})", "resource_response|data|id", "123"},
    {"data null", R"({"resource_response":{"data":null}})", "resource_response|data|id", "not-given"},
    {"path without bar looks up the empty name", R"({"id":"5"})", "id", "not-given"},
    {"empty member name at the root", R"({"":{"id":"5"}})", "id", "5"},
    // A missing key on the way gives nothing, never a member of the object reached so far.
    {"missing middle key", R"({"a":{"c":"from a"}})", "a|b|c", "not-given"},
    {"missing middle key, rest not read whole", R"({"a":{"c|d":"odd","c":{"d":"no"}}})", "a|b|c|d", "not-given"},
    {"missing key deeper", R"({"a":{"b":{"d":"x"},"d":"y"}})", "a|b|c|d", "not-given"},
    {"missing first key", R"({"id":"1","x":{"id":"2"}})", "nope|id", "not-given"},
    {"absent pinner is not the pin", R"({"resource_response":{"data":{"id":"985231169974316542"}}})",
     "resource_response|data|pinner|id", "not-given"},
    {"absent board_activity is not the pin's type",
     R"({"resource_response":{"data":{"type":"pin","board":{"is_collaborative":false}}}})",
     "resource_response|data|board_activity|type", "not-given"},
    {"middle key holding a text", R"({"a":{"b":"text","c":"from a"}})", "a|b|c", "not-given"},
    {"blanks trimmed", R"({"a":{"b":"  hello world \n"}})", "a|b", "hello world"},
    {"empty string", R"({"a":{"b":""}})", "a|b", "not-given"},
    {"only blanks", R"({"a":{"b":"   "}})", "a|b", "not-given"},
    {"object value", R"({"a":{"b":{"c":1}}})", "a|b", "not-given"},
    {"array value", R"({"a":{"b":[1,2]}})", "a|b", "not-given"},
    {"through an array", R"({"a":{"b":[{"c":"x"}]}})", "a|b|0|c", "not-given"},
    {"true", R"({"a":{"b":true}})", "a|b", "true"},
    {"false", R"({"a":{"b":false}})", "a|b", "false"},
    {"null", R"({"a":{"b":null}})", "a|b", "not-given"},
    {"digit keys", R"({"d":{"reaction_counts":{"1":12,"11":3,"13":0}}})", "d|reaction_counts|11", "3"},
    {"zero is a value", R"({"d":{"reaction_counts":{"13":0}}})", "d|reaction_counts|13", "0"},
    {"keys are case-sensitive", R"({"a":{"B":"x"}})", "a|b", "not-given"},
    {"id beyond 2^53 kept as written", R"({"a":{"id":12345678901234567891}})", "a|id",
     "12345678901234567891"},
    {"number text as written", R"({"a":{"n":-1.50e+3}})", "a|n", "-1.50e+3"},
    {"escapes decoded", R"({"a":{"t":"say \"hi\" \\ \/ \u00e9 \ud83d\ude0d"}})", "a|t",
     "say \"hi\" \\ / \xC3\xA9 \xF0\x9F\x98\x8D"},
    // Half of an escaped pair (an emoji cut short) reads as U+FFFD instead of losing the answer.
    {"lone high surrogate at the end", R"({"a":{"t":"cut \ud83d"}})", "a|t", "cut \xEF\xBF\xBD"},
    {"lone high surrogate before a letter", R"({"a":{"t":"\uD83D\u0041b"}})", "a|t", "\xEF\xBF\xBD" "Ab"},
    {"two high surrogates then a low one", R"({"a":{"t":"\ud83d\ud83d\ude0d"}})", "a|t",
     "\xEF\xBF\xBD\xF0\x9F\x98\x8D"},
    {"lone low surrogate", R"({"a":{"t":"x\ude0dy"}})", "a|t", "x\xEF\xBF\xBDy"},
    {"lone surrogate in a key", R"({"a":{"k\ud83d":"v"}})", "a|k\xEF\xBF\xBD", "v"},
    {"escaped backslash before u is no escape", R"({"a":{"t":"\\ud83d"}})", "a|t", "\\ud83d"},
    {"unicode as is", "{\"a\":{\"t\":\"Caf\xC3\xA9 \xE2\x98\x95\"}}", "a|t", "Caf\xC3\xA9 \xE2\x98\x95"},
    {"unicode keys", "{\"donn\xC3\xA9""es\":{\"cl\xC3\xA9\":\"v\"}}", "donn\xC3\xA9""es|cl\xC3\xA9", "v"},
    {"root array", R"([{"a":{"b":"x"}}])", "a|b", "not-given"},
    {"root scalar", R"("a")", "a|b", "not-given"},
};

class GetJSONPathValueCases : public ::testing::TestWithParam<PathCase> {};

TEST_P(GetJSONPathValueCases, ReadsAsDescribed) {
  const PathCase& c = GetParam();
  EXPECT_EQ(GetJSONPathValue(u(c.path), u(c.json)), u(c.expected));
  // The parsed form must give the same answer, read twice from one parse.
  const ParsedAnswer parsed(u(c.json));
  EXPECT_EQ(parsed.value(u(c.path)), u(c.expected));
  EXPECT_EQ(parsed.value(u(c.path)), u(c.expected));
}

// Test names may hold only letters, digits and underscores, so every other character of the case
// name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Table, GetJSONPathValueCases, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(GetJSONPathValue, TextThatIsNotJsonGivesNotGiven) {
  const QString detail = fixture("pin_detail.json");
  ASSERT_FALSE(detail.isEmpty());
  const QStringList broken = {
      QString(),
      QStringLiteral("   "),
      QStringLiteral("NOTFOUND"),
      QStringLiteral("<!DOCTYPE html><html><head><title>Pinterest</title></head><body>"
                     "<div id=\"resource_response\">{\"data\":{}}</div></body></html>"),
      detail.left(detail.size() / 2),                                   // cut off mid-answer
      detail.left(detail.size() - 1),                                   // last brace missing
      detail + QStringLiteral("<!-- -->"),                              // trailing garbage
      QStringLiteral(R"({"resource_response":{"data":{"id":"1",}}})"),  // trailing comma
      QStringLiteral(R"({'resource_response':{'data':{'id':'1'}}})"),   // single quotes
  };
  for (const QString& text : broken) {
    SCOPED_TRACE(text.left(80).toStdString());
    EXPECT_EQ(GetJSONPathValue(QStringLiteral("resource_response|data|id"), text), notGivenText);
    const ParsedAnswer parsed(text);
    // An invalid parse still answers queries, with not-given for values and an empty list for
    // items.
    EXPECT_FALSE(parsed.isValid());
    EXPECT_EQ(parsed.value(QStringLiteral("resource_response|bookmark")), notGivenText);
    EXPECT_TRUE(parsed.items(QStringLiteral("resource_response|data|results")).isEmpty());
  }
  // The whole fixture is a valid answer, so the cuts above are what made it fail.
  EXPECT_EQ(GetJSONPathValue(QStringLiteral("resource_response|data|id"), detail),
            QStringLiteral("985231169974316542"));
}

TEST(GetJSONPathValue, HostileNestingAndSizeAreRefusedAsNotJson) {
  // Builds depth levels of empty arrays, for example depth 2 gives "[[]]".
  const auto nested = [](int depth) {
    return QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']'));
  };
  // Many zeros: two bytes of text for each value the document would hold.
  const auto zeros = [](qint64 count) {
    // Starts with one zero and adds count−1 more, so the text holds count zeros; reserving
    // 2·count+2 bytes avoids regrowth.
    QByteArray text = "[0";
    text.reserve(2 * count + 2);
    for (qint64 i = 1; i < count; ++i) text += ",0";
    return text + ']';
  };
  struct Case {
    const char* name;
    QByteArray text;
    bool valid;
  };
  // zeros(maxValues) holds maxValues numbers plus the enclosing array, one value over the limit.
  // zeros(maxValues−1) holds exactly maxValues.
  const Case cases[] = {
      {"200,000 arrays deep", nested(200000).toUtf8(), false},
      {"one past the depth limit", nested(ParsedAnswer::maxDepth + 1).toUtf8(), false},
      {"at the depth limit", nested(ParsedAnswer::maxDepth).toUtf8(), true},
      {"one value past the limit", zeros(ParsedAnswer::maxValues), false},  // the array is a value too
      {"at the value limit", zeros(ParsedAnswer::maxValues - 1), true},
  };
  for (const Case& c : cases) {
    const ParsedAnswer parsed(c.text);
    EXPECT_EQ(parsed.isValid(), c.valid) << c.name;
    // Even the valid documents give not-given, because their root is an array and the path names
    // members.
    EXPECT_EQ(parsed.value(QStringLiteral("a|b")), notGivenText) << c.name;
  }
}

TEST(JsonValueTests, IsNumberTextAndIsPin) {
  struct Case {
    const char* text;
    bool number;
    bool pin;
  };
  // IsNumberText accepts only unsigned digits after trimming, so a sign, dot, comma or inner blank
  // fails. IsPin needs eleven or more digits, or an id made of letters, digits, '_' and '-' like
  // the promoted case. A blank, slash, dot or accented letter disqualifies it.
  const Case cases[] = {
      {"42", true, false},
      {"  42 ", true, false},
      {"4.2", false, false},
      {"-42", false, false},
      {"1,000", false, false},
      {"", false, false},
      {"   ", false, false},
      {"1234567890", true, false},                // ten digits: not a pin
      {"12345678901", true, true},                // eleven digits
      {" 985231169974316542 ", true, true},       // trimmed first
      {"AVf8oGq2Zb9_c-Xy1", false, true},         // promoted pins are not all digits
      {"12345 678901", false, false},
      {"12345/678901", false, false},
      {"12345.678901", false, false},
      {"1234567890\xC3\xA9", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsNumberText(u(c.text)), c.number);
    EXPECT_EQ(IsPin(u(c.text)), c.pin);
  }
}

// Feed items: a "type" the item names decides; without one, the id alone does.
TEST(JsonValueTests, IsPinItemTakesTheItemsOwnType) {
  // A "pin" type still needs a pin-like id, and any other type rules it out. A null type counts as
  // no type, and a numeric id is read like a string one.
  const struct {
    const char* item;
    bool pin;
  } cases[] = {
      {R"({"type":"pin","id":"985231169974316542"})", true},
      {R"({"id":"985231169974316542","type":"pin","grid_title":"x"})", true},
      {R"({"id":"985231169974316542"})", true},
      {R"({"type":null,"id":"985231169974316542"})", true},
      {R"({"type":"story","id":"3424026264879257274","story_type":"board_more_ideas"})", false},
      {R"({"type":"board","id":"985231169974316542"})", false},
      {R"({"type":"pin","id":"1234567890"})", false},
      {R"({"type":"pin","id":985231169974316542})", true},
      {R"({"type":"pin"})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(IsPinItem(ParsedAnswer(QString::fromUtf8(c.item))), c.pin);
  }
}

TEST(PinterestDates, ConvertToDateSerials) {
  struct Case {
    QString (*convert)(const QString&);
    const char* input;
    const char* expected;
  };
  // Serials count whole days plus the fraction of a day, for example 03:14:37 is 11677 s / 86400 ≈
  // 0.135150463. The −0700 case gives 45291.5, so the clock time is kept as written without
  // applying the offset. Placeholder texts and bad dates give "0", and empty or blank input comes
  // back unchanged. In the 12-hour form, 12 am is 0 and 12 pm is .5, while 3:05:09 pm is
  // 54309/86400 ≈ 0.6285763889. An hour of 13 is refused. Month 13 yields an empty month name.
  const Case cases[] = {
      {PinterestDateToNumberString, "Sat, 08 Jun 2019 03:14:37 +0000", "43624.135150463"},
      {PinterestDateToNumberString, "Mon, 01 Jan 2024 00:00:00 +0000", "45292"},
      {PinterestDateToNumberString, "Sun, 31 Dec 2023 12:00:00 -0700", "45291.5"},
      {PinterestDateToNumberString, "SAT, 08 JUN 2019 03:14:37", "43624.135150463"},
      {PinterestDateToNumberString, "not-given", "0"},
      {PinterestDateToNumberString, "not-extracted", "0"},
      {PinterestDateToNumberString, "-", "0"},
      {PinterestDateToNumberString, "Extracting...", "0"},
      {PinterestDateToNumberString, "", ""},
      {PinterestDateToNumberString, "  ", "  "},
      {PinterestDateToNumberString, "Sat, 08 Foo 2019 03:14:37 +0000", "0"},
      {PinterestDateToNumberString, "Sat, 31 Feb 2019 03:14:37 +0000", "0"},
      {PinterestDateToNumberString, "yesterday", "0"},
      {MyDateToNumberString, "Mon Jan, 1 2024 3:05:09 pm", "45292.6285763889"},
      {MyDateToNumberString, "Mon Jan, 1 2024 12:00:00 am", "45292"},
      {MyDateToNumberString, "Mon Jan, 1 2024 12:00:00 pm", "45292.5"},
      {MyDateToNumberString, "Tue Dec, 31 2024 11:59:59 PM", "45657.9999884259"},
      {MyDateToNumberString, "page-not-found", "0"},
      {MyDateToNumberString, "", ""},
      {MyDateToNumberString, "Mon Jan, 1 2024 13:00:00 pm", "0"},
      {ConvertPinterestDate, "2024-03-05", "Mar 5, 2024"},
      {ConvertPinterestDate, "2024-10-20", "Oct 20, 2024"},
      {ConvertPinterestDate, "2023-12-01", "Dec 1, 2023"},
      {ConvertPinterestDate, "2024-13-01", " 1, 2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(c.convert(u(c.input)), u(c.expected));
  }
}

// The key paths the pin tool reads from a detail answer, plus a few with missing members on a
// realistic answer.
QStringList pinPaths() {
  // Starts from the pin tool's own path list, so the comparison follows whatever paths that tool
  // reads.
  QStringList paths = PinDetails::detailKeyPaths();
  for (const char* r : {"digital_media_source_type", "origin_pinner|id", "no_such_member|id", "story_pin_data|pages"})
    paths << QStringLiteral("resource_response|data|") + QLatin1String(r);
  paths << QStringLiteral("resource_response|bookmark") << QStringLiteral("resource_response|status");
  return paths;
}

TEST(ParsedAnswer, ReadsTheDetailFixtureLikeTheOneCallForm) {
  const QString json = fixture("pin_detail.json");
  // A large fixture makes this a check on a realistic answer, not a toy document.
  ASSERT_GT(json.size(), 40000);
  const ParsedAnswer parsed(json);
  ASSERT_TRUE(parsed.isValid());
  for (const QString& path : pinPaths()) {
    SCOPED_TRACE(path.toStdString());
    // Every path must give the same text from the shared parse as from the one-call form.
    EXPECT_EQ(parsed.value(path), GetJSONPathValue(path, json));
  }

  struct Known {
    const char* rest;
    const char* expected;
  };
  // Values read from the fixture, covering digit keys, booleans, nested media and a text with
  // escapes and a newline.
  const Known known[] = {
      {"id", "985231169974316542"},
      {"pinner|id", "1125968651349712"},
      {"board|name", "Kitchen Ideas \xE2\x98\x95"},
      {"aggregated_pin_data|aggregated_stats|saves", "15230"},
      {"aggregated_pin_data|comment_count", "27"},
      {"reaction_counts|1", "1200"},
      {"reaction_counts|13", "1"},
      {"is_repin", "false"},
      {"created_at", "Sat, 08 Jun 2019 03:14:37 +0000"},
      {"images|136x136|url",
       "https://i.pinimg.com/136x136/3f/9a/0c/3f9a0c51e2b7d48c9a1e0f2b3c4d5e6f.jpg"},
      {"videos|video_list|V_720P|duration", "23520"},
      {"digital_media_source_type", "15"},
      {"promoter|username", "not-given"},     // promoter is null
      {"board_activity|type", "not-given"},   // board_activity is null
      {"no_such_member|id", "not-given"},   // not the pin's own id
      {"description",
       "Twelve open shelving ideas \xE2\x80\x94 styling tips, \"budget\" finds and the brackets we "
       "use.\nSave for later! #diy #homedecor"},
  };
  for (const Known& k : known) {
    const QString path = QStringLiteral("resource_response|data|") + QLatin1String(k.rest);
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(parsed.value(path), u(k.expected));
  }
  const QList<ParsedAnswer> hashtags = parsed.items(QStringLiteral("resource_response|data|hashtags"));
  ASSERT_EQ(hashtags.size(), 3);
  // text() of a scalar item gives its string, here the second hashtag.
  EXPECT_EQ(hashtags.at(1).text(), QStringLiteral("#homedecor"));
}

TEST(ParsedAnswer, WalksSearchResults) {
  const QString json = fixture("search_page.json");
  QList<ParsedAnswer> results;
  {
    // Scoped so the parsed object is gone before the items are used below.
    const ParsedAnswer parsed(json);
    EXPECT_EQ(parsed.value(QStringLiteral("resource_response|bookmark")).left(12),
              QStringLiteral("Y2JVSG81V2sx"));
    results = parsed.items(QStringLiteral("resource_response|data|results"));
    // A feed's items sit directly under data; here data is an object, so there are none.
    EXPECT_TRUE(parsed.items(QStringLiteral("resource_response|data")).isEmpty());
    EXPECT_TRUE(parsed.items(QStringLiteral("resource_response|data|nope")).isEmpty());
    // A missing middle key yields an invalid node, not the object reached so far.
    EXPECT_FALSE(parsed.node(QStringLiteral("resource_response|nope|results")).isValid());
    EXPECT_TRUE(parsed.node(QStringLiteral("resource_response|data")).isObject());
  }
  // Items share the parsed document and outlive the object they came from.
  ASSERT_EQ(results.size(), 25);
  QStringList ids;
  for (const ParsedAnswer& item : results) {
    ASSERT_TRUE(item.isObject());
    ASSERT_TRUE(item.hasMember(QStringLiteral("id")));
    const QString id = item.memberText(QStringLiteral("id"));
    EXPECT_TRUE(IsPin(id)) << id.toStdString();
    ids << id;
    EXPECT_TRUE(item.value(QStringLiteral("images|236x|url")).startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(IsNumberText(item.value(QStringLiteral("pinner|id"))));
  }
  // Removing duplicates and still counting 25 proves each result has its own id.
  ids.removeDuplicates();
  EXPECT_EQ(ids.size(), 25);
  EXPECT_FALSE(results.first().hasMember(QStringLiteral("no_such_member")));
  // memberText gives empty text for a null or an object member, where value() gives "not-given".
  EXPECT_EQ(results.first().memberText(QStringLiteral("link")), QString());  // null
  EXPECT_EQ(results.first().memberText(QStringLiteral("images")), QString());  // object
}

}  // namespace
