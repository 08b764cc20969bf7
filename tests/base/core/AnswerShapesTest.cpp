// Every fake the tests talk to is held against a saved answer of the real service: the members the
// tools read must have the same kind (object, array, string, number, true/false, null, absent) in
// the fake's answer as in the saved one, or the tests would pass on a shape the service never sends.
// Answers are walked with Qt's own JSON reader, not the product's, so a fault in one cannot hide
// the same fault in the other.
#include "collectors/BoardRequests.h"
#include "core/AppSettings.h"
#include "core/HttpFetcher.h"
#include "core/PeopleRequests.h"
#include "core/PinterestRequests.h"
#include "core/RunState.h"
#include "keywords/KeywordQueries.h"
#include "trends/TrendsRequests.h"

#include "FakeAnnotations.h"
#include "FakeBoards.h"
#include "FakeCategoryFeeds.h"
#include "FakeKeywordsEverywhere.h"
#include "FakePeople.h"
#include "FakePinterest.h"
#include "FakeTrends.h"
#include "FakeTypeahead.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace tessaly {
namespace {

using namespace tessaly::test;
using namespace Qt::StringLiterals;

// Checks that each fake's answers have the same JSON shape as saved answers from the real service,
// read with Qt's own JSON reader. `fixture` loads a saved answer and `get` fetches the fake's
// answer over HTTP. `parse` and `kindsAt` then turn each "|"-joined path into the set of value
// kinds found there. `expectSameShape` requires the fake's kinds at every path to be a non-empty
// subset of the saved answer's kinds. The trends tests first cut the answer text out of a browser
// page with `preText`, check its escaping with `markupFault`, and undo that escaping with
// `unescape` before comparing.
QByteArray fixture(const QString& name) {
  QFile f(QStringLiteral(TESSALY_FIXTURES "/") + name);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Each call builds its own hosts, run state and fetcher, so no state leaks between requests. A
// non-empty body turns the request into a form-encoded POST. `headers` are appended after the
// content type, and the body comes back as decoded text.
QString get(const QString& url, const QByteArray& body = {}, const QList<QByteArray>& headers = {}) {
  Hosts hosts;
  RunState run;
  HttpFetcher fetcher(hosts, run);
  HttpRequest request = HttpRequest::get(url);
  if (!body.isEmpty()) {
    request.method = "POST";
    request.body = body;
    request.headers.append("Content-Type: application/x-www-form-urlencoded");
  }
  request.headers += headers;
  const HttpResult r = fetcher.send(request);
  return HttpFetcher::decodeBody(r.body, r.contentType);
}

// Undefined (what `member` returns for a missing name) falls to the default and reads as "absent",
// so a member the fake leaves out still gets compared as a kind.
QString kindOf(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::Object: return QStringLiteral("object");
    case QJsonValue::Array: return QStringLiteral("array");
    case QJsonValue::String: return QStringLiteral("string");
    case QJsonValue::Double: return QStringLiteral("number");
    case QJsonValue::Bool: return QStringLiteral("true/false");
    case QJsonValue::Null: return QStringLiteral("null");
    default: return QStringLiteral("absent");
  }
}

// The member `key` of an object; with `anyCase` the name is matched as the text scans match it.
QJsonValue member(const QJsonObject& o, const QString& key, bool anyCase) {
  // An exact name always wins. Only when it is missing does the case-blind scan run, so with both
  // "Term" and "term" present, asking for "term" picks the exact one.
  if (!anyCase || o.contains(key)) return o.value(key);
  // Takes the first case-blind match in the object's own key order.
  for (auto it = o.begin(); it != o.end(); ++it)
    if (it.key().compare(key, Qt::CaseInsensitive) == 0) return it.value();
  return QJsonValue(QJsonValue::Undefined);
}

// Walks depth first and adds an object before any objects nested inside it. So for
// {"a":{"query":1,"b":{"query":2}}} and key "query", both the outer holder and the inner one are
// collected.
void objectsHolding(const QJsonValue& v, const QString& key, bool anyCase, QList<QJsonObject>& out) {
  if (v.isObject()) {
    const QJsonObject o = v.toObject();
    if (!member(o, key, anyCase).isUndefined()) out << o;
    for (const QJsonValue& m : o) objectsHolding(m, key, anyCase, out);
  } else if (v.isArray()) {
    for (const QJsonValue& e : v.toArray()) objectsHolding(e, key, anyCase, out);
  }
}

// The kinds found at a "|"-joined path: u"[]"_s steps into every element of an array, "*" into every
// member of an object, u"**"_s into every object below that holds the next key (for answers read as
// text, where only the marker matters, not where it stands).
QSet<QString> kindsAt(const QJsonValue& v, QStringList path, bool anyCase) {
  // The path is used up, so the value itself is reported. Each step below consumes one element of
  // the copied list.
  if (path.isEmpty()) return {kindOf(v)};
  const QString step = path.takeFirst();
  QSet<QString> out;
  // Stepping into an empty array adds nothing, so the result is an empty set. `expectSameShape`
  // rejects an empty set from the fake, so the fake must serve at least one element where a path
  // steps into an array.
  if (step == QLatin1String("[]")) {
    // A mismatch is returned as a descriptive kind, not a failure. It then shows up in the failure
    // message and cannot be contained in the saved answer's set unless the saved answer has the
    // same mismatch.
    if (!v.isArray()) return {QStringLiteral("%1 where an array belongs").arg(kindOf(v))};
    for (const QJsonValue& e : v.toArray()) out += kindsAt(e, path, anyCase);
    return out;
  }
  // Used for objects keyed by ids, such as annotations_with_links, where the member names vary and
  // only the members' shapes matter.
  if (step == QLatin1String("*")) {
    if (!v.isObject()) return {QStringLiteral("%1 where an object of members belongs").arg(kindOf(v))};
    for (const QJsonValue& m : v.toObject()) out += kindsAt(m, path, anyCase);
    return out;
  }
  if (step == QLatin1String("**")) {
    QList<QJsonObject> holders;
    // The key after "**" is only peeked with `value(0)`, not taken. The recursion on each holder
    // then steps into that key, so "**|query" reports the kinds of every "query" member wherever
    // it sits.
    objectsHolding(v, path.value(0), anyCase, holders);
    if (holders.isEmpty()) return {QStringLiteral("no \"%1\" anywhere").arg(path.value(0))};
    for (const QJsonObject& o : holders) out += kindsAt(o, path, anyCase);
    return out;
  }
  // A named step on an array, string or number reports "absent", just as a missing member does.
  if (!v.isObject()) return {QStringLiteral("absent")};
  return kindsAt(member(v.toObject(), step, anyCase), path, anyCase);
}

// `error` is only written on failure, so the caller must pass in an empty string. A top-level
// value that is neither array nor object becomes an empty object.
QJsonValue parse(const QString& text, QString* error) {
  QJsonParseError e;
  const QJsonDocument d = QJsonDocument::fromJson(text.toUtf8(), &e);
  // The text is not converted to a value here; on a parse error the caller stops at its assert.
  if (e.error != QJsonParseError::NoError) *error = e.errorString();
  return d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
}

// Sorting makes the failure message stable, because set iteration order is not fixed.
QString sorted(const QSet<QString>& kinds) {
  QStringList l(kinds.cbegin(), kinds.cend());
  l.sort();
  return l.join(QStringLiteral(", "));
}

// Every path's kinds in the fake's answer must be kinds the saved answer shows there.
void expectSameShape(const QString& what, const QString& saved, const QString& fake, const QStringList& paths,
                     bool anyCase = false) {
  QString error;
  const QJsonValue real = parse(saved, &error);
  // `ASSERT` returns from this helper only, so the calling test keeps running into its next check.
  ASSERT_TRUE(error.isEmpty()) << what.toStdString() << ": the saved answer is no JSON: " << error.toStdString();
  const QJsonValue served = parse(fake, &error);
  ASSERT_TRUE(error.isEmpty()) << what.toStdString() << ": the fake's answer is no JSON: " << error.toStdString()
                               << "\n" << fake.left(300).toStdString();
  // Each path is judged on its own, so one failure message names exactly the path that differs.
  for (const QString& path : paths) {
    const QStringList steps = path.split(QLatin1Char('|'));
    const QSet<QString> want = kindsAt(real, steps, anyCase);
    const QSet<QString> got = kindsAt(served, steps, anyCase);
    // Subset test: if the saved answer shows both string and null at a path and the fake sends
    // only string, the check passes. A fake sending a number there fails, and so does a fake
    // sending nothing at all.
    EXPECT_TRUE(want.contains(got) && !got.isEmpty())
        << what.toStdString() << " " << path.toStdString() << ": the service sends " << sorted(want).toStdString()
        << ", the fake sends " << sorted(got).toStdString();
  }
}

// The text of a page's first "pre" element as a browser's page source holds it (still escaped).
QString preText(const QString& page) {
  // Only the first `<pre` counts. The returned text is still escaped, which `markupFault` relies
  // on.
  const qsizetype open = page.indexOf(QLatin1String("<pre"));
  const qsizetype start = page.indexOf(QLatin1Char('>'), open) + 1;
  const qsizetype end = page.indexOf(QLatin1String("</pre>"), start);
  // An empty result, when either tag is missing, is what the callers' non-empty asserts catch.
  return open < 0 || end < 0 ? QString() : page.mid(start, end - start);
}

// Markup text as a browser writes it: no raw "<" or ">", every "&" opening a character reference.
QString markupFault(const QString& text) {
  // Raw angle brackets are checked before ampersands, so a text with both reports the bracket
  // fault.
  if (text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('>'))) return QStringLiteral("a raw < or >");
  // An "&" passes only when it opens a listed named reference or a decimal or hexadecimal numeric
  // one. "mac &amp; cheese" passes, while "mac & cheese" is reported.
  static const QRegularExpression strayAmp(QStringLiteral("&(?!(amp|lt|gt|quot|nbsp|#\\d+|#x[0-9a-fA-F]+);)"));
  if (strayAmp.match(text).hasMatch()) return QStringLiteral("a raw &");
  return {};
}

