// The pin record read from a detail answer, the text scans, idea-pin links and the pin table's
// column map, on the saved detail answer and small changes to it.
#include "collectors/CategoryList.h"
#include "QStringPrinter.h"
#include "collectors/PinDetails.h"
#include "core/Texts.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include "FakePinterest.h"
#include "PinRunRig.h"

#include <QFile>
#include <QSet>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Readable failure messages for Qt texts.

using namespace tessaly;
using namespace Qt::StringLiterals;
using tessaly::test::FakePinterest;

namespace {

const QString kRoot = u"https://pin.example"_s;

// Reads the saved detail answer from the fixtures directory. If the file cannot be opened, the
// failure is recorded as a failed expectation rather than ending the test, and readAll then yields
// nothing, so the tests built on it fail on their own assertions.
QString fixtureText() {
  QFile f(QStringLiteral(TESSALY_FIXTURES "/pin_detail.json"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return QString::fromUtf8(f.readAll());
}

// The saved answer with `edit` applied to its data member.
QString answerWith(const std::function<void(QJsonObject&)>& edit) {
  // Starts from a fresh copy of the fixture's data member, lets `edit` change it, then wraps it
  // again as resource_response with status "success" and writes it compactly. Every case therefore
  // edits its own copy, and no case sees another's change.
  QJsonObject data = FakePinterest::fixtureData();
  edit(data);
  const QJsonObject rr{{u"status"_s, u"success"_s}, {u"data"_s, data}};
  return QString::fromUtf8(QJsonDocument(QJsonObject{{u"resource_response"_s, rr}}).toJson(QJsonDocument::Compact));
}

// The record keeps a fixed order of 60 entries, from "domain" to "ai modified". A member that is
// missing reads as notGivenText, as promoter username does here. Hashtags are joined by a bare
// comma and annotations by a comma and a blank.
TEST(PinRecord, ReadsTheSixtyEntriesOnceFromTheAnswer) {
  const PinRecord rec = PinDetails::GetPinData(fixtureText());
  ASSERT_EQ(rec.entries.size(), 60);
  EXPECT_EQ(rec.entries.first().first, u"domain"_s);
  EXPECT_EQ(rec.entries.last().first, u"ai modified"_s);
  EXPECT_TRUE(rec.isPin);
  EXPECT_EQ(rec.value(u"PIN ID"_s), u"985231169974316542"_s);  // names: case ignored
  EXPECT_EQ(rec.value(u"repins"_s), u"1287"_s);
  EXPECT_EQ(rec.value(u"reaction love"_s), u"1200"_s);
  EXPECT_EQ(rec.value(u"promoter username"_s), notGivenText);
  EXPECT_EQ(rec.value(u"hashtags"_s), u"#diy,#homedecor,#kitchenideas"_s);
  EXPECT_EQ(rec.value(u"annotations"_s),
            u"Open Kitchen Shelving, Small Kitchen, Kitchen Shelf Decor, White Shelves, Cottage Kitchen"_s);
  EXPECT_EQ(rec.value(u"ai modified"_s), u"NO"_s);
  // The description in the record is held on one line, with no line break left in it.
  EXPECT_FALSE(rec.value(u"description"_s).contains(QLatin1Char('\n')));
}

// The record's key paths, each after "resource_response|data|", written out independently of the
// reader's own table so a mistyped or swapped path shows up as the entry that reads wrongly.
const QList<QPair<QString, QString>> kRecordPaths = {
    {u"domain"_s, u"domain"_s},
    {u"pin id"_s, u"id"_s},
    {u"is repin"_s, u"is_repin"_s},
    {u"created"_s, u"created_at"_s},
    {u"title"_s, u"grid_title"_s},
    {u"is native"_s, u"is_native"_s},
    {u"link"_s, u"link"_s},
    {u"repins"_s, u"repin_count"_s},
    {u"category"_s, u"category"_s},
    {u"description"_s, u"description"_s},
    {u"type"_s, u"type"_s},
    {u"site name"_s, u"rich_summary|site_name"_s},
    {u"Comments"_s, u"aggregated_pin_data|comment_count"_s},
    {u"Saves"_s, u"aggregated_pin_data|aggregated_stats|saves"_s},
    {u"Shares"_s, u"share_count"_s},
    {u"Removes"_s, u"aggregated_pin_data|aggregated_stats|done"_s},
    {u"pinner id"_s, u"pinner|id"_s},
    {u"pinner location"_s, u"pinner|location"_s},
    {u"pinner username"_s, u"pinner|username"_s},
    {u"pinner image"_s, u"pinner|image_medium_url"_s},
    {u"pinner name"_s, u"pinner|full_name"_s},
    {u"pinner followers"_s, u"pinner|follower_count"_s},
    {u"board id"_s, u"board|id"_s},
    {u"board image"_s, u"board|image_cover_url"_s},
    {u"board link"_s, u"board|url"_s},
    {u"board category"_s, u"board|category"_s},
    {u"board name"_s, u"board|name"_s},
    {u"reaction good idea"_s, u"reaction_counts|7"_s},
    {u"reaction love"_s, u"reaction_counts|1"_s},
    {u"reaction thanks"_s, u"reaction_counts|13"_s},
    {u"reaction wow"_s, u"reaction_counts|11"_s},
    {u"reaction laughing"_s, u"reaction_counts|5"_s},
    {u"creator image"_s, u"native_creator|image_medium_url"_s},
    {u"creator username"_s, u"native_creator|username"_s},
    {u"creator location"_s, u"native_creator|location"_s},
    {u"creator fullname"_s, u"native_creator|full_name"_s},
    {u"creator id"_s, u"native_creator|id"_s},
    {u"creator link"_s, u"native_creator|domain_url"_s},
    {u"creator followers"_s, u"native_creator|follower_count"_s},
    {u"promoter image"_s, u"promoter|image_medium_url"_s},
    {u"promoter username"_s, u"promoter|username"_s},
    {u"promoter location"_s, u"promoter|location"_s},
    {u"promoter fullname"_s, u"promoter|full_name"_s},
    {u"promoter id"_s, u"promoter|id"_s},
    {u"promoter link"_s, u"promoter|domain_url"_s},
    {u"promoter followers"_s, u"promoter|follower_count"_s},
    {u"pin image square"_s, u"images|136x136|url"_s},
    {u"pin image"_s, u"images|orig|url"_s},
    {u"video link"_s, u"videos|video_list|V_720P|url"_s},
    {u"video duration"_s, u"videos|video_list|V_720P|duration"_s},
    {u"video thumbnail"_s, u"videos|video_list|V_720P|thumbnail"_s},
    {u"method"_s, u"method"_s},
    {u"story id"_s, u"story_pin_data_id"_s},
    {u"board type"_s, u"board_activity|type"_s},
    {u"dominant color"_s, u"dominant_color"_s},
    {u"image signature"_s, u"image_signature"_s},
};

// Writes `v` at a nested key path and creates any objects missing on the way. QJsonObject members
// come back as copies, so each level edits a copy of its child and inserts it again after the
// recursion; without that final insert the new value would be lost. For example, keys
// ["pinner","id"] take "pinner", start from its object (or an empty one), set "id" in it and put
// it back. `keys` must not be empty, since the first key is taken before any check.
void setAtPath(QJsonObject& obj, QStringList keys, const QJsonValue& v) {
  const QString key = keys.takeFirst();
  if (keys.isEmpty()) {
    obj.insert(key, v);
    return;
  }
  QJsonObject child = obj.value(key).toObject();
  setAtPath(child, keys, v);
  obj.insert(key, child);
}

// An answer whose every key path holds its own text ("v:" + record name).
QString answerWithDistinctValues() {
  // Only the 56 paths of kRecordPaths are filled, each with "v:" plus its record name. The
  // record's other entries, such as hashtags, annotations and ai modified, find no member here.
  // This answer also has no "status" member.
  QJsonObject data;
  for (const auto& [name, path] : kRecordPaths) setAtPath(data, path.split(u'|'), u"v:"_s + name);
  const QJsonObject rr{{u"data"_s, data}};
  return QString::fromUtf8(QJsonDocument(QJsonObject{{u"resource_response"_s, rr}}).toJson(QJsonDocument::Compact));
}

// Every value is unique, so an entry that reads another entry's path, or two swapped paths, fails
// under that path's own text.
TEST(PinRecord, EveryEntryReadsItsOwnKeyPath) {
  const PinRecord rec = PinDetails::GetPinData(answerWithDistinctValues());
  ASSERT_EQ(rec.entries.size(), 60);
  for (const auto& [name, path] : kRecordPaths) EXPECT_EQ(rec.value(name), u"v:"_s + name) << path.toStdString();
  EXPECT_EQ(rec.value(u"ai modified"_s), u"NO"_s);  // digital_media_source_type absent
}

TEST(PinRecord, AnswerThatIsNoPinGivesNotGivenEverywhere) {
  // Three bodies are tried: an empty one, an HTML login page, and JSON cut off in the middle of a
  // key. None is read as a pin, so every entry gives notGivenText, except idea links, which stays
  // empty.
  for (const QString& body : {QString(), u"<html><body>Log in</body></html>"_s, u"{\"resource_response\":{\"da"_s}) {
    const PinRecord rec = PinDetails::GetPinData(body);
    EXPECT_FALSE(rec.isPin);
    EXPECT_EQ(rec.value(u"pin image square"_s), notGivenText);
    EXPECT_EQ(rec.value(u"hashtags"_s), notGivenText);
    EXPECT_EQ(rec.value(u"idea links"_s), QString());
  }
}

// The scans work on the raw answer text. Keys match whatever their case, as "HASHTAGS" shows. An
// empty or null list gives notGivenText, and annotations are joined with ", ".
TEST(PinRecord, TextScans) {
  // A null list must not borrow the next list of the answer.
  EXPECT_EQ(PinDetails::ScanHashtags(u"{\"hashtags\": null, \"x\":[\"#no\"]}"_s), notGivenText);
  EXPECT_EQ(PinDetails::ScanHashtags(u"{\"HASHTAGS\":[ ]}"_s), notGivenText);
  EXPECT_EQ(PinDetails::ScanAnnotations(u"{\"visual_annotation\":[\"Red Shoes\",\"Heels\"]}"_s), u"Red Shoes, Heels"_s);
  EXPECT_EQ(PinDetails::ScanAnnotations(u"{}"_s), notGivenText);
}

// Each case is checked both through the scans and through GetPinData, so the two ways of reading
// must agree. The cases show the rules: JSON escapes are decoded ("\/" becomes "/"), a "]" inside
// a string does not end the list, blank and null items are dropped, and items are trimmed (" #a "
// becomes "#a").
TEST(PinRecord, ListsAreReadAsStringsWhateverTheLayout) {
  struct Case {
    const char* name;
    QString answer;
    QString hashtags, annotations;
  };
  // %1 takes the hashtags list and %2 the visual_annotation list, which sits under pin_join. The
  // two-argument arg fills both placeholders in one pass.
  const QString envelope = uR"({"resource_response":{"data":{"id":"1","hashtags":%1,"pin_join":{"visual_annotation":%2}}}})"_s;
  const Case cases[] = {
      {"compact", envelope.arg(uR"(["#a","#b"])"_s, uR"(["Blacky S","Black Cats"])"_s), u"#a,#b"_s,
       u"Blacky S, Black Cats"_s},
      {"pretty-printed", envelope.arg(u"[\n        \"#a\",\n        \"#b\"\n      ]"_s,
                                      u"[\n        \"Blacky S\",\n        \"Black Cats\"\n      ]"_s),
       u"#a,#b"_s, u"Blacky S, Black Cats"_s},
      {"escapes decoded", envelope.arg(uR"(["#caf\u00e9", "#a\/b"])"_s, uR"(["\"Retro\" Decor", "Tea \u2615"])"_s),
       u"#caf\u00e9,#a/b"_s, u"\"Retro\" Decor, Tea \u2615"_s},
      {"a bracket inside a value", envelope.arg(uR"(["#a]b", "#c"])"_s, uR"(["x [1]", "y"])"_s), u"#a]b,#c"_s,
       u"x [1], y"_s},
      // The pin's own lists, not those of another object written before them.
      {"another object's lists first",
       uR"({"resource_response":{"data":{"related":{"hashtags":["#other"],"visual_annotation":["Other"]},)"
       uR"("hashtags":["#own"],"pin_join":{"visual_annotation":["Own"]}}}})"_s,
       u"#own"_s, u"Own"_s},
      {"empty items left out", envelope.arg(uR"(["", " #a ", null])"_s, uR"([" ", "Cats"])"_s), u"#a"_s, u"Cats"_s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PinDetails::ScanHashtags(c.answer), c.hashtags) << c.name;
    EXPECT_EQ(PinDetails::ScanAnnotations(c.answer), c.annotations) << c.name;
    const PinRecord rec = PinDetails::GetPinData(c.answer);
    EXPECT_EQ(rec.value(u"hashtags"_s), c.hashtags) << c.name;
    EXPECT_EQ(rec.value(u"annotations"_s), c.annotations) << c.name;
  }
}

TEST(PinRecord, SameRecordCompactOrIndented) {
  // The fixture is parsed once and written out both compact and indented. The loop compares the
  // two records by index, so it checks that each value and the order of entries are the same
  // whatever the whitespace.
  const QJsonDocument saved = QJsonDocument::fromJson(fixtureText().toUtf8());
  ASSERT_TRUE(saved.isObject());
  const PinRecord compact = PinDetails::GetPinData(QString::fromUtf8(saved.toJson(QJsonDocument::Compact)));
  const PinRecord indented = PinDetails::GetPinData(QString::fromUtf8(saved.toJson(QJsonDocument::Indented)));
  ASSERT_TRUE(compact.isPin);
  ASSERT_EQ(compact.entries.size(), indented.entries.size());
  for (qsizetype i = 0; i < compact.entries.size(); ++i)
    EXPECT_EQ(indented.entries.at(i).second, compact.entries.at(i).second) << compact.entries.at(i).first.toStdString();
}

// Real pin answers often lack these members altogether; a path through one must not read the
// pin's own member of the same name.
TEST(PinRecord, AbsentMembersOnTheWayGiveNotGiven) {
  // Each case removes one top-level member. The listed entries end in a key (id, type or category)
  // that the pin also has at its top level, so any lookup that fell back from the missing member
  // would pick up the pin's own value instead of notGivenText.
  struct Case {
    const char* absent;
    QStringList entries;  // each would otherwise read the pin's own id, type or category
  };
  const Case cases[] = {
      {"board_activity", {u"board type"_s}},
      {"pinner", {u"pinner id"_s}},
      {"board", {u"board id"_s, u"board category"_s}},
      {"native_creator", {u"creator id"_s}},
      {"promoter", {u"promoter id"_s}},
  };
  for (const Case& c : cases) {
    const QString member = QString::fromLatin1(c.absent);
    // The lambda holds `member` by reference, which works because answerWith calls it before
    // returning.
    const PinRecord rec = PinDetails::GetPinData(answerWith([&](QJsonObject& d) { d.remove(member); }));
    ASSERT_TRUE(rec.isPin) << c.absent;
    for (const QString& entry : c.entries) EXPECT_EQ(rec.value(entry), notGivenText) << c.absent << " / " << entry.toStdString();
  }
}

TEST(PinRecord, DescriptionEndingInHalfAnEmojiKeepsThePin) {
  // The fixture's description ends in the `end` text exactly once, which is asserted, so the
  // replace touches that one place only. It adds a JSON escape for a lone high surrogate just
  // before the closing quote. The pin must still be read, the bad unit must come out as U+FFFD,
  // and members after it, such as the pin id, must still be read.
  QString text = fixtureText();
  const QString end = u"#diy #homedecor\""_s;
  ASSERT_EQ(text.count(end), 1);
  text.replace(end, u"#diy #homedecor \\ud83d\""_s);
  const PinRecord rec = PinDetails::GetPinData(text);
  EXPECT_TRUE(rec.isPin);
  EXPECT_TRUE(rec.value(u"description"_s).endsWith(u"#homedecor \uFFFD"_s)) << rec.value(u"description"_s).toStdString();
  EXPECT_EQ(rec.value(u"pin id"_s), u"985231169974316542"_s);
}

TEST(IdeaPinLinks, VideoPagesGiveTheirLinksEachFollowedByCaret) {
  // The saved answer: a page with an mp4 and a page with only a stream and a picture.
  EXPECT_EQ(PinDetails::GetIdeaPinLinks(fixtureText()),
            u"https://v1.pinimg.com/videos/mc/720p/7d/52/99/7d529975dcb6de0703b4ab7ed013e501.mp4^"
            "https://v1.pinimg.com/videos/mc/720p/a9/03/20/a9032050d09c5892503e12b47fa42f93.mp4^"
            "https://i.pinimg.com/originals/a4/93/af/a493afbb8b64cb580fac27cd8995efeb.jpg^"_s);

  // Two pages whose "type" values differ in case, one with a title holding braces inside a string.
  // The braces must not move the page boundaries. A member after story_pin_data ("x":1) must add
  // nothing, and the links come out in page order.
  const QString twoVideos =
      uR"({"story_pin_data":{"id":"1","pages":[{"type":"storypinpage","blocks":[{"video":{"url":"https://v.example/a/one.mp4"}}]},)"
      uR"( {"type":"StoryPinPage","title":"{braces} in text","blocks":[{"video":{"url":"https://v.example/b/two.mp4"}}]}]},"x":1})"_s;
  EXPECT_EQ(PinDetails::GetIdeaPinLinks(twoVideos), u"https://v.example/a/one.mp4^https://v.example/b/two.mp4^"_s);
  EXPECT_EQ(PinDetails::GetIdeaPinLinks(u"{\"story_pin_data\":null,\"pages\":[{\"type\":\"storypinpage\"}]}"_s), QString());
  EXPECT_EQ(PinDetails::GetIdeaPinLinks(u"{\"id\":\"1\"}"_s), QString());
}

// The saved answer's pages with their "type" member changed or gone.
QString withPageTypes(const std::function<void(QJsonObject& page)>& edit) {
  // QJsonObject and QJsonArray are values, so story_pin_data, its pages and each page are copied,
  // edited and written back from the innermost level outward; if any write-back is skipped, the
  // edit is lost.
  return answerWith([&](QJsonObject& d) {
    QJsonObject story = d.value(u"story_pin_data"_s).toObject();
    QJsonArray pages = story.value(u"pages"_s).toArray();
    for (qsizetype i = 0; i < pages.size(); ++i) {
      QJsonObject page = pages.at(i).toObject();
      edit(page);
      pages[i] = page;
    }
    story.insert(u"pages"_s, pages);
    d.insert(u"story_pin_data"_s, story);
  });
}

TEST(IdeaPinLinks, APageIsAPageWhateverItsType) {
  // The fixture's own links, three carets' worth, are the baseline. Every variant must give
  // exactly this text, so neither a page's "type" nor the indentation may change which pages are
  // read.
  const QString links = PinDetails::GetIdeaPinLinks(fixtureText());
  ASSERT_EQ(links.count(u'^'), 3);
  struct Case {
    const char* name;
    QString answer;
  };
  const Case cases[] = {
      {"no type member", withPageTypes([](QJsonObject& p) { p.remove(u"type"_s); })},
      {"type null", withPageTypes([](QJsonObject& p) { p.insert(u"type"_s, QJsonValue::Null); })},
      {"another type", withPageTypes([](QJsonObject& p) { p.insert(u"type"_s, u"story_pin_page_v2"_s); })},
      {"indented", QString::fromUtf8(QJsonDocument::fromJson(fixtureText().toUtf8()).toJson(QJsonDocument::Indented))},
  };
  for (const Case& c : cases) {
    const QString got = PinDetails::GetIdeaPinLinks(c.answer);
    EXPECT_TRUE(got == links) << c.name << "\n  got  " << got.toStdString() << "\n  want " << links.toStdString();
  }
}

TEST(IdeaPinLinks, SavedIdeaPinWithoutPageTypes) {
  // A video idea pin as the service sends it: pretty-printed, pages without a "type", no
  // "board_activity" member, a board that is not collaborative.
  QFile f(QStringLiteral(TESSALY_FIXTURES "/idea_pin_detail.json"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  const PinRecord rec = PinDetails::GetPinData(text);
  ASSERT_TRUE(rec.isPin);
  // Four links come from three pages. Board type is notGivenText because the answer has no
  // board_activity member, while pinner id and board category still come from their own objects.
  const QList<QPair<QString, QString>> expected = {
      // page 1: its mp4; page 2: the 720p file of its stream and its picture; page 3: its picture
      {u"idea links"_s,
       u"https://v1.pinimg.com/videos/iht/expMp4/3c/1e/aa/3c1eaa7f52d94b0e8c6a21f4d7b9e063_t1.mp4^"
       "https://v1.pinimg.com/videos/mc/720p/91/d4/e2/91d4e2b7c03a58f16e9d72a4b8c5f310.mp4^"
       "https://i.pinimg.com/originals/91/d4/e2/91d4e2b7c03a58f16e9d72a4b8c5f310.jpg^"
       "https://i.pinimg.com/originals/ab/27/f9/ab27f90c64e1d853b7a2c9e04f61d8b5.jpg^"_s},
      {u"board type"_s, notGivenText},
      {u"hashtags"_s, u"#catsofpinterest,#blackcat"_s},
      {u"annotations"_s, u"Blacky S, Black Cats, Cat Photography, Cute Cats"_s},
      {u"pinner id"_s, u"709528653178932145"_s},
      {u"board category"_s, u"animals"_s},
  };
  for (const auto& [entry, value] : expected) EXPECT_EQ(rec.value(entry), value) << entry.toStdString();
}

// The name is the last path segment without its query, so "?v=2" is dropped, and the scheme is
// found whatever its case. notGivenText passes through unchanged.
TEST(PinRecord, ThumbnailNames) {
  EXPECT_EQ(PinDetails::ThumbnailName(u"https://i.pinimg.com/136x136/3f/9a/0c/3f9a0c51.jpg?v=2"_s), u"3f9a0c51.jpg"_s);
  EXPECT_EQ(PinDetails::ThumbnailName(u"HTTP://x/a.png"_s), u"a.png"_s);
  EXPECT_EQ(PinDetails::ThumbnailName(notGivenText), notGivenText);
}

TEST(PinRecord, ThumbnailNamesFromOddAddressesAreSafeAndDistinct) {
  // The addresses hold a pipe, an encoded newline, a colon, a raw newline, a blank and an empty
  // last segment, plus one that has the same path as the first on another host. All seven names
  // must pass PictureStore::isSafeName and start with "img-". The set must also end with seven
  // members, so the name depends on the whole address and not only on its path.
  const QStringList addresses = {u"https://x/a|b.jpg"_s, u"https://x/a%0Ab.jpg"_s, u"https://x/ImageHex:00.jpg"_s,
                                 u"https://x/a\nb.jpg"_s, u"https://x/a b.jpg"_s, u"https://x/"_s,
                                 u"https://y/a|b.jpg"_s};
  QSet<QString> names;
  for (const QString& address : addresses) {
    const QString name = PinDetails::ThumbnailName(address);
    EXPECT_TRUE(PictureStore::isSafeName(name)) << name.toStdString();
    EXPECT_TRUE(name.startsWith(u"img-"_s)) << name.toStdString();
    names.insert(name);
  }
  EXPECT_EQ(names.size(), addresses.size()) << "different addresses keep different pictures";
}

class PinColumnMap : public ::testing::Test {
protected:
  // Writes the answer into row 1 of a catalogue pin table and returns the cell of `title`.
  QString written(const QString& answer, const QString& title) {
    const PinRecord rec = PinDetails::GetPinData(answer);
    details.WritePinRow(grid(), 1, rec, PinDetails::ThumbnailName(rec.value(u"pin image square"_s)));
    return grid().cell(GetColIndex(grid(), title), 1);
  }
  ResultsTable& grid() { return rig.grid(); }
  tessaly::test::PinRunRig rig{false};
  PinDetails details{kRoot};
};

// A single column-map case: `edit` is applied to the fixture's data member through answerWith, and
// `expected` lists each column title with the cell text it should show.
struct ColumnCase {
  const char* name;
  std::function<void(QJsonObject&)> edit;
  QList<QPair<QString, QString>> expected;  // (column, text)
};

TEST_F(PinColumnMap, ValuesAsTheTableShowsThem) {
  // `set` and `drop` return closures that capture by value. The key and value must outlive the
  // helper call, because the closure runs later inside answerWith.
  auto none = [](QJsonObject&) {};
  auto set = [](const QString& key, const QJsonValue& v) { return [=](QJsonObject& d) { d.insert(key, v); }; };
  auto drop = [](const QString& key) { return [=](QJsonObject& d) { d.remove(key); }; };
  // Counts are shown with thousands commas: 1200 becomes "1,200". Total Reactions adds the five
  // fixture counts, 3+1200+1+2+4 = 1210, and shows "1,210". In the case with non-numbers, those
  // cells show the text as given, but only 1500 counts toward the total; the key for Wow is
  // missing there and shows "0".
  const QList<ColumnCase> cases = {
      {"reactions by key and their total",
       none,
       {{u"Good Idea"_s, u"3"_s}, {u"Love"_s, u"1,200"_s}, {u"Thanks"_s, u"1"_s}, {u"Wow"_s, u"2"_s},
        {u"Laughing"_s, u"4"_s}, {u"Total Reactions"_s, u"1,210"_s}}},
      {"no reaction counts at all",
       drop(u"reaction_counts"_s),
       {{u"Good Idea"_s, u"0"_s}, {u"Love"_s, u"0"_s}, {u"Laughing"_s, u"0"_s}, {u"Total Reactions"_s, u"0"_s}}},
      {"reactions that are no numbers count 0",
       set(u"reaction_counts"_s, QJsonObject{{u"7"_s, u"nan"_s}, {u"1"_s, u"inf"_s}, {u"13"_s, u"lots"_s}, {u"5"_s, 1500}}),
       {{u"Good Idea"_s, u"nan"_s}, {u"Love"_s, u"inf"_s}, {u"Thanks"_s, u"lots"_s}, {u"Wow"_s, u"0"_s},
        {u"Laughing"_s, u"1,500"_s}, {u"Total Reactions"_s, u"1,500"_s}}},
      {"counts with thousands commas",
       none,
       {{u"Repins"_s, u"1,287"_s}, {u"Shares"_s, u"342"_s}, {u"Comments"_s, u"27"_s}}},
      {"flags of the saved answer",
       none,
       {{u"Is Repin"_s, u"NO"_s}, {u"Is Promoted"_s, u"NO"_s}, {u"Is Story"_s, u"YES"_s},
        {u"Is Group Board"_s, u"NO"_s}, {u"Is AI Modified"_s, u"NO"_s}}},
      {"repin true, promoted", [](QJsonObject& d) {
         // Any promoter object, here one holding only a username, makes Is Promoted read YES.
         d.insert(u"is_repin"_s, true);
         d.insert(u"promoter"_s, QJsonObject{{u"username"_s, u"brand"_s}});
       },
       {{u"Is Repin"_s, u"YES"_s}, {u"Is Promoted"_s, u"YES"_s}}},
      {"repin absent", drop(u"is_repin"_s), {{u"Is Repin"_s, u"NO"_s}}},
      {"AI source 4", set(u"digital_media_source_type"_s, 4), {{u"Is AI Modified"_s, u"YES"_s}}},
      {"AI source absent", drop(u"digital_media_source_type"_s), {{u"Is AI Modified"_s, u"NO"_s}}},
      {"category in the list", none, {{u"Category"_s, u"Home Decor"_s}}},
      {"category not in the list", set(u"category"_s, u"space_travel"_s), {{u"Category"_s, u"space_travel"_s}}},
      {"created without its zone", none, {{u"Created"_s, u"Sat, 08 Jun 2019 03:14:37"_s}}},
      {"board link as an anchor",
       none,
       {{u"Board Link"_s,
         u"<a href=\"https://pin.example/cozyhomeandtable/kitchen-ideas/\">https://pin.example/cozyhomeandtable/kitchen-ideas/</a>"_s}}},
      {"no board", drop(u"board"_s),
       {{u"Board Link"_s, notGivenText}, {u"Board Name"_s, notGivenText}, {u"Board Category"_s, notGivenText}}},
      {"no board_activity member", drop(u"board_activity"_s), {{u"Is Group Board"_s, u"NO"_s}}},
      {"board_activity of a group board", set(u"board_activity"_s, QJsonObject{{u"type"_s, u"boardactivity"_s}}),
       {{u"Is Group Board"_s, u"YES"_s}}},
      {"dominant colour with its contrast",
       none,
       {{u"Dominant Color"_s, u"<FONT color=\"#000000\" bgcolor=\"#c8b49e\"> COLOR </FONT> #c8b49e"_s}}},
      {"dark colour", set(u"dominant_color"_s, u"#102030"_s),
       {{u"Dominant Color"_s, u"<FONT color=\"#ffffff\" bgcolor=\"#102030\"> COLOR </FONT> #102030"_s}}},
      {"no colour", drop(u"dominant_color"_s), {{u"Dominant Color"_s, notGivenText}}},
      {"web text inside the board link is escaped", [](QJsonObject& d) {
         // The board link is the root followed by the board's url, used both as the href and as
         // the anchor text. Quote, angle brackets and ampersand are written as &quot;, &gt;, &lt;
         // and &amp; in both places.
         d.insert(u"board"_s, QJsonObject{{u"url"_s, u"/x/\"><a href=\"javascript:alert(1)\">&<"_s}});
       },
       {{u"Board Link"_s,
         u"<a href=\"https://pin.example/x/&quot;&gt;&lt;a href=&quot;javascript:alert(1)&quot;&gt;&amp;&lt;\">"
         "https://pin.example/x/&quot;&gt;&lt;a href=&quot;javascript:alert(1)&quot;&gt;&amp;&lt;</a>"_s}}},
      {"web text inside the colour is escaped", set(u"dominant_color"_s, u"#fff\"><a href=\"x\">"_s),
       {{u"Dominant Color"_s,
         u"<FONT color=\"#ffffff\" bgcolor=\"#fff&quot;&gt;&lt;a href=&quot;x&quot;&gt;\"> COLOR </FONT> "
         "#fff&quot;&gt;&lt;a href=&quot;x&quot;&gt;"_s}}},
      {"title lines joined by a blank, TAB made a blank", set(u"grid_title"_s, u"Cozy idea 246\nfor the\thome"_s),
       {{u"Title"_s, u"Cozy idea 246 for the home"_s}}},
      {"control characters leave web text", set(u"description"_s, u"bell\u0007 and\u0008 nul\r\nnext"_s),
       {{u"Description"_s, u"bell and nul next"_s}}},
      {"a title holding markup stays text", set(u"grid_title"_s, u"<a href=\"javascript:x\">t</a>"_s),
       {{u"Title"_s, u"<a href=\"javascript:x\">t</a>"_s}}},
      {"hashtags", none, {{u"Hashtags"_s, u"#diy,#homedecor,#kitchenideas"_s}}},
      {"picture reference", none, {{u"Image"_s, QString()}}},
      {"no thumbnail", [](QJsonObject& d) {
         // Only the 136x136 entry is removed from images, using the same copy-edit-insert steps as
         // setAtPath, so the Image cell falls back to notGivenText.
         QJsonObject images = d.value(u"images"_s).toObject();
         images.remove(u"136x136"_s);
         d.insert(u"images"_s, images);
       },
       {{u"Image"_s, notGivenText}}},
  };
  for (const ColumnCase& c : cases) {
    // Each case builds its answer from a fresh fixture copy, and written() reads it again for
    // every column it checks.
    const QString answer = answerWith(c.edit);
    for (const auto& [title, text] : c.expected) EXPECT_EQ(written(answer, title), text) << c.name << " / " << title.toStdString();
  }
}

TEST_F(PinColumnMap, EveryColumnShowsItsOwnRecordEntry) {
  const QString answer = answerWithDistinctValues();
  // The first call to written() fills all of row 1. The loop below then reads the other cells
  // straight from the grid.
  written(answer, u"Title"_s);
  const QList<QPair<QString, QString>> expected = {
      {u"Title"_s, u"v:title"_s},
      {u"Saves"_s, u"v:Saves"_s},
      {u"Shares"_s, u"v:Shares"_s},
      {u"Repins"_s, u"v:repins"_s},
      {u"Comments"_s, u"v:Comments"_s},
      {u"Removes"_s, u"v:Removes"_s},
      {u"Good Idea"_s, u"v:reaction good idea"_s},
      {u"Love"_s, u"v:reaction love"_s},
      {u"Thanks"_s, u"v:reaction thanks"_s},
      {u"Wow"_s, u"v:reaction wow"_s},
      {u"Laughing"_s, u"v:reaction laughing"_s},
      {u"Total Reactions"_s, u"0"_s},
      {u"Description"_s, u"v:description"_s},
      {u"Category"_s, u"v:category"_s},
      {u"Hashtags"_s, notGivenText},
      {u"Created"_s, u"v:created"_s},
      {u"Method"_s, u"v:method"_s},
      {u"Domain"_s, u"v:domain"_s},
      {u"Site Name"_s, u"v:site name"_s},
      {u"Link"_s, u"v:link"_s},
      {u"Image Signature"_s, u"v:image signature"_s},
      {u"Is Repin"_s, u"NO"_s},
      {u"Is Promoted"_s, u"YES"_s},
      {u"Is Video"_s, u"YES"_s},
      {u"Is Story"_s, u"YES"_s},
      {u"Is Group Board"_s, u"YES"_s},
      {u"Is AI Modified"_s, u"NO"_s},
      {u"Video link"_s, u"v:video link"_s},
      {u"Video Length"_s, u"v:video duration"_s},
      {u"Video Thumbnail"_s, u"v:video thumbnail"_s},
      {u"Pinner Image"_s, u"v:pinner image"_s},
      {u"Pinner Username"_s, u"v:pinner username"_s},
      {u"Pinner Name"_s, u"v:pinner name"_s},
      {u"Pinner Location"_s, u"v:pinner location"_s},
      {u"Pinner Followers"_s, u"v:pinner followers"_s},
      {u"Board Name"_s, u"v:board name"_s},
      {u"Board Link"_s, u"<a href=\"https://pin.examplev:board link\">https://pin.examplev:board link</a>"_s},
      {u"Board Category"_s, u"v:board category"_s},
      {u"Board Image"_s, u"v:board image"_s},
      {u"Creator Image"_s, u"v:creator image"_s},
      {u"Creator Username"_s, u"v:creator username"_s},
      {u"Creator Name"_s, u"v:creator fullname"_s},
      {u"Creator Location"_s, u"v:creator location"_s},
      {u"Creator Link"_s, u"v:creator link"_s},
      {u"Creator Followers"_s, u"v:creator followers"_s},
      {u"Promoter Image"_s, u"v:promoter image"_s},
      {u"Promoter Username"_s, u"v:promoter username"_s},
      {u"Promoter Name"_s, u"v:promoter fullname"_s},
      {u"Promoter Location"_s, u"v:promoter location"_s},
      {u"Promoter Link"_s, u"v:promoter link"_s},
      {u"Promoter Followers"_s, u"v:promoter followers"_s},
      {u"Annotations"_s, notGivenText},
      {u"Image"_s, notGivenText},  // "v:pin image square" holds no "http"
  };
  for (const auto& [title, text] : expected) {
    const int c = GetColIndex(grid(), title);
    // Column 0 holds the hidden row data (see the test below), so every column found by its title
    // must have an index above 0.
    ASSERT_GT(c, 0) << title.toStdString();
    EXPECT_EQ(grid().cell(c, 1), text) << title.toStdString();
  }
  // The font colour in this cell is worked out from the value, so only the part after it is
  // checked.
  EXPECT_TRUE(grid().cell(GetColIndex(grid(), u"Dominant Color"_s), 1).endsWith(u"\"> COLOR </FONT> v:dominant color"_s));
}

TEST_F(PinColumnMap, HiddenRowDataAndPictureName) {
  const QString answer = answerWith([](QJsonObject&) {});
  written(answer, u"Title"_s);
  // The hidden cell in column 0 holds the row's own data between <Z> and </Z>. Its fields are
  // joined by '|': thumbnail, original image, the pin link built from the root and the pin id, and
  // the idea links, which end in '^'.
  const QString hidden = grid().cell(0, 1);
  EXPECT_TRUE(hidden.startsWith(u"<Z>Image:https://i.pinimg.com/136x136/"_s)) << hidden.toStdString();
  EXPECT_TRUE(hidden.contains(u"|OriginalImage:https://i.pinimg.com/originals/"_s));
  EXPECT_TRUE(hidden.contains(u"|pinLink:https://pin.example/pin/985231169974316542/|IdeaLinks:https://v1.pinimg.com/"_s));
  EXPECT_TRUE(hidden.endsWith(u"^|</Z>"_s));
  const int image = GetColIndex(grid(), u"Image"_s);
  // The Image column shows no text; it carries a picture named by ThumbnailName of the square
  // image.
  EXPECT_EQ(grid().cellPicture(image, 1), PinDetails::ThumbnailName(PinDetails::GetPinData(answer).value(u"pin image square"_s)));
}

TEST(CategoryList, ThirtyEightCategoriesInOrder) {
  // The list starts with a stale item, and size 38 proves CreateCategoryList replaces the list
  // rather than adding to it. Entries have the form "Display=key", and CategoryDisplayName returns
  // a key it does not know unchanged.
  QStringList list{u"stale"_s};
  CreateCategoryList(list);
  ASSERT_EQ(list.size(), 38);
  EXPECT_EQ(list.first(), u"Animals=animals"_s);
  EXPECT_EQ(list.at(11), u"Film Music and Books=film_music_books"_s);
  EXPECT_EQ(list.last(), u"Womens Fashion=womens_fashion"_s);
  EXPECT_EQ(CategoryDisplayName(u"diy_crafts"_s), u"Diy Crafts"_s);
  EXPECT_EQ(CategoryDisplayName(u"nope"_s), u"nope"_s);
}

}  // namespace
