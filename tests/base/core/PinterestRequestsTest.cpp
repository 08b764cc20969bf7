/*
 * Checks the addresses built for the service's resource endpoints in two ways. Ordinary inputs are
 * compared as exact strings. For a set of awkward values, each address is taken apart the way a
 * web server reads it. formDecode, queryOf, keysOf and valueOf turn an address into ordered,
 * decoded query pairs. ParsedAnswer then reads the JSON in the data value by paths joined with
 * "|". kStamp is passed wherever a builder takes a time value, so the "_" parameter is fixed.
 */
#include "core/JsonPath.h"
#include "core/PinterestRequests.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

#include <functional>

using namespace tessaly;

namespace {

const QString kRoot = QStringLiteral("https://www.pinterest.com");
// Passed as the time argument, so the "_" value in each expected address is known.
constexpr qint64 kStamp = 1717000000;

struct AddressCase {
  const char* name;
  std::function<QString()> build;
  const char* expected;
};

// Whole-string comparisons pin down parameter order, escaping and the JSON layout. The phrase is
// trimmed and its blank becomes "+", so "  red shoes " gives q=red+shoes.
TEST(PinterestRequests, OrdinaryInputsGiveTheServiceTexts) {
  // The user-pins builder takes a page size instead of a stamp, and its address has no "_"
  // parameter. Board pins carries its page size as the quoted string "100".
  const AddressCase cases[] = {
      {"search, first page",
       [] { return PinSearchUrl(kRoot, QStringLiteral("  red shoes "), QStringLiteral("pins"), {}, kStamp); },
       "https://www.pinterest.com/resource/BaseSearchResource/get/?source_url=/search/pins/?q=red+shoes"
       "&rs=typed&term_meta[]=red+shoes|typed&_=1717000000&data={\"options\":{\"bookmarks\":[\"\"],"
       "\"page_size\":100,\"isPrefetch\":false,\"query\":\"red+shoes\",\"scope\":\"pins\","
       "\"no_fetch_context_on_resource\":false},\"context\":{}}"},
      {"search, videos, next page",
       [] {
         return PinSearchUrl(kRoot, QStringLiteral("diy"), QStringLiteral("videos"),
                             QStringLiteral("Y2JVSG81V2sxcmNHRkdSbGRXVkZVeFZq"), kStamp);
       },
       "https://www.pinterest.com/resource/BaseSearchResource/get/?source_url=/search/pins/?q=diy"
       "&rs=typed&term_meta[]=diy|typed&_=1717000000&data={\"options\":{\"bookmarks\":"
       "[\"Y2JVSG81V2sxcmNHRkdSbGRXVkZVeFZq\"],\"page_size\":100,\"isPrefetch\":false,\"query\":"
       "\"diy\",\"scope\":\"videos\",\"no_fetch_context_on_resource\":false},\"context\":{}}"},
      {"pin detail",
       [] { return PinDetailUrl(kRoot, QStringLiteral("985231169974316542"), kStamp); },
       "https://www.pinterest.com/resource/PinResource/get/?source_url=/pin/985231169974316542/"
       "&data={\"options\":{\"isPrefetch\":false,\"id\":\"985231169974316542\",\"field_set_key\":"
       "\"auth_web_main_pin\",\"is_landing_page\":false,\"allowStale\":false,"
       "\"no_fetch_context_on_resource\":false},\"context\":{}}&_=1717000000"},
      {"category feed",
       [] { return CategoryFeedUrl(kRoot, QStringLiteral("home_decor"), {}, kStamp); },
       "https://www.pinterest.com/resource/CategoryFeedResource/get/?source_url=/all/home_decor/"
       "&data={\"options\":{\"feed\":\"home_decor\",\"page_size\":50,\"scope\":null,\"bookmarks\":"
       "[\"\"],\"is_category_feed\":true},\"context\":{\"app_version\":\"addc92b\"},\"module\":"
       "{\"name\":\"GridItems\",\"options\":{\"scrollable\":true,\"show_grid_footer\":true,"
       "\"centered\":true,\"reflow_all\":true,\"virtualize\":true,\"item_options\":{\"show_pinner\":"
       "true,\"show_pinned_from\":false,\"show_board\":true,\"show_via\":false},\"layout\":"
       "\"variable_height\"}},\"append\":true,\"error_strategy\":2}&_=1717000000"},
      {"category feed after a page without cursor",
       [] { return CategoryFeedUrl(kRoot, QStringLiteral("diy_crafts"), QStringLiteral("not-given"), kStamp); },
       "https://www.pinterest.com/resource/CategoryFeedResource/get/?source_url=/all/diy_crafts/"
       "&data={\"options\":{\"feed\":\"diy_crafts\",\"page_size\":50,\"scope\":null,\"bookmarks\":"
       "[\"not-given\"],\"is_category_feed\":true},\"context\":{\"app_version\":\"addc92b\"},\"module\":"
       "{\"name\":\"GridItems\",\"options\":{\"scrollable\":true,\"show_grid_footer\":true,"
       "\"centered\":true,\"reflow_all\":true,\"virtualize\":true,\"item_options\":{\"show_pinner\":"
       "true,\"show_pinned_from\":false,\"show_board\":true,\"show_via\":false},\"layout\":"
       "\"variable_height\"}},\"append\":true,\"error_strategy\":2}&_=1717000000"},
      {"user pins",
       [] { return UserPinsUrl(kRoot, QStringLiteral("cozyhomeandtable"), {}, 200); },
       "https://www.pinterest.com/resource/UserPinsResource/get/?username=cozyhomeandtable"
       "&data={\"options\":{\"page_size\":200,\"bookmarks\":[\"\"],\"username\":\"cozyhomeandtable\"}}"},
      {"board pins",
       [] { return BoardFeedUrl(kRoot, QStringLiteral("1125968651349712340"), QStringLiteral("abc"), 100, kStamp); },
       "https://www.pinterest.com/resource/BoardFeedResource/get/?source_url=/search/boards/?rs=filter"
       "&data={\"options\":{\"page_size\":\"100\",\"bookmarks\":[\"abc\"],\"isPrefetch\":false,"
       "\"board_id\":\"1125968651349712340\",\"article\":null,\"appliedProductFilters\":\"---\","
       "\"auto_correction_disabled\":false,\"corpus\":null,\"customized_rerank_type\":null,"
       "\"filters\":null,\"query_pin_sigs\":null,\"redux_normalize_feed\":true,\"rs\":\"filter\","
       "\"scope\":\"boards\",\"source_id\":null,\"no_fetch_context_on_resource\":false},"
       "\"context\":{}}&_=1717000000"},
      {"pin page", [] { return PinPageAddress(kRoot, QStringLiteral("985231169974316542")); },
       "https://www.pinterest.com/pin/985231169974316542/"},
      {"root with a trailing slash",
       [] { return PinPageAddress(QStringLiteral("http://127.0.0.1:8080/"), QStringLiteral("12345678901")); },
       "http://127.0.0.1:8080/pin/12345678901/"},
  };
  // All cases share one EXPECT_EQ, so SCOPED_TRACE adds the case name to any failure.
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.build(), QString::fromUtf8(c.expected));
  }
}