// "&amp;" is replaced last, so "&amp;lt;" becomes the literal text "&lt;" rather than "<".
QString unescape(QString text) {
  // Only these four references are undone, so numeric or "&nbsp;" references stay as written and
  // must match between the saved page and the fake's page.
  text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
  text.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&amp;"), QLatin1String("&"));
  return text;
}

// The pin detail members the tools read. "reaction_counts|1" names a member called "1", and "*"
// covers each entry of annotations_with_links whatever its key.
const QStringList kPinPaths = {
    u"resource_response|data"_s,
    u"resource_response|data|id"_s,
    u"resource_response|data|domain"_s,
    u"resource_response|data|is_repin"_s,
    u"resource_response|data|created_at"_s,
    u"resource_response|data|grid_title"_s,
    u"resource_response|data|link"_s,
    u"resource_response|data|repin_count"_s,
    u"resource_response|data|category"_s,
    u"resource_response|data|description"_s,
    u"resource_response|data|rich_summary|site_name"_s,
    u"resource_response|data|aggregated_pin_data|comment_count"_s,
    u"resource_response|data|aggregated_pin_data|aggregated_stats|saves"_s,
    u"resource_response|data|aggregated_pin_data|aggregated_stats|done"_s,
    u"resource_response|data|share_count"_s,
    u"resource_response|data|pinner|id"_s,
    u"resource_response|data|pinner|username"_s,
    u"resource_response|data|pinner|follower_count"_s,
    u"resource_response|data|board|id"_s,
    u"resource_response|data|board|url"_s,
    u"resource_response|data|board|name"_s,
    u"resource_response|data|reaction_counts"_s,
    u"resource_response|data|reaction_counts|1"_s,
    u"resource_response|data|images|136x136|url"_s,
    u"resource_response|data|images|orig|url"_s,
    u"resource_response|data|hashtags"_s,
    u"resource_response|data|hashtags|[]"_s,
    u"resource_response|data|dominant_color"_s,
    u"resource_response|data|image_signature"_s,
    u"resource_response|data|digital_media_source_type"_s,
    u"resource_response|data|story_pin_data"_s,
    u"resource_response|data|pin_join|visual_annotation"_s,
    u"resource_response|data|pin_join|visual_annotation|[]"_s,
    u"resource_response|data|pin_join|annotations_with_links"_s,
    u"resource_response|data|pin_join|annotations_with_links|*"_s,
    u"resource_response|data|pin_join|annotations_with_links|*|name"_s,
    u"resource_response|data|pin_join|annotations_with_links|*|url"_s,
};

