/*
 * Checks the HTML report writer against pages built from catalogue grids set up through the shared
 * test helpers. The tests cover several static helpers of HtmlReport one at a time: picture choice
 * from a row's hidden cell, the data table, feed cards, page frames, and the streaming writer and
 * save path. Where a page's markup matters, the tests parse it with parseHtml and check the
 * elements and attributes a browser would see, instead of searching its text. bodyCells and
 * elementsNamed cut output down to body rows or to elements of one name, so assertions can count
 * and compare them. Each test builds its own CatalogueTables, so grid state does not carry between
 * tests.
 */
#include "FilesTestSupport.h"
#include "HtmlPageParser.h"
#include "reports/HtmlReport.h"
#include "core/Texts.h"
#include "table/CellMarkup.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace tessaly;
using tessaly::test::CatalogueTables;
using tessaly::test::HtmlElement;
using tessaly::test::parseHtml;
using tessaly::test::put;
using tessaly::test::RecordingPort;

namespace {

// A Pin ID cell written as link markup; the table is expected to give it target="_blank" and keep
// its href and text.
const QString kPinLink = QStringLiteral("<a href=\"https://www.pinterest.com/pin/77/\">77</a>");

// Keeps page order, so index 0 is the first such element; parseHtml lower-cases names, so name
// must be passed in lower case.
QList<HtmlElement> elementsNamed(const QList<HtmlElement>& all, const QString& name) {
  QList<HtmlElement> out;
  for (const HtmlElement& e : all)
    if (e.name == name) out << e;
  return out;
}

// Fills one pin row with ordinary values.
void pinRow(ResultsTable& g, int row, const QString& title) {
  // Grows the table only when needed: filling rows 1, 2 and 3 in turn leaves four rows, with row 0
  // holding the column titles.
  if (g.rowCount() <= row) g.setRowCount(row + 1);
  // Column 0 is the hidden cell, a <Z>...</Z> run of Key:value| pairs the report reads its picture
  // address from.
  g.setCell(0, row, QStringLiteral("<Z>Image:https://i.example/236x/a.jpg|</Z>"));
  put(g, QStringLiteral("Pin ID"), row, kPinLink);
  put(g, QStringLiteral("Title"), row, title);
  put(g, QStringLiteral("Saves"), row, QStringLiteral("1,234"));
}

// The data cells of every body row, as the page's own text between <td> and </td>.
QList<QStringList> bodyCells(const QString& table) {
  QList<QStringList> rows;
  // Starting at <tbody> keeps the header row's <td> cells out of the result.
  const qsizetype body = table.indexOf(QStringLiteral("<tbody>"));
  // Splitting on <tr> and dropping the first piece leaves one string per body row.
  for (const QString& tr : table.mid(body).split(QStringLiteral("<tr>"), Qt::SkipEmptyParts).mid(1)) {
    QStringList cells;
    // The lazy .*? stops at the first </td>, and DotMatchesEverything lets a cell's text span line
    // breaks.
    static const QRegularExpression td(QStringLiteral("<td>(.*?)</td>"), QRegularExpression::DotMatchesEverythingOption);
    for (auto it = td.globalMatch(tr); it.hasNext();) cells << it.next().captured(1);
    rows << cells;
  }
  return rows;
}

}  // namespace

TEST(HtmlReport, PictureAddressPrefersTheOriginal) {
  const struct {
    const char* hidden;
    const char* picture;
  } cases[] = {
      {"<Z>Image:https://i.example/236x/a.jpg|OriginalImage:https://i.example/originals/a.jpg|</Z>",
       "https://i.example/originals/a.jpg"},
      {"<Z>OriginalImage:https://i.example/o.jpg|Image:https://i.example/s.jpg|</Z>", "https://i.example/o.jpg"},
      {"<Z>Image:https://i.example/s.jpg|Title:x|</Z>", "https://i.example/s.jpg"},
      {"<Z>Image:https://i.example/last.jpg</Z>", "https://i.example/last.jpg"},
      {"<Z>OriginalImage:|Image:https://i.example/s.jpg|</Z>", "https://i.example/s.jpg"},
      {"<Z>UserImage:https://i.example/u.jpg|</Z>", ""},
      {"", ""},
  };
  // Cases: OriginalImage wins in either order, a value may end at </Z> with no trailing |, an
  // empty OriginalImage falls back to Image, and a lone UserImage or an empty cell gives no
  // picture.
  for (const auto& c : cases)
    EXPECT_EQ(HtmlReport::pictureAddress(QString::fromUtf8(c.hidden)), QString::fromUtf8(c.picture)) << c.hidden;
  // The key must match at a pair boundary: the Image: inside UserImage: is not taken, so the
  // second pair's value comes back.
  EXPECT_EQ(HtmlReport::hiddenValue(QStringLiteral("<Z>UserImage:https://u/1.jpg|Image:https://b/2.jpg|</Z>"),
                                    QStringLiteral("Image:")),
            QStringLiteral("https://b/2.jpg"));
}

