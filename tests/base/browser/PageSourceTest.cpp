/*
 * Tests the helpers for reading links off a page whose source arrives as a script result.
 * CleanPageSource undoes the result's string escaping. CollectPageLinks appends the new absolute
 * links of one kind to a memo list. LinkKindText maps a kind caption's index to its word.
 * NewLinkLines and CountLinkLines filter and count link lines, PageTitleLabel makes a caption from
 * the title, and NavigableAddress completes a typed address. asScriptResult and searchPage build
 * the inputs.
 */
#include "browser/PageSource.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

using namespace tessaly;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const QString kRoot = QStringLiteral("https://www.pinterest.com");

// What the reading script hands back for `html`: the markup as JSON string text, as JSON.stringify
// writes it, or with "<" escaped as "\u003C" the way some engines return script results.
QString asScriptResult(const QString& html, bool escapeAngles) {
  // A one-element JSON array is serialised and its brackets cut off, leaving the quoted, escaped
  // string. For example, <p> becomes "<p>" with the quotes included.
  const QByteArray array = QJsonDocument(QJsonArray{html}).toJson(QJsonDocument::Compact);
  QString text = QString::fromUtf8(array.mid(1, array.size() - 2));
  if (escapeAngles) text.replace(QLatin1Char('<'), u("\\u003C"));
  return text;
}

// A search page as the site lays it out: pin cards (each id twice, in the link and in the card's
// attribute), promoted pins with non-numeric ids, board cards, user cards and plenty of other links.
struct SavedPage {
  int pins = 0, promoted = 0, boards = 0, boardOwners = 0, users = 0;
  QString html;
};

// This gives 300 numeric pins with ids 700000000000 + 7i, and 40 promoted pins with ids padded to
// three digits, like AZPrOmOtEd000xYz. There are 60 boards over 20 owners (i % 20) and 25 users.
// Every tenth pin adds idea and search links that no kind should pick up.
SavedPage searchPage() {
  SavedPage p;
  p.pins = 300;
  p.promoted = 40;
  p.boardOwners = 20;
  p.boards = 60;
  p.users = 25;
  QString h = u("<head><title>funny - Pinterest</title></head><body>\n<div class=\"grid\">\n");
  for (int i = 0; i < p.pins; ++i) {
    h += u("\t<div data-test-id=\"pin\" data-test-pin-id=\"%1\"><a href=\"/pin/%1/\" aria-label=\"Pin\">"
           "<img src=\"https://i.pinimg.com/236x/%2.jpg\"></a></div>\n")
             .arg(700000000000LL + i * 7)
             .arg(i);
    if (i % 10 == 0) h += u("<a href=\"/ideas/funny-things/%1/\">idea</a><a href=\"/search/pins/?q=x%1\">more</a>\n").arg(i);
  }
  for (int i = 0; i < p.promoted; ++i)
    h += u("<div data-test-pin-id=\"AZPrOmOtEd%1xYz\"><a href=\"/pin/AZPrOmOtEd%1xYz/\">ad</a></div>\n").arg(i, 3, 10, QLatin1Char('0'));
  for (int i = 0; i < p.boards; ++i)
    h += u("<div data-test-id=\"board-card\"><a href=\"/owner%1/board-%2/\">b</a></div>\n").arg(i % p.boardOwners).arg(i);
  for (int i = 0; i < p.users; ++i)
    h += u("<div data-test-id=\"user-rep-with-card\"><a href=\"/person%1/\">user</a></div>\n").arg(i);
  h += u("</div></body>");
  p.html = h;
  return p;
}

}  // namespace