// What a web server makes of a query value: "+" is a blank, then percent escapes are decoded.
QString formDecode(QString raw) {
  // Replacing "+" before percent-decoding turns an escaped plus into a literal plus, not a blank.
  // For example, "100%25+cotton%2B" becomes "100% cotton+".
  raw.replace(QLatin1Char('+'), QLatin1Char(' '));
  return QUrl::fromPercentEncoding(raw.toUtf8());
}

// The query keys of an address in order, and their decoded values.
QList<QPair<QString, QString>> queryOf(const QString& address) {
  // An invalid address is recorded as a test failure, but the function still returns whatever
  // query it can read.
  const QUrl url(address);
  EXPECT_TRUE(url.isValid()) << url.errorString().toStdString();
  QList<QPair<QString, QString>> out;
  // Items are taken fully encoded, so "&", "=" and "+" inside values stay as escapes. The query is
  // then split only on its real separators, and formDecode alone decides each value.
  const auto items = QUrlQuery(url.query(QUrl::FullyEncoded)).queryItems(QUrl::FullyEncoded);
  for (const auto& item : items) out.append({formDecode(item.first), formDecode(item.second)});
  return out;
}

QStringList keysOf(const QList<QPair<QString, QString>>& query) {
  QStringList keys;
  for (const auto& item : query) keys << item.first;
  return keys;
}

// Returns the first value for key. The "<absent>" marker makes a missing key fail a comparison
// instead of matching an empty expected value.
QString valueOf(const QList<QPair<QString, QString>>& query, const char* key) {
  for (const auto& item : query)
    if (item.first == QLatin1String(key)) return item.second;
  return QStringLiteral("<absent>");
}

// Each value mixes characters that act as separators or escapes in a query string, in JSON or in
// the "|" queue format. These are ampersand and quotes, percent and plus, hash, question mark,
// equals, semicolon and bar, backslash and brackets, control characters, and multi-byte UTF-8
// text.
const char* const kAwkwardValues[] = {
    "salt & pepper \"quoted\"",
    "100% cotton + linen",
    "caf\xC3\xA9 #1? a=b; c|d",
    "back\\slash {braces} [brackets] <tag>",
    "line\nbreak\ttab",
    "\xE2\x98\x95 \xF0\x9F\x98\x8D",
};