// Feeds whose data is a plain array of items, with a bookmark beside it for paging; shared by the
// user, board and category feed checks.
const QStringList kFeedPaths = {u"resource_response|bookmark"_s, u"resource_response|data"_s, u"resource_response|data|[]"_s,
                                u"resource_response|data|[]|id"_s};

// Both pins are compared against the same saved answer. The second pin carries two registered
// interests, so the annotation paths hold real entries and do not pass on empty members.
TEST(AnswerShapes, PinResourceOfEveryFakeThatServesPins) {
  FakePinterest site;
  FakeAnnotations annotations(site);
  annotations.addInterest({.id = QStringLiteral("937120187016"), .name = QStringLiteral("Boho Bedroom")});
  annotations.addInterest({.id = QStringLiteral("940213764151"), .name = QStringLiteral("Cozy Bedroom")});
  annotations.addPin(QStringLiteral("985231169974316777"),
                     {QStringLiteral("937120187016"), QStringLiteral("940213764151")});
  const QString saved = QString::fromUtf8(fixture(QStringLiteral("pin_detail.json")));
  expectSameShape(QStringLiteral("pin"), saved, get(PinDetailUrl(site.root(), QStringLiteral("985231169974316542"), 1)),
                  kPinPaths);
  expectSameShape(QStringLiteral("pin with annotations"), saved,
                  get(PinDetailUrl(site.root(), QStringLiteral("985231169974316777"), 1)), kPinPaths);
}