TEST(CleanPageSource, UndoesTheScriptResultEscapes) {
  struct Case {
    const char* name;
    QString in, out;
  } cases[] = {
      {"quoted markup", u("\"<div class=\\\"x\\\">a</div>\""), u("<div class=\"x\">a</div>")},
      {"line breaks and tabs go", u("\"a\\nb\\tc\\n\""), u("abc")},
      {"escaped angle", u("\"\\u003Cp>x\\u003C/p>\""), u("<p>x</p>")},
      {"no enclosing quotes", u("<p>x</p>"), u("<p>x</p>")},
      {"only a leading quote", u("\"<p>x</p>"), u("<p>x</p>")},
      {"empty string result", u("\"\""), QString()},
      {"nothing", QString(), QString()},
      {"null result", u("null"), u("null")},
  };
  // The enclosing quotes go, including a lone leading one. Escaped line breaks and tabs are
  // dropped, not turned into real ones. An unquoted "null" passes through unchanged.
  for (const Case& c : cases) EXPECT_EQ(CleanPageSource(c.in), c.out) << c.name;
}

TEST(CleanPageSource, ReadsBackWhatTheScriptSerialised) {
  const QString html = u("<a href=\"/pin/1/\" title='It''s'>x&amp;y</a><span data-x=\"é€\">z</span>");
  for (bool escapeAngles : {false, true})
    EXPECT_EQ(CleanPageSource(asScriptResult(html, escapeAngles)), html) << "escaped angles: " << escapeAngles;
}

TEST(CollectPageLinks, EachKindFindsItsLinksOnceHoweverOftenThePageIsRead) {
  const SavedPage page = searchPage();
  struct Case {
    int kindIndex;
    int expected;
  } cases[] = {
      {0, page.pins + page.promoted},  // "Pins and Ads"
      {1, page.pins},                  // "Pins Only"
      {2, page.promoted},              // "Ads Only"
      {3, page.boards},                // "Boards"
      {4, page.users + page.boardOwners},  // "Users": user cards and the owners of board cards
  };
  for (bool escapeAngles : {false, true}) {
    const QString source = CleanPageSource(asScriptResult(page.html, escapeAngles));
    for (const Case& c : cases) {
      const QString kind = LinkKindText(c.kindIndex);
      QStringList memo;
      // Kind 0 expects 340 links and kind 4 expects 45, counting each board owner as a user. A pin
      // id appears twice on the page but is listed once, and every link is prefixed with the root.
      // Reading the same page three more times adds nothing.
      EXPECT_EQ(CollectPageLinks(source, kind, kRoot, memo), c.expected) << kind.toStdString();
      EXPECT_EQ(memo.size(), c.expected) << kind.toStdString();
      EXPECT_EQ(QSet<QString>(memo.begin(), memo.end()).size(), memo.size()) << kind.toStdString();
      for (const QString& link : memo) EXPECT_TRUE(link.startsWith(kRoot + u("/"))) << link.toStdString();
      // The timer reads the same page again and again: nothing more is added.
      for (int again = 0; again < 3; ++again) EXPECT_EQ(CollectPageLinks(source, kind, kRoot, memo), 0);
      EXPECT_EQ(memo.size(), c.expected) << kind.toStdString();
    }
  }
}

TEST(CollectPageLinks, KindsSelectTheRightLinks) {
  const QString source = CleanPageSource(asScriptResult(searchPage().html, false));
  QStringList pins, ads, boards;
  CollectPageLinks(source, u("pins"), kRoot, pins);
  CollectPageLinks(source, u("ads"), kRoot, ads);
  CollectPageLinks(source, u("boards"), kRoot, boards);
  // Pin links lose the trailing slash that the href carries, while board links keep it.
  EXPECT_EQ(pins.first(), kRoot + u("/pin/700000000000"));
  EXPECT_EQ(ads.first(), kRoot + u("/pin/AZPrOmOtEd000xYz"));
  EXPECT_EQ(boards.first(), kRoot + u("/owner0/board-0/"));
  for (const QString& a : ads) EXPECT_FALSE(pins.contains(a));
}