TEST(PinterestRequests, AwkwardPhraseReachesTheServiceAsTyped) {
  for (const char* raw : kAwkwardValues) {
    const QString phrase = QString::fromUtf8(raw);
    SCOPED_TRACE(raw);
    // The cursor holds "+", "/", "=" and "|", and each would change meaning if it reached the
    // query unescaped.
    const QString bookmark = QStringLiteral("Y2J+VS/G8=|x");
    // The phrase is padded with blanks, yet every check below expects it unpadded, which shows the
    // builder trims it.
    const auto query = queryOf(PinSearchUrl(kRoot, QStringLiteral(" ") + phrase + QStringLiteral(" "),
                                            QStringLiteral("pins"), bookmark, kStamp));
    // Exactly five keys in this order. An unescaped "&" or "=" in the phrase would split off an
    // extra key and fail here.
    EXPECT_EQ(keysOf(query), (QStringList{QStringLiteral("source_url"), QStringLiteral("rs"),
                                          QStringLiteral("term_meta[]"), QStringLiteral("_"),
                                          QStringLiteral("data")}));
    EXPECT_EQ(valueOf(query, "source_url"), QStringLiteral("/search/pins/?q=") + phrase);
    EXPECT_EQ(valueOf(query, "term_meta[]"), phrase + QStringLiteral("|typed"));
    EXPECT_EQ(valueOf(query, "_"), QStringLiteral("1717000000"));
    // The decoded data value must parse as JSON, which fails if a quote, backslash or control
    // character in the phrase was left unescaped.
    const ParsedAnswer data(valueOf(query, "data"));
    ASSERT_TRUE(data.isValid());
    EXPECT_EQ(data.node(QStringLiteral("options|query")).text(), phrase.trimmed());
    const auto bookmarks = data.items(QStringLiteral("options|bookmarks"));
    ASSERT_EQ(bookmarks.size(), 1);
    EXPECT_EQ(bookmarks.first().text(), bookmark);
    EXPECT_EQ(data.value(QStringLiteral("options|scope")), QStringLiteral("pins"));
  }
}

TEST(PinterestRequests, AwkwardIdsStayInsideTheirValues) {
  for (const char* raw : kAwkwardValues) {
    const QString value = QString::fromUtf8(raw);
    SCOPED_TRACE(raw);

    // A detail address travels in the request queue as address + "|" + row.
    EXPECT_FALSE(PinDetailUrl(kRoot, value, kStamp).contains(QLatin1Char('|')));
    auto detail = queryOf(PinDetailUrl(kRoot, value, kStamp));
    EXPECT_EQ(keysOf(detail), (QStringList{QStringLiteral("source_url"), QStringLiteral("data"),
                                           QStringLiteral("_")}));
    // source_url carries the value as given between the slashes, while the JSON copy is compared
    // trimmed.
    EXPECT_EQ(valueOf(detail, "source_url"), QStringLiteral("/pin/") + value + QStringLiteral("/"));
    EXPECT_EQ(ParsedAnswer(valueOf(detail, "data")).node(QStringLiteral("options|id")).text(),
              value.trimmed());

    // The same value serves as both the feed name and the cursor, so both places are checked for
    // leaking into other keys.
    auto category = queryOf(CategoryFeedUrl(kRoot, value, value, kStamp));
    EXPECT_EQ(keysOf(category), (QStringList{QStringLiteral("source_url"), QStringLiteral("data"),
                                             QStringLiteral("_")}));
    EXPECT_EQ(ParsedAnswer(valueOf(category, "data")).node(QStringLiteral("options|feed")).text(),
              value.trimmed());

    auto user = queryOf(UserPinsUrl(kRoot, value, value, 50));
    EXPECT_EQ(keysOf(user), (QStringList{QStringLiteral("username"), QStringLiteral("data")}));
    // The username is read straight from the query, as well as from the JSON below.
    EXPECT_EQ(valueOf(user, "username"), value);
    EXPECT_EQ(ParsedAnswer(valueOf(user, "data")).node(QStringLiteral("options|username")).text(),
              value.trimmed());

    auto board = queryOf(BoardFeedUrl(kRoot, value, value, 50, kStamp));
    EXPECT_EQ(keysOf(board), (QStringList{QStringLiteral("source_url"), QStringLiteral("data"),
                                          QStringLiteral("_")}));
    const ParsedAnswer boardData(valueOf(board, "data"));
    EXPECT_EQ(boardData.node(QStringLiteral("options|board_id")).text(), value.trimmed());
    // value(0) rather than first() keeps an empty bookmarks list from being read out of range, and
    // the comparison then fails.
    EXPECT_EQ(boardData.items(QStringLiteral("options|bookmarks")).value(0).text(), value.trimmed());
  }
}

}  // namespace