// Each block builds a fresh fake site, so scripted results from one block cannot reach another.
TEST(AnswerShapes, SearchesAndFeeds) {
  const QStringList searchPaths = {u"resource_response|bookmark"_s, u"resource_response|data"_s,
                                   u"resource_response|data|results"_s, u"resource_response|data|results|[]"_s,
                                   u"resource_response|data|results|[]|id"_s};
  {
    FakePinterest site;
    site.setSearchResults(QStringLiteral("boho bedroom"),
                          {QStringLiteral("985231169974316001"), QStringLiteral("985231169974316002")});
    // The bookmark list `{}` asks for the first page.
    expectSameShape(QStringLiteral("pin search"), QString::fromUtf8(fixture(QStringLiteral("search_page.json"))),
                    get(PinSearchUrl(site.root(), QStringLiteral("boho bedroom"), QStringLiteral("pins"), {}, 1, 100)),
                    searchPaths);
  }
  {
    FakePinterest site;
    FakeBoards boards(site);
    boards.setSearchResults(QStringLiteral("boho bedroom"), makeBoards(3));
    expectSameShape(QStringLiteral("board search"), QString::fromUtf8(fixture(QStringLiteral("board_search.json"))),
                    get(BoardSearchUrl(site.root(), QStringLiteral("boho bedroom"), {}, 1)),
                    searchPaths + QStringList{u"resource_response|data|results|[]|url"_s,
                                              u"resource_response|data|results|[]|owner|username"_s,
                                              u"resource_response|data|results|[]|owner|follower_count"_s});
    // The boards get the owner whose feed is requested, so the feed has entries to compare.
    QList<FakeBoard> own = makeBoards(3);
    for (FakeBoard& b : own) b.owner = QStringLiteral("cozyhomeandtable");
    boards.setUserBoards(QStringLiteral("cozyhomeandtable"), own);
    expectSameShape(QStringLiteral("boards feed"), QString::fromUtf8(fixture(QStringLiteral("boards_feed.json"))),
                    get(BoardsFeedUrl(site.root(), QStringLiteral("cozyhomeandtable"), {}, 25, 1)),
                    kFeedPaths + QStringList{u"resource_response|data|[]|type"_s, u"resource_response|data|[]|url"_s,
                                             u"resource_response|data|[]|owner|username"_s});
  }
  {
    FakePinterest site;
    FakePeople people(site);
    people.setSearchResults(QStringLiteral("boho bedroom"), {QStringLiteral("bohoroom"), QStringLiteral("cozyhome")});
    expectSameShape(QStringLiteral("people search"), QString::fromUtf8(fixture(QStringLiteral("people_search.json"))),
                    get(PeopleSearchUrl(site.root(), QStringLiteral("boho bedroom"), {}, 1)),
                    searchPaths + QStringList{u"resource_response|data|results|[]|username"_s});
    // The second argument to `setUserPins` and `setBoardPins` is 5, so each feed has items and its
    // "[]" steps have elements to walk.
    people.setUserPins(QStringLiteral("cozyhomeandtable"), 5);
    expectSameShape(QStringLiteral("user pins"), QString::fromUtf8(fixture(QStringLiteral("user_pins_feed.json"))),
                    get(UserPinsUrl(site.root(), QStringLiteral("cozyhomeandtable"), {}, 25)), kFeedPaths);
    people.setBoardPins(QStringLiteral("1125968651349712340"), 5);
    expectSameShape(QStringLiteral("board pins"), QString::fromUtf8(fixture(QStringLiteral("board_pins_feed.json"))),
                    get(BoardFeedUrl(site.root(), QStringLiteral("1125968651349712340"), {}, 25, 1)), kFeedPaths);
  }
}