TEST(HtmlReport, TableHasVisibleColumnsOnlyInHeaderAndRows) {
  CatalogueTables t;
  ResultsTable& g = t.grid(QStringLiteral("PinGrid"));
  pinRow(g, 1, QStringLiteral("Lemon cake"));
  put(g, QStringLiteral("Annotations"), 1, QStringLiteral("cake, lemon"));
  put(g, QStringLiteral("Hashtags"), 1, QStringLiteral("#cake"));
  put(g, QStringLiteral("Comments"), 1, QStringLiteral("hidden value"));
  // Width 0 hides a column; the two EXPECT_FALSE checks below show it leaves both the header and
  // the row.
  const int hiddenCol = GetColIndex(g, QStringLiteral("Comments"));
  g.setColWidth(hiddenCol, 0);
  // Replaces pinRow's hidden cell so the row carries an OriginalImage, which the Image cell must
  // show instead of the 236x picture.
  g.setCell(0, 1, QStringLiteral("<Z>Image:https://i.example/236x/a.jpg|OriginalImage:https://i.example/big.jpg|</Z>"));

  const QString table = HtmlReport::dataTable(g);
  // The header starts with Actions and Image ahead of the data columns, and Title's caption is
  // wrapped in a 400px div.
  EXPECT_TRUE(table.startsWith(QStringLiteral(
      "<table width=\"100%\" id=\"example\" border=\"0\" cellspacing=\"1\" cellpadding=\"5\">\r\n<thead>\r\n<tr> \r\n"
      "<td>Actions</td>\r\n<td>Image</td>\r\n<td>Pin ID</td>\r\n<td><div style=\"width:400px\">Title</div></td>\r\n")));
  EXPECT_TRUE(table.contains(QStringLiteral("<td><div style=\"width:300px\">Hashtags</div></td>")));
  EXPECT_TRUE(table.contains(QStringLiteral("<td><div style=\"width:400px\">Description</div></td>")));
  EXPECT_FALSE(table.contains(QStringLiteral("Comments")));
  EXPECT_FALSE(table.contains(QStringLiteral("hidden value")));
  EXPECT_TRUE(table.endsWith(QStringLiteral("</tbody>\r\n</table>\r\n")));

  int visible = 0;
  // Counts the visible columns from 1. Each body row must have one more cell than this count, the
  // extra one being the Actions cell at index 0.
  for (int c = 1; c < g.colCount(); ++c) visible += g.colWidth(c) > 0;
  const QList<QStringList> rows = bodyCells(table);
  ASSERT_EQ(rows.size(), 1);
  ASSERT_EQ(rows[0].size(), visible + 1);
  EXPECT_EQ(rows[0][0], QStringLiteral("<a class=\"remove_row\" href=\"javascript:void(0)\">Remove</a>"));
  EXPECT_EQ(rows[0][1], QStringLiteral("<div class=\"img-wrapper\"><div class=\"img-container\"><img class=\"img-pic\" "
                                       "src=\"https://i.example/big.jpg\" /></div></div>"));
  // The stored link gains target="_blank" ahead of its href.
  EXPECT_EQ(rows[0][2], QStringLiteral("<a target=\"_blank\" href=\"https://www.pinterest.com/pin/77/\">77</a>"));
  EXPECT_EQ(rows[0][3], QStringLiteral("Lemon cake"));
  // The Annotations value goes into a fixed-size textarea and not into bare cell text.
  EXPECT_TRUE(table.contains(
      QStringLiteral("<td><textarea style=\"width:400px; height:50px\">cake, lemon</textarea></td>")));
}