TEST(CollectPageLinks, LinesAlreadyListedInOtherCaseOrWithBlanksAreNotAddedAgain) {
  const QString source = u("<a href=\"/pin/123456789012/\">a</a><a href=\"/pin/223456789012/\">b</a>");
  QStringList memo = {u("  ") + (kRoot + u("/pin/123456789012")).toUpper() + u(" "), QString()};
  // The memo's copy is matched trimmed and in any case, so only the second pin is added. The empty
  // memo entry blocks nothing.
  EXPECT_EQ(CollectPageLinks(source, u("pins"), kRoot, memo), 1);
  EXPECT_EQ(memo.last(), kRoot + u("/pin/223456789012"));
  QStringList empty;
  EXPECT_EQ(CollectPageLinks(QString(), u("both"), kRoot, empty), 0);
  EXPECT_TRUE(empty.isEmpty());
}

TEST(LinkKind, CaptionsAndWordsLineUp) {
  const QStringList captions = LinkKindCaptions();
  const QStringList words = {u("both"), u("pins"), u("ads"), u("boards"), u("users")};
  ASSERT_EQ(captions.size(), words.size());
  for (int i = 0; i < words.size(); ++i) EXPECT_EQ(LinkKindText(i), words.at(i)) << captions.at(i).toStdString();
  // An index out of range falls back to "both".
  EXPECT_EQ(LinkKindText(-1), u("both"));
  EXPECT_EQ(LinkKindText(99), u("both"));
}

TEST(NewLinkLines, KeepsOnlyTrimmedLinesTheTargetLacks) {
  const QStringList existing = {u("https://a/1"), u(" HTTPS://A/2 "), QString()};
  const QStringList incoming = {u("https://a/2"), u("  https://a/3  "), u(""), u("   "), u("https://A/3"),
                                u("https://a/1"), u("https://a/4")};
  // Lines the target holds count whatever their case or blanks. Repeats within the incoming list,
  // blank lines and whitespace-only lines are dropped too. CountLinkLines counts the non-blank
  // lines, here a, b and c.
  EXPECT_EQ(NewLinkLines(existing, incoming), (QStringList{u("https://a/3"), u("https://a/4")}));
  EXPECT_EQ(CountLinkLines(u("a\n\n  \nb\r\nc")), 3);
}

TEST(PageTitleLabel, TakesTheTitleAndCutsLongOnesAtAWord) {
  // Forty words of three letters: 159 characters with the spaces.
  QString longTitle;
  for (int i = 0; i < 40; ++i) longTitle += (i ? u(" ") : QString()) + u("ab%1").arg(i % 10);
  ASSERT_GT(longTitle.size(), 100);
  struct Case {
    const char* name;
    QString source, label;
  } cases[] = {
      {"plain", u("<html><head><title>Funny pins</title></head>"), u("Funny pins")},
      {"attributes and case", u("<TITLE lang=\"en\">  Boards  </TITLE>"), u("Boards")},
      {"no title", u("<head></head>"), QString()},
      {"unclosed", u("<title>Half"), u("Half")},
      {"exactly 80", u("<title>") + QString(80, QLatin1Char('x')) + u("</title>"), QString(80, QLatin1Char('x'))},
  };
  for (const Case& c : cases) EXPECT_EQ(PageTitleLabel(c.source), c.label) << c.name;

  // Word k occupies characters 4k to 4k+2. The cut passes 80 and ends with the word spanning
  // characters 80 to 82, giving 83 characters followed by a space. A title of exactly 80 is kept
  // whole.
  const QString label = PageTitleLabel(u("<title>") + longTitle + u("</title>"));
  EXPECT_GT(label.size(), 80);
  EXPECT_LT(label.size(), 85);
  EXPECT_TRUE(longTitle.startsWith(label));
  EXPECT_EQ(longTitle.at(label.size()), QLatin1Char(' ')) << "ends at a word boundary";
}

TEST(NavigableAddress, AddsASchemeOnlyWhenNoneIsThere) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"www.pinterest.com/ideas/", "http://www.pinterest.com/ideas/"},
      {"  https://www.bing.com/  ", "https://www.bing.com/"},
      {"HTTP://EXAMPLE.ORG", "HTTP://EXAMPLE.ORG"},
      {"   ", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NavigableAddress(u(c.in)), u(c.out)) << c.in;
}