TEST(AnswerShapes, CategoryFeed) {
  FakePinterest site;
  CategoryFeeds feeds;
  feeds.pages["home_decor"] = {{"985231169974316040", "985231169974316041"}};
  // The category fake is not built into the site, so its answer function is routed onto the site's
  // server for this one resource path.
  site.server().route("/resource/CategoryFeedResource/get/", [&feeds](const FakeRequest& r) { return feeds.answer(r); });
  expectSameShape(QStringLiteral("category feed"), QString::fromUtf8(fixture(QStringLiteral("category_feed.json"))),
                  get(CategoryFeedUrl(site.root(), QStringLiteral("home_decor"), {}, 1)),
                  kFeedPaths + QStringList{u"resource_response|data|[]|type"_s});
}

TEST(AnswerShapes, BoardAndUserResources) {
  FakePinterest site;
  FakeBoards boards(site);
  FakeBoard b;
  b.id = QStringLiteral("1125968651349712340");
  b.owner = QStringLiteral("cozyhomeandtable");
  b.slug = QStringLiteral("kitchen-ideas");
  boards.addBoard(b);
  QStringList boardPaths;
  // An empty suffix puts "resource_response|data" itself in the list, so the data object's own
  // kind is checked along with its members.
  for (const char* key :
       {"", "|name", "|id", "|description", "|category", "|follower_count", "|pin_count", "|image_cover_url",
        "|board_order_modified_at", "|owner|full_name", "|owner|username", "|owner|id", "|owner|image_medium_url",
        "|collaborator_requests_enabled", "|is_collaborative", "|seo_related_interests",
        "|seo_related_interests|[]|name"})
    boardPaths << u"resource_response|data"_s + QLatin1String(key);
  expectSameShape(QStringLiteral("board"), QString::fromUtf8(fixture(QStringLiteral("board_detail.json"))),
                  get(BoardDetailUrl(site.root(), b.owner, b.slug, 1)), boardPaths);

  // A second site keeps the people fake apart from the boards fake registered above.
  FakePinterest site2;
  FakePeople people(site2);
  people.addUser({.userName = QStringLiteral("cozyhomeandtable")});
  QStringList userPaths;
  for (const char* key : {"", "|follower_count", "|last_pin_save_time", "|id", "|about", "|video_pin_count",
                          "|image_large_url", "|full_name", "|board_count", "|domain_verified", "|profile_views",
                          "|interest_following_count", "|story_pin_count", "|pin_count", "|location",
                          "|website_url", "|following_count", "|username", "|profile_reach", "|group_board_count",
                          "|is_verified_merchant"})
    userPaths << u"resource_response|data"_s + QLatin1String(key);
  expectSameShape(QStringLiteral("user"), QString::fromUtf8(fixture(QStringLiteral("user_profile.json"))),
                  get(UserResourceUrl(site2.root(), QStringLiteral("cozyhomeandtable"), 1)), userPaths);
}

