// The pin record read from a detail answer, the text scans, idea-pin links and the pin table's
// column map, on the saved detail answer and small changes to it.
#include "collectors/CategoryList.h"
#include "collectors/PinDetails.h"
#include "core/Texts.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include "FakePinterest.h"
#include "PinRunRig.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace tessaly;
using namespace Qt::StringLiterals;
using tessaly::test::FakePinterest;

namespace {

const QString kRoot = u"https://pin.example"_s;

QString fixtureText() {
  QFile f(QStringLiteral(TESSALY_FIXTURES "/pin_detail.json"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return QString::fromUtf8(f.readAll());
}

// The saved answer with `edit` applied to its data member.
QString answerWith(const std::function<void(QJsonObject&)>& edit) {
  QJsonObject data = FakePinterest::fixtureData();
  edit(data);
  const QJsonObject rr{{u"status"_s, u"success"_s}, {u"data"_s, data}};
  return QString::fromUtf8(QJsonDocument(QJsonObject{{u"resource_response"_s, rr}}).toJson(QJsonDocument::Compact));
}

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
  EXPECT_FALSE(rec.value(u"description"_s).contains(QLatin1Char('\n')));
}

TEST(PinRecord, AnswerThatIsNoPinGivesNotGivenEverywhere) {
  for (const QString& body : {QString(), u"<html><body>Log in</body></html>"_s, u"{\"resource_response\":{\"da"_s}) {
    const PinRecord rec = PinDetails::GetPinData(body);
    EXPECT_FALSE(rec.isPin);
    EXPECT_EQ(rec.value(u"pin image square"_s), notGivenText);
    EXPECT_EQ(rec.value(u"hashtags"_s), notGivenText);
    EXPECT_EQ(rec.value(u"idea links"_s), QString());
  }
}

TEST(PinRecord, TextScans) {
  // A null list must not borrow the next list of the answer.
  EXPECT_EQ(PinDetails::ScanHashtags(u"{\"hashtags\": null, \"x\":[\"#no\"]}"_s), notGivenText);
  EXPECT_EQ(PinDetails::ScanHashtags(u"{\"HASHTAGS\":[ ]}"_s), notGivenText);
  EXPECT_EQ(PinDetails::ScanAnnotations(u"{\"visual_annotation\":[\"Red Shoes\",\"Heels\"]}"_s), u"Red Shoes, Heels"_s);
  EXPECT_EQ(PinDetails::ScanAnnotations(u"{}"_s), notGivenText);
}

TEST(IdeaPinLinks, VideoPagesGiveTheirLinksEachFollowedByCaret) {
  // The saved answer: a page with an mp4 and a page with only a stream and a picture.
  EXPECT_EQ(PinDetails::GetIdeaPinLinks(fixtureText()),
            u"https://v1.pinimg.com/videos/mc/720p/7d/52/99/7d529975dcb6de0703b4ab7ed013e501.mp4^"
            "https://v1.pinimg.com/videos/mc/720p/a9/03/20/a9032050d09c5892503e12b47fa42f93.mp4^"
            "https://i.pinimg.com/originals/a4/93/af/a493afbb8b64cb580fac27cd8995efeb.jpg^"_s);

  const QString twoVideos =
      uR"({"story_pin_data":{"id":"1","pages":[{"type":"storypinpage","blocks":[{"video":{"url":"https://v.example/a/one.mp4"}}]},)"
      uR"( {"type":"StoryPinPage","title":"{braces} in text","blocks":[{"video":{"url":"https://v.example/b/two.mp4"}}]}]},"x":1})"_s;
  EXPECT_EQ(PinDetails::GetIdeaPinLinks(twoVideos), u"https://v.example/a/one.mp4^https://v.example/b/two.mp4^"_s);
  EXPECT_EQ(PinDetails::GetIdeaPinLinks(u"{\"story_pin_data\":null,\"pages\":[{\"type\":\"storypinpage\"}]}"_s), QString());
  EXPECT_EQ(PinDetails::GetIdeaPinLinks(u"{\"id\":\"1\"}"_s), QString());
}

TEST(PinRecord, ThumbnailNames) {
  EXPECT_EQ(PinDetails::ThumbnailName(u"https://i.pinimg.com/136x136/3f/9a/0c/3f9a0c51.jpg?v=2"_s), u"3f9a0c51.jpg"_s);
  EXPECT_EQ(PinDetails::ThumbnailName(u"HTTP://x/a.png"_s), u"a.png"_s);
  EXPECT_EQ(PinDetails::ThumbnailName(notGivenText), notGivenText);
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

struct ColumnCase {
  const char* name;
  std::function<void(QJsonObject&)> edit;
  QList<QPair<QString, QString>> expected;  // (column, text)
};

TEST_F(PinColumnMap, ValuesAsTheTableShowsThem) {
  auto none = [](QJsonObject&) {};
  auto set = [](const QString& key, const QJsonValue& v) { return [=](QJsonObject& d) { d.insert(key, v); }; };
  auto drop = [](const QString& key) { return [=](QJsonObject& d) { d.remove(key); }; };
  const QList<ColumnCase> cases = {
      {"reactions by key and their total",
       none,
       {{u"Good Idea"_s, u"3"_s}, {u"Love"_s, u"1,200"_s}, {u"Thanks"_s, u"1"_s}, {u"Wow"_s, u"2"_s},
        {u"Laughing"_s, u"4"_s}, {u"Total Reactions"_s, u"1,210"_s}}},
      {"no reaction counts at all",
       drop(u"reaction_counts"_s),
       {{u"Good Idea"_s, u"0"_s}, {u"Love"_s, u"0"_s}, {u"Laughing"_s, u"0"_s}, {u"Total Reactions"_s, u"0"_s}}},
      {"counts with thousands commas",
       none,
       {{u"Repins"_s, u"1,287"_s}, {u"Shares"_s, u"342"_s}, {u"Comments"_s, u"27"_s}}},
      {"flags of the saved answer",
       none,
       {{u"Is Repin"_s, u"NO"_s}, {u"Is Promoted"_s, u"NO"_s}, {u"Is Story"_s, u"YES"_s},
        {u"Is Group Board"_s, u"NO"_s}, {u"Is AI Modified"_s, u"NO"_s}}},
      {"repin true, promoted", [](QJsonObject& d) {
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
      {"no board", drop(u"board"_s), {{u"Board Link"_s, notGivenText}, {u"Board Name"_s, notGivenText}}},
      {"dominant colour with its contrast",
       none,
       {{u"Dominant Color"_s, u"<FONT color=\"#000000\" bgcolor=\"#c8b49e\"> COLOR </FONT> #c8b49e"_s}}},
      {"dark colour", set(u"dominant_color"_s, u"#102030"_s),
       {{u"Dominant Color"_s, u"<FONT color=\"#ffffff\" bgcolor=\"#102030\"> COLOR </FONT> #102030"_s}}},
      {"no colour", drop(u"dominant_color"_s), {{u"Dominant Color"_s, notGivenText}}},
      {"hashtags", none, {{u"Hashtags"_s, u"#diy,#homedecor,#kitchenideas"_s}}},
      {"picture reference", none, {{u"Image"_s, QString()}}},
      {"no thumbnail", [](QJsonObject& d) {
         QJsonObject images = d.value(u"images"_s).toObject();
         images.remove(u"136x136"_s);
         d.insert(u"images"_s, images);
       },
       {{u"Image"_s, notGivenText}}},
  };
  for (const ColumnCase& c : cases) {
    const QString answer = answerWith(c.edit);
    for (const auto& [title, text] : c.expected) EXPECT_EQ(written(answer, title), text) << c.name << " / " << title.toStdString();
  }
}

TEST_F(PinColumnMap, HiddenRowDataAndPictureName) {
  const QString answer = answerWith([](QJsonObject&) {});
  written(answer, u"Title"_s);
  const QString hidden = grid().cell(0, 1);
  EXPECT_TRUE(hidden.startsWith(u"<Z>Image:https://i.pinimg.com/136x136/"_s)) << hidden.toStdString();
  EXPECT_TRUE(hidden.contains(u"|OriginalImage:https://i.pinimg.com/originals/"_s));
  EXPECT_TRUE(hidden.contains(u"|pinLink:https://pin.example/pin/985231169974316542/|IdeaLinks:https://v1.pinimg.com/"_s));
  EXPECT_TRUE(hidden.endsWith(u"^|</Z>"_s));
  const int image = GetColIndex(grid(), u"Image"_s);
  EXPECT_EQ(grid().cellPicture(image, 1), PinDetails::ThumbnailName(PinDetails::GetPinData(answer).value(u"pin image square"_s)));
}

TEST(CategoryList, ThirtyEightCategoriesInOrder) {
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