TEST(HtmlReport, ProgramLinksOpenInNewWindowsAndOtherTargetsAreDropped) {
  const struct {
    const char* cell;
    const char* html;
  } cases[] = {
      {"<a href=\"https://example.com/a?x=1&amp;y=2\">Site</a>",
       "<a target=\"_blank\" href=\"https://example.com/a?x=1&amp;y=2\">Site</a>"},
      {"<a href=\"http://example.com/\">A &amp; B</a>", "<a target=\"_blank\" href=\"http://example.com/\">A &amp; B</a>"},
      {"<a href=\"javascript:alert(1)\">click</a>", "click"},
      {"<a href=\"file:///etc/passwd\">f</a>", "f"},
      {"<font color=\"#ff0000\">red</font>", "<font color=\"#ff0000\">red</font>"},
      {"plain <b>bold</b>", "plain &lt;b&gt;bold&lt;/b&gt;"},
  };
  CatalogueTables t;
  ResultsTable& g = t.grid(QStringLiteral("PinGrid"));
  const int linkCol = GetColIndex(g, QStringLiteral("Link"));
  // Marks the Link column as markup so its cells go through the link and tag rules in the cases.
  g.setColMarkup(linkCol, true);
  int row = 1;
  for (const auto& c : cases) {
    // Row numbers start at 1 because row 0 holds titles; pinRow grows the table one case at a
    // time.
    pinRow(g, row, QStringLiteral("t"));
    g.setCell(linkCol, row++, QString::fromUtf8(c.cell));
  }
  const QList<QStringList> rows = bodyCells(HtmlReport::dataTable(g));
  int shownLinkCol = 0;
  // Counts visible columns up to and including Link. Since index 0 of each row is the Actions
  // cell, that count is Link's cell index: if columns 1 to 3 are visible and Link is column 3, its
  // cell is rows[i][3].
  for (int c = 1; c <= linkCol; ++c) shownLinkCol += g.colWidth(c) > 0;
  ASSERT_EQ(rows.size(), int(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(rows[int(i)][shownLinkCol], QString::fromUtf8(cases[i].html)) << cases[i].cell;
}

TEST(HtmlReport, HostileCellsStayText) {
  // Ten thousand characters, to show that a long value reaches the page in full.
  const QString longText = QString(10000, u'x');
  // Each text tries to open or close markup, add an event attribute or a script, or look like a
  // template placeholder; the last two show that emoji and right-to-left text pass unchanged.
  const QStringList hostile = {
      QStringLiteral("<script>alert(1)</script>"),
      QStringLiteral("\"><img src=x onerror=alert(1)>"),
      QStringLiteral("'><svg onload=alert(1)>"),
      QStringLiteral("<a href=\"javascript:alert(1)\" onclick=\"alert(2)\">x</a>"),
      QStringLiteral("</textarea><script>alert(3)</script>"),
      QStringLiteral("%PRODUCT_DATA% %%DATATABLE%% %%PAGETITLE%%"),
      longText,
      QStringLiteral("Cake 🎂 party 👩‍👩‍👧"),
      QStringLiteral("كعكة الليمون \u202Egnp.exe"),
  };
  for (const char* gridName : {"PinGrid", "BoardGrid", "UserGrid"}) {
    CatalogueTables t;
    ResultsTable& g = t.grid(QString::fromLatin1(gridName));
    // One row per text. Every column from 1 on gets the same text, so each column's own rendering
    // (link, textarea, plain) sees it.
    g.setRowCount(hostile.size() + 1);
    for (int r = 1; r <= hostile.size(); ++r) {
      const QString& text = hostile[r - 1];
      // The hidden cell also carries a javascript: picture and a UserImage value with a quote in
      // it, so image attributes are tested too.
      g.setCell(0, r, QStringLiteral("<Z>Image:javascript:alert(1)|UserImage:\" onerror=\"alert(1)|</Z>"));
      for (int c = 1; c < g.colCount(); ++c) g.setCell(c, r, text);
    }
    for (ReportKind kind : {ReportKind::Table, ReportKind::Feed}) {
      const QString page = HtmlReport::page(g, kind);
      ASSERT_FALSE(page.isEmpty());
      // A parsed count is needed here: an escaped &lt;script&gt; would fool a text search, while
      // parseHtml counts only real tags.
      const QList<HtmlElement> elements = parseHtml(page);
      // The one script is the template's own; no cell made an element with an event attribute,
      // a script, an svg or a link that is not a web address.
      EXPECT_EQ(elementsNamed(elements, QStringLiteral("script")).size(), 1) << gridName;
      EXPECT_TRUE(elementsNamed(elements, QStringLiteral("svg")).isEmpty()) << gridName;
      for (const HtmlElement& e : elements) {
        for (auto it = e.attributes.cbegin(); it != e.attributes.cend(); ++it)
          EXPECT_FALSE(it.key().startsWith(QStringLiteral("on"))) << gridName << " " << e.name.toStdString();
        if (e.name == u"img") {
          const QString src = e.attributes.value(QStringLiteral("src"));
          // An img may have an empty src or an http one; the javascript: picture from the hidden
          // cell must not reach it.
          EXPECT_TRUE(src.isEmpty() || src.startsWith(QStringLiteral("http"))) << src.toStdString();
        }
        // The page's own Remove link uses javascript:void(0), so it is exempt from the https rule.
        if (e.name == u"a" && e.attributes.value(QStringLiteral("class")) != u"remove_row") {
          const QString href = e.attributes.value(QStringLiteral("href"));
          EXPECT_TRUE(href.isEmpty() || href.startsWith(QStringLiteral("https://"))) << href.toStdString();
        }
        // parseHtml keeps a textarea's contents raw up to the next </textarea, so a '<' here would
        // mean cell text went in unescaped.
        if (e.name == u"textarea") EXPECT_FALSE(e.rawText.contains(u'<'));
      }
      // The texts arrive whole: the long description, the emoji and the right-to-left text.
      EXPECT_TRUE(page.contains(longText));
      EXPECT_TRUE(page.contains(QStringLiteral("Cake 🎂 party 👩‍👩‍👧")));
      EXPECT_TRUE(page.contains(QStringLiteral("كعكة الليمون \u202Egnp.exe")));
      // The script text reaches the page escaped and is not dropped.
      EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")));
    }
  }
}

TEST(HtmlReport, FeedCardsCarryTheirSortClasses) {
  const struct {
    const char* grid;
    // Span classes each grid's cards must carry; each must also appear as a data-sort value on
    // that grid's page.
    QList<const char*> classes;
    const char* message;
    const char* link;
  } cases[] = {
      {"PinGrid", {"saves", "shares", "repins", "comments", "reactions", "followers", "removes"}, "Title",
       "https://www.pinterest.com/pin/77/"},
      {"BoardGrid", {"pin_count", "board_followers", "owner_followers"}, "Board Name",
       "https://www.pinterest.com/anna/cakes/"},
      {"UserGrid",
       {"board_count", "pin_count", "board_followers", "video_pin_count", "interest_count", "profile_views"},
       "About", "https://www.pinterest.com/anna/"},
  };
  for (const auto& c : cases) {
    CatalogueTables t;
    ResultsTable& g = t.grid(QString::fromLatin1(c.grid));
    // All three picture keys are given at once, so one setup serves every grid.
    g.setCell(0, 1,
              QStringLiteral("<Z>UserImage:https://i.example/owner.jpg|Image:https://i.example/pic.jpg|"
                             "OriginalImage:https://i.example/orig.jpg|</Z>"));
    for (const char* title : {"Pin ID", "Board Link", "User ID"})
      if (GetColIndex(g, QLatin1String(title)) > 0)
        put(g, QLatin1String(title), 1, QStringLiteral("<a href=\"%1\">link</a>").arg(QLatin1String(c.link)));
    put(g, QLatin1String(c.message), 1, QStringLiteral("Lemon & lime"));
    for (const char* title : {"Pinner Username", "Owner Username", "Username"})
      if (GetColIndex(g, QLatin1String(title)) > 0) put(g, QLatin1String(title), 1, QStringLiteral("anna"));
    for (const char* title : {"Shares", "Followers", "Pin Count", "Is Video", "Domain Verified"})
      if (GetColIndex(g, QLatin1String(title)) > 0)
        put(g, QLatin1String(title), 1, QLatin1String(title).startsWith(u'I') || QLatin1String(title).startsWith(u'D')
                                             ? QStringLiteral("YES")
                                             : QStringLiteral("12,345"));

    const QString page = HtmlReport::feedPage(g);
    const QString cards = HtmlReport::feedCards(g);
    ASSERT_TRUE(page.contains(cards));
    EXPECT_TRUE(cards.startsWith(QStringLiteral("<div class=\"element-item fb-post\">\r\n<div class=\"post-top\">\r\n")));
    // The & in the message arrives escaped as &amp;.
    EXPECT_TRUE(cards.contains(QStringLiteral("<div class=\"post-message\">Lemon &amp; lime</div>")));
    EXPECT_TRUE(cards.contains(QStringLiteral("<a href=\"%1\" target=\"_blank\"><img src=\"").arg(QLatin1String(c.link))));
    // The owner name links to a profile address under the default site, built from the username
    // anna.
    EXPECT_TRUE(cards.contains(QStringLiteral("<div class=\"post-pagename\"><a href=\"https://www.pinterest.com/anna/\"")));
    for (const char* cls : c.classes) {
      EXPECT_TRUE(cards.contains(QStringLiteral("<span class=\"%1\">").arg(QLatin1String(cls)))) << c.grid << cls;
      // The page's sort button reads the same class.
      EXPECT_TRUE(page.contains(QStringLiteral("data-sort=\"%1\"").arg(QLatin1String(cls)))) << c.grid << cls;
    }
    // An empty data-sort is the button that puts the cards back in their first order.
    EXPECT_TRUE(page.contains(QStringLiteral("data-sort=\"\"")));  // the original order
    // The product placeholder must be filled, while %HIGHLIGHT_TERM% must be left in the page
    // unfilled.
    EXPECT_FALSE(page.contains(QStringLiteral("%PRODUCT_DATA%")));
    EXPECT_TRUE(page.contains(QStringLiteral("%HIGHLIGHT_TERM%")));
  }

  CatalogueTables t;
  ResultsTable& pins = t.grid(QStringLiteral("PinGrid"));
  pinRow(pins, 1, QStringLiteral("x"));
  // Replaces the hidden cell so the pin card must choose OriginalImage over Image.
  pins.setCell(0, 1, QStringLiteral("<Z>Image:https://i.example/s.jpg|OriginalImage:https://i.example/o.jpg|</Z>"));
  put(pins, QStringLiteral("Is Promoted"), 1, QStringLiteral("YES"));
  const QString pinCards = HtmlReport::feedCards(pins);
  EXPECT_TRUE(pinCards.contains(QStringLiteral("<img src=\"https://i.example/o.jpg\" />")));
  // Is Promoted set to YES gives the advertisement badge; with no Is Video value there is no video
  // badge.
  EXPECT_TRUE(pinCards.contains(QStringLiteral("<div class=\"icon-box\">✔ Advertisment</div>")));
  EXPECT_FALSE(pinCards.contains(QStringLiteral("✔ Video")));

  ResultsTable& people = t.grid(QStringLiteral("UserGrid"));
  people.setCell(0, 1, QStringLiteral("<Z>Image:https://i.example/p.jpg|</Z>"));
  put(people, QStringLiteral("Followers"), 1, QStringLiteral("987"));
  // For people, the Followers column's value shows under the board_followers class with the label
  // Board Followers.
  EXPECT_TRUE(HtmlReport::feedCards(people).contains(
      QStringLiteral("<span class=\"board_followers\">987</span><br>\r\n    <span style=\"font-size:11px; margin-top:2px;\">"
                     "Board Followers</span></div>")));
  // KeywordGrid has no feed: hasFeed says so, and feedPage gives an empty string.
  EXPECT_FALSE(HtmlReport::hasFeed(QStringLiteral("KeywordGrid")));
  EXPECT_TRUE(HtmlReport::feedPage(t.grid(QStringLiteral("KeywordGrid"))).isEmpty());
}

// A feed's sort button and the card figure it sorts carry the same name: the button's caption,
// the figure's label under it, and the table column the figure comes from.
TEST(HtmlReport, EachFeedButtonSortsTheFigureItNames) {
  const struct {
    const char* grid;
    const char* title;  // the page's <title>
  } feeds[] = {{"PinGrid", "Pins"}, {"BoardGrid", "Boards"}, {"UserGrid", "People"}};
  for (const auto& f : feeds) {
    SCOPED_TRACE(f.grid);
    CatalogueTables t;
    ResultsTable& g = t.grid(QString::fromLatin1(f.grid));
    g.setCell(0, 1, QStringLiteral("<Z>Image:https://i.example/pic.jpg|</Z>"));
    // Every number column gets its own figure, so a box showing another column's value shows.
    QHash<QString, QString> figureOf;
    for (int c = 1; c < g.colCount(); ++c) {
      if (g.colTag(c) != TagNumber) continue;
      const QString figure = QString::number(1000 + c);
      g.setCell(c, 1, figure);
      figureOf.insert(g.cell(c, 0), figure);
    }
    const QString page = HtmlReport::feedPage(g);
    EXPECT_TRUE(page.contains(QStringLiteral("<title>%1</title>").arg(QLatin1String(f.title))));
    // button captures the sort class and caption; box captures class, figure and label, and allows
    // whitespace after the <br>.
    static const QRegularExpression button(QStringLiteral("<button type=\"button\" data-sort=\"(\\w+)\">([^<]+)</button>"));
    static const QRegularExpression box(
        QStringLiteral("<span class=\"(\\w+)\">([^<]*)</span><br>\\s*<span style=\"[^\"]*\">([^<]+)</span>"));
    QHash<QString, QPair<QString, QString>> boxes;  // class -> (figure, label)
    for (auto it = box.globalMatch(page); it.hasNext();) {
      const auto m = it.next();
      // Keyed by class, so a later box of the same class replaces an earlier one; with one row
      // there is one card.
      boxes.insert(m.captured(1), {m.captured(2), m.captured(3)});
    }
    int buttons = 0;
    for (auto it = button.globalMatch(page); it.hasNext();) {
      const auto m = it.next();
      const QString cls = m.captured(1), caption = m.captured(2);
      SCOPED_TRACE(caption.toStdString());
      ++buttons;
      ASSERT_TRUE(boxes.contains(cls)) << "a card figure for every button";
      const auto [figure, label] = boxes.value(cls);
      // "Pinner Followers" sorts the box labelled "Followers", "Board Followers" of people the
      // "Followers" column: the caption names the figure, the label may be shorter.
      EXPECT_TRUE(caption.endsWith(label) || label.endsWith(caption)) << label.toStdString();
      QString column;
      // Takes the first of caption, "Total " plus caption, label and Followers that names a number
      // column; if none does, column stays empty and the figure must be empty.
      for (const QString& name : {caption, QStringLiteral("Total ") + caption, label, QStringLiteral("Followers")})
        if (column.isEmpty() && figureOf.contains(name)) column = name;
      EXPECT_EQ(figure, figureOf.value(column)) << column.toStdString();
    }
    // At least three buttons are required, so a page with no buttons cannot pass through an empty
    // loop.
    EXPECT_GE(buttons, 3);
  }
}

TEST(HtmlReport, ProfileLinksUseTheConfiguredSite) {
  CatalogueTables t;
  ResultsTable& pins = t.grid(QStringLiteral("PinGrid"));
  pinRow(pins, 1, QStringLiteral("x"));
  put(pins, QStringLiteral("Pinner Username"), 1, QStringLiteral("anna b"));
  const struct {
    QString root;
    QString profile;
  } cases[] = {
      {QString(), QStringLiteral("https://www.pinterest.com/anna%20b/")},
      {QStringLiteral("http://127.0.0.1:8123/"), QStringLiteral("http://127.0.0.1:8123/anna%20b/")},
      {QStringLiteral("https://pin.example"), QStringLiteral("https://pin.example/anna%20b/")},
      {QStringLiteral("javascript:alert(1)"), QStringLiteral("https://www.pinterest.com/anna%20b/")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root.toStdString());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The first ReportOptions field is the site root that profile links are built under.
    ASSERT_TRUE(HtmlReport::write(pins, ReportKind::Feed, &buffer, ReportOptions{c.root}));
    const QString page = QString::fromUtf8(buffer.data());
    EXPECT_TRUE(page.contains(QStringLiteral("<div class=\"post-pagename\"><a href=\"") + c.profile + u'"'))
        << page.mid(page.indexOf(QStringLiteral("post-pagename")), 160).toStdString();
  }
}

TEST(HtmlReport, OnlyShownLeavesOutFilteredRows) {
  CatalogueTables t;
  ResultsTable& pins = t.grid(QStringLiteral("PinGrid"));
  for (int r = 1; r <= 3; ++r) pinRow(pins, r, QStringLiteral("title%1").arg(r));
  // Row 2 is filtered out. The second ReportOptions field asks for such rows to be left out of
  // both the table and the feed.
  pins.setRowHidden(2, true);
  for (const bool only : {false, true}) {
    const ReportOptions options{QString(), only};
    // Three body rows when the flag is off, two when it is on.
    EXPECT_EQ(bodyCells(HtmlReport::dataTable(pins, options)).size(), only ? 2 : 3);
    EXPECT_EQ(HtmlReport::feedCards(pins, options).contains(QStringLiteral("title2")), !only);
  }
}

// The table page's own sort reads a date cell's <time datetime>, so the dates sort by their value;
// "Owner Url" and "Website" are links there as in the grid.
TEST(HtmlReport, DatesCarryTheirValueAndLinkColumnsAreLinks) {
  CatalogueTables t;
  ResultsTable& boards = t.grid(QStringLiteral("BoardGrid"));
  // The third value is the not-given placeholder text, which must produce no <time> element.
  const QStringList modified = {QStringLiteral("Fri, 02 Feb 2024 10:00:00"), QStringLiteral("Fri, 05 Dec 2014 09:30:00"),
                                notGivenText};
  boards.setRowCount(4);
  for (int r = 1; r <= 3; ++r) {
    put(boards, QStringLiteral("Board ID"), r, markupLink(QStringLiteral("https://p.example/b/%1/").arg(r), QString::number(r)));
    put(boards, QStringLiteral("Last Modified"), r, modified[r - 1]);
    put(boards, QStringLiteral("Owner Url"), r,
        markupLink(QStringLiteral("http://shop.example/o'brien?a=1&b=2"), QStringLiteral("http://shop.example/o'brien?a=1&b=2")));
  }
  const QString table = HtmlReport::dataTable(boards);
  const QList<HtmlElement> elements = parseHtml(table);
  const QList<HtmlElement> times = elementsNamed(elements, QStringLiteral("time"));
  ASSERT_EQ(times.size(), 2) << "a placeholder has no date to carry";
  EXPECT_EQ(times[0].attributes.value(QStringLiteral("datetime")), QStringLiteral("2024-02-02T10:00:00"));
  EXPECT_EQ(times[1].attributes.value(QStringLiteral("datetime")), QStringLiteral("2014-12-05T09:30:00"));
  // The datetime values are ISO-style, so string comparison orders them by date: 2014-12-05 sorts
  // before 2024-02-02.
  EXPECT_LT(times[1].attributes.value(QStringLiteral("datetime")), times[0].attributes.value(QStringLiteral("datetime")));
  EXPECT_TRUE(table.contains(QStringLiteral(">Fri, 02 Feb 2024 10:00:00</time></td>")));

  int ownerLinks = 0;
  for (const HtmlElement& a : elementsNamed(elements, QStringLiteral("a")))
    if (a.attributes.value(QStringLiteral("href")) == QStringLiteral("http://shop.example/o&#39;brien?a=1&amp;b=2")) ++ownerLinks;
  EXPECT_EQ(ownerLinks, 3);
  // The link cells render as anchors and not as escaped text.
  EXPECT_FALSE(table.contains(QStringLiteral("&lt;a href"))) << "no escaped markup";

  // The page's script sorts by the attribute.
  EXPECT_TRUE(HtmlReport::tablePageFrame().contains(QStringLiteral("time[datetime]")));
}

TEST(HtmlReport, PagesAreSelfContained) {
  CatalogueTables t;
  ResultsTable& g = t.grid(QStringLiteral("PinGrid"));
  pinRow(g, 1, QStringLiteral("Lemon"));
  for (ReportKind kind : {ReportKind::Table, ReportKind::Feed}) {
    const QString page = HtmlReport::page(g, kind);
    const QList<HtmlElement> elements = parseHtml(page);
    // There are no <link> elements, so the page fetches no stylesheet from elsewhere.
    EXPECT_TRUE(elementsNamed(elements, QStringLiteral("link")).isEmpty());
    for (const HtmlElement& s : elementsNamed(elements, QStringLiteral("script"))) {
      // Each script carries its code inline: no src and a non-blank body.
      EXPECT_FALSE(s.attributes.contains(QStringLiteral("src")));
      EXPECT_FALSE(s.rawText.trimmed().isEmpty());
    }
    // No %% template marker is left unfilled.
    EXPECT_FALSE(page.contains(QStringLiteral("%%")));
    // The two counts match only if every \n is part of a \r\n.
    EXPECT_EQ(page.count(u'\n'), page.count(QStringLiteral("\r\n")));
  }
  EXPECT_TRUE(HtmlReport::tablePage(g).contains(QStringLiteral("<title>Report</title>")));
  EXPECT_TRUE(HtmlReport::feedPage(g).contains(QStringLiteral("<title>Pins</title>")));
}

TEST(HtmlReport, SaveRefusesEmptyTablesAndReportsFailedWrites) {
  CatalogueTables t;
  RecordingPort port;
  ResultsTable& g = t.fresh(QStringLiteral("BoardGrid"));
  const QString target = t.data.path() + QStringLiteral("report.html");
  // An empty table is refused with a single warning through the port, and no file is created.
  EXPECT_FALSE(HtmlReport::save(g, ReportKind::Table, target, port));
  EXPECT_EQ(port.warnings, QStringList{QStringLiteral("The data table is empty")});
  EXPECT_FALSE(QFileInfo::exists(target));

  put(g, QStringLiteral("Board Name"), 1, QStringLiteral("Cakes"));  // one filled row is not empty
  for (ReportKind kind : {ReportKind::Table, ReportKind::Feed}) {
    EXPECT_TRUE(HtmlReport::save(g, kind, target, port));
    const QByteArray bytes = test::readAll(target);
    // Saved files begin with the UTF-8 byte order mark, then the doctype line ending in CRLF.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<!DOCTYPE html>\r\n"));
    EXPECT_TRUE(bytes.contains("Cakes"));
  }

  const QString unwritable = t.data.path() + QStringLiteral("no-such-folder/deeper/report.html");
  // A path under folders that do not exist fails with one reported error and leaves no file.
  EXPECT_FALSE(HtmlReport::save(g, ReportKind::Table, unwritable, port));
  EXPECT_EQ(port.errors.size(), 1);
  EXPECT_FALSE(QFileInfo::exists(unwritable));

  test::FailDevice full(100);
  // write must return false when the device given to it does not take the page.
  EXPECT_FALSE(HtmlReport::write(g, ReportKind::Table, &full));
}

namespace {

// A page written to a device comes in pieces; put together they are the page made whole, byte for
// byte, for a table far larger than one piece and for every page kind.
TEST(HtmlReport, StreamedPagesEqualThePagesMadeWhole) {
  CatalogueTables t;
  ResultsTable& g = t.grid(QStringLiteral("PinGrid"));
  // 1500 rows of non-ASCII text with & and <b> to escape make the page far larger than one piece.
  for (int r = 1; r <= 1500; ++r) pinRow(g, r, QStringLiteral("Lemon tart № %1 — ünïcode & <b>").arg(r));
  for (ReportKind kind : {ReportKind::Table, ReportKind::Feed}) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(HtmlReport::write(g, kind, &out));
    // The written copy has the byte order mark in front, so the expected bytes are the mark plus
    // page() in UTF-8.
    const QByteArray whole = QByteArray("\xEF\xBB\xBF") + HtmlReport::page(g, kind).toUtf8();
    // Twice 1 << 19 is 1,048,576 bytes; the page must be larger, so the output spans several
    // pieces.
    EXPECT_GT(whole.size(), 2 * (1 << 19)) << "the table must span several pieces";
    // Byte equality also shows that no multi-byte character was split or lost where pieces join.
    EXPECT_TRUE(out.data() == whole) << (kind == ReportKind::Table ? "table" : "feed");
  }
}

}  // namespace