TEST(AnswerShapes, InterestAndTypeahead) {
  FakePinterest site;
  FakeAnnotations annotations(site);
  annotations.addInterest({.id = QStringLiteral("906873823398"), .name = QStringLiteral("Boho Bedroom Decor")});
  annotations.addInterest({.id = QStringLiteral("948570312775"), .name = QStringLiteral("Boho Bedroom Small")});
  // The third interest's related and addition ids name the two interests added just before it, so
  // those lists name interests the fake already holds.
  annotations.addInterest({.id = QStringLiteral("937120187016"),
                           .name = QStringLiteral("Boho Bedroom"),
                           .related = {QStringLiteral("906873823398")},
                           .additions = {QStringLiteral("948570312775")}});
  QStringList paths;
  for (const char* key :
       {"", "|id", "|seo_canonical_display_name", "|internal_search_count", "|follower_count", "|update_time",
        "|seo_breadcrumbs", "|seo_breadcrumbs|[]|name", "|seo_breadcrumbs|[]|url", "|page_metadata",
        "|page_metadata|canonical_url", "|seo_related_interests", "|seo_related_interests|[]|name",
        "|seo_related_interests|[]|url", "|ideas_klp_pivots", "|ideas_klp_pivots|[]|pivot_full_name",
        "|ideas_klp_pivots|[]|pivot_url"})
    paths << u"resource_response|data"_s + QLatin1String(key);
  expectSameShape(QStringLiteral("interest"), QString::fromUtf8(fixture(QStringLiteral("interest.json"))),
                  get(InterestUrl(site.root(), QStringLiteral("937120187016"),
                                  QStringLiteral("/ideas/boho-bedroom/937120187016/"), 1)),
                  paths);

  FakeTypeahead typeahead(site);
  typeahead.setSuggestions(QStringLiteral("dog toys"), {QStringLiteral("dog toys"), QStringLiteral("dog toys diy")});
  // The typeahead answer is read as text, where only the presence of "query" matters, so "**"
  // accepts it at any depth.
  expectSameShape(QStringLiteral("typeahead"), QString::fromUtf8(fixture(QStringLiteral("typeahead.json"))),
                  get(TypeaheadUrl(site.root(), QStringLiteral("dog toys"), 1)),
                  {u"resource_response|data"_s, u"resource_response|data|**|query"_s});
}

// One trends resource to check: the fixture base name, a builder for the fake's URL given its
// root, and the paths to compare.
struct TrendsCase {
  const char* name;
  std::function<QString(const QString& root)> url;
  QStringList paths;
};

QList<TrendsCase> trendsCases() {
  // The phrases carry "&", "<" and ">" so the URLs and the answers built from them exercise
  // escaping. Each path starts with "**" because only the markers matter, not where they sit.
  return {
      {"prefix_match", [](const QString& r) { return PrefixMatchUrl(r, QStringLiteral("mac & cheese"), u"US"_s); },
       {u"**|term"_s, u"**|counts"_s, u"**|counts|[]"_s}},
      {"related_terms",
       [](const QString& r) { return RelatedTermsUrl(r, QStringLiteral("mac & cheese"), QStringLiteral("US")); },
       {u"**|term"_s, u"**|counts"_s, u"**|counts|[]"_s}},
      {"latest_available_date", [](const QString& r) { return LatestDateUrl(r); }, {u"**|date"_s}},
      {"top_trends_filtered",
       [](const QString& r) { return TopTrendsUrl(r, QStringLiteral("2024-05-19"), QStringLiteral("US")); },
       {u"**|term"_s}},
      {"metrics",
       [](const QString& r) {
         return MetricsUrl(r, {QStringLiteral("mac & cheese"), QStringLiteral("summer <nails>")}, u"US"_s,
                           QStringLiteral("2024-05-19"));
       },
       {u"**|term"_s, u"**|counts"_s, u"**|counts|[]|date"_s, u"**|counts|[]|normalizedCount"_s}},
  };
}

// Scripts answers whose terms contain the same awkward characters, so the browser-page test sees
// escaped text in the fake's pages.
void scriptAwkwardTerms(FakeTrends& trends) {
  trends.setPrefixTerms(QStringLiteral("mac & cheese"), {{QStringLiteral("mac & cheese <baked>"), u"10,20"_s}});
  trends.setRelatedTerms(QStringLiteral("mac & cheese"), {{QStringLiteral("easy mac > boxed"), u"1,2"_s}});
  trends.setTopTerms({QStringLiteral("mac & cheese"), QStringLiteral("summer <nails>")});
}

TEST(AnswerShapes, TrendsPagesBare) {
  FakeTrends trends;
  // Bare answers are compared as plain JSON against the .json fixtures.
  trends.setWrap(FakeTrends::Wrap::Bare);
  scriptAwkwardTerms(trends);
  for (const TrendsCase& c : trendsCases()) {
    SCOPED_TRACE(c.name);
    const QString saved = QString::fromUtf8(fixture(QStringLiteral("trends_%1.json").arg(QLatin1String(c.name))));
    // A missing fixture reads as empty text; this stops the case before comparing against nothing.
    ASSERT_FALSE(saved.isEmpty());
    // Case-blind member matching is passed for every trends case.
    expectSameShape(QLatin1String(c.name), saved, get(c.url(trends.root())), c.paths, true);
  }
}

// A signed-in browser shows each answer as the text of a "pre" element; the page source it hands
// over escapes "&", "<" and ">" in that text as markup does.
TEST(AnswerShapes, TrendsPagesAsTheBrowserShowsThem) {
  FakeTrends trends;
  trends.setBrowserPages(true);
  scriptAwkwardTerms(trends);
  for (const TrendsCase& c : trendsCases()) {
    SCOPED_TRACE(c.name);
    // The same case names select the .html fixtures here, saved as a browser shows the page.
    const QString saved = QString::fromUtf8(fixture(QStringLiteral("trends_%1.html").arg(QLatin1String(c.name))));
    const QString savedText = preText(saved);
    ASSERT_FALSE(savedText.isEmpty());
    // Checks the saved page first, so a bad fixture is not blamed on the fake.
    ASSERT_EQ(markupFault(savedText).toStdString(), "");
    const QString page = get(c.url(trends.root()));
    const QString text = preText(page);
    ASSERT_FALSE(text.isEmpty()) << "not wrapped: " << page.left(200).toStdString();
    EXPECT_EQ(markupFault(text).toStdString(), "") << text.left(300).toStdString();
    // Both texts are unescaped the same way before the JSON comparison, since escaped text would
    // not parse.
    expectSameShape(QLatin1String(c.name), unescape(savedText), unescape(text), c.paths, true);
  }
}

TEST(AnswerShapes, KeywordsEverywhere) {
  FakeKeywordsEverywhere ke;
  // Every request here sends the same bearer header built from the fake's key and asks for JSON.
  const QList<QByteArray> auth = {"Authorization: Bearer " + ke.apiKey().toUtf8(), "Accept: application/json"};
  expectSameShape(u"credits"_s, QString::fromUtf8(fixture(QStringLiteral("ke_credits.json"))),
                  get(ke.root() + QStringLiteral("/v1/account/credits"), {}, auth), {u"[]"_s});
  expectSameShape(QStringLiteral("keyword data"), QString::fromUtf8(fixture(QStringLiteral("ke_keyword_data.json"))),
                  get(ke.root() + QStringLiteral("/v1/get_keyword_data"),
                      "dataSource=gkp&country=us&currency=usd&kw%5B%5D=boho+bedroom&kw%5B%5D=cozy+nook", auth),
                  {u"credits"_s, u"data"_s, u"data|[]|keyword"_s, u"data|[]|vol"_s, u"data|[]|competition"_s, u"data|[]|cpc"_s,
                   u"data|[]|cpc|currency"_s, u"data|[]|cpc|value"_s, u"data|[]|trend"_s, u"data|[]|trend|[]|month"_s,
                   u"data|[]|trend|[]|year"_s, u"data|[]|trend|[]|value"_s});
}

}  // namespace
}  // namespace tessaly
