/*
 * Exercises the row-level grid commands on small ResultsTable instances built by fill: deleting
 * chosen rows, removing duplicates, copying cell and column text, ticking check boxes, building
 * search addresses, and adapting popup menus to the table they open on. Each test fills a table
 * and picks rows by tick, by highlighted cell or by visibility. Highlighted cells are QPoints with
 * x as the column and y as the row. It then calls one command and checks the table, the returned
 * text and what the RecordingPort collected: warnings, status panel texts, progress and
 * event-processing calls. Tables are reused within a test, and each fill starts the table over
 * from its title row.
 */
#include "table/GridClipboard.h"
#include "table/GridPopups.h"
#include "table/RowDuplicates.h"
#include "table/RowOperations.h"
#include "table/WebSearches.h"

#include "core/RunState.h"
#include "core/Texts.h"
#include "table/FilterEngine.h"
#include "table/ResultsTable.h"

#include "RecordingPort.h"

#include "FilterTestSupport.h"

#include <gtest/gtest.h>
#include <QUrl>

using namespace tessaly;
using tessaly::test::RecordingPort;

namespace {

// A table named `name` with the titles given and one row per list (columns 1..).
void fill(ResultsTable& t, const QStringList& titles, const QList<QStringList>& rows) {
  // Titles go in columns 1 onward and column 0 gets no text, so two titles make three columns. The
  // single starting row is the title row, and resetting to it drops whatever an earlier fill left,
  // which the refills below rely on.
  t.reset(int(titles.size()) + 1, 1);
  for (int c = 0; c < titles.size(); ++c) t.setCell(c + 1, 0, titles[c]);
  for (const QStringList& r : rows) {
    // addRow returns the new row's index, 1 for the first data row; the tests use these indexes
    // with setChecked and in QPoints.
    const int row = t.addRow();
    // Every data row gets a check box left unticked; tests tick rows afterwards with setChecked.
    t.addCheckBox(row);
    for (int c = 0; c < r.size(); ++c) t.setCell(c + 1, row, r[c]);
  }
}

QStringList column(const ResultsTable& t, int col) {
  QStringList out;
  // Starts at 1 to skip the title row and includes hidden rows, so the filtered-delete checks see
  // every remaining row in table order.
  for (int r = 1; r < t.rowCount(); ++r) out << t.cell(col, r);
  return out;
}

// Counts how often the delete command asks for the whole table to be rebuilt. The callback keeps
// the column count and leaves two rows: the title row and one more.
struct Rebuilds {
  int count = 0;
  RebuildGrid fn() {
    // The lambda captures this, so the Rebuilds object must outlive every callback it hands out;
    // here it lives for the whole test body.
    return [this](ResultsTable& g) {
      ++count;
      g.reset(g.colCount(), 2);
    };
  }
};

// Puts Keyword in column 1 and Monthly Searches in column 2, the column the filter below tests
// against.
const QStringList kKeywordTitles = {QStringLiteral("Keyword"), QStringLiteral("Monthly Searches")};

}  // namespace

TEST(RowOps, DeleteChosenRows) {
  ResultsTable t(QStringLiteral("KeywordGrid"));
  RecordingPort port;
  Rebuilds rebuilt;

  // The only row, unticked: warned and kept; ticked: the table is rebuilt empty.
  fill(t, kKeywordTitles, {{QStringLiteral("shoes"), QStringLiteral("10")}});
  // With the only data row unticked, SELECTED finds nothing: the call returns 0, warns once and
  // leaves both rows (title plus data) in place.
  EXPECT_EQ(DeleteGridRows(t, QStringLiteral("Keyword"), QStringLiteral("SELECTED"), {}, port, rebuilt.fn()), 0);
  EXPECT_EQ(port.warnings, QStringList{QStringLiteral("No rows are selected. You must select the checkbox for at least one row.")});
  EXPECT_EQ(t.rowCount(), 2);
  t.setChecked(1, true);
  // Once ticked, deleting the only row takes every data row, so the table goes through the rebuild
  // callback, making its count 1.
  EXPECT_EQ(DeleteGridRows(t, QStringLiteral("Keyword"), QStringLiteral("SELECTED"), {}, port, rebuilt.fn()), 1);
  EXPECT_EQ(rebuilt.count, 1);

  // UNSELECTED with every row ticked: nothing, silently.
  fill(t, kKeywordTitles, {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}});
  t.setChecked(1, true);
  t.setChecked(2, true);
  // Cleared so that only warnings raised from here on are seen, which puts the HIGHLIGHTED warning
  // at index 0.
  port.warnings.clear();
  // UNSELECTED picks the unticked rows. With both ticked there are none, and unlike SELECTED this
  // gives no warning.
  EXPECT_EQ(DeleteGridRows(t, {}, QStringLiteral("UNSELECTED"), {}, port, rebuilt.fn()), 0);
  EXPECT_TRUE(port.warnings.isEmpty());
  EXPECT_EQ(t.rowCount(), 3);

  // HIGHLIGHTED: rows with a highlighted cell; none highlighted warns.
  EXPECT_EQ(DeleteGridRows(t, {}, QStringLiteral("HIGHLIGHTED"), {}, port, rebuilt.fn()), 0);
  // No cells were passed, so HIGHLIGHTED finds no row, returns 0 and warns.
  EXPECT_EQ(port.warnings.value(0), QStringLiteral("No rows are highlighted. You must highlight at least one cell in a row."));
  // QPoint(2, 2) is column 2 of row 2, so b goes and a stays. Ticks play no part in HIGHLIGHTED,
  // since both rows are still ticked here.
  EXPECT_EQ(DeleteGridRows(t, {}, QStringLiteral("HIGHLIGHTED"), {QPoint(2, 2)}, port, rebuilt.fn()), 1);
  EXPECT_EQ(column(t, 1), QStringList{QStringLiteral("a")});

  // Filtered: only ticked rows that are shown go, and the filter comes back.
  fill(t, kKeywordTitles,
       {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("200")},
        {QStringLiteral("c"), QStringLiteral("300")}, {QStringLiteral("d"), QStringLiteral("4")}});
  FilterEngine& f = FilterEngine::of(t);
  // Shows only rows whose Monthly Searches exceed 100: b (200) and c (300). Rows a (1) and d (4)
  // are hidden.
  f.append(filterItem(2, QStringLiteral(">100"), FilterOperation::None));
  f.apply();
  t.setChecked(1, true);  // hidden: stays
  t.setChecked(2, true);
  // Taken before the two filtered deletions, to show that neither of them went through the
  // rebuild.
  const int before = rebuilt.count;
  // Rows 1 (a, hidden) and 2 (b, shown) are ticked, but only b is deleted, leaving a, c, d. The
  // filter is then applied again, so c alone is shown.
  EXPECT_EQ(DeleteGridRows(t, {}, QStringLiteral("SELECTED"), {}, port, rebuilt.fn()), 1);
  EXPECT_EQ(column(t, 1), (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));
  EXPECT_TRUE(t.isRowHidden(1));
  EXPECT_FALSE(t.isRowHidden(2));
  EXPECT_TRUE(t.isRowHidden(3));
  // Every shown row chosen while filtered: deleted one by one, not rebuilt.
  EXPECT_EQ(DeleteGridRows(t, {}, QStringLiteral("ALL"), {}, port, rebuilt.fn()), 1);
  // ALL took only the shown row c while a and d stayed behind hidden, so c was removed by itself
  // and the rebuild count did not move.
  EXPECT_EQ(rebuilt.count, before);
  EXPECT_EQ(column(t, 1), (QStringList{QStringLiteral("a"), QStringLiteral("d")}));
}

TEST(RowOps, RemoveDuplicatesKeepsCaseAndEndsSortedDescending) {
  ResultsTable t(QStringLiteral("KeywordGrid"));
  // Seven rows: boots three times, two links with different targets but the same shown text hat,
  // and shoes in two cases. Duplicates are judged by shown text and by case, so two boots and one
  // hat go (3 removed). Both spellings of shoes stay, leaving 4 data rows plus the title row.
  QList<QStringList> rows = {{QStringLiteral("shoes")},
                             {QStringLiteral("boots")},
                             {QStringLiteral("Shoes")},
                             {QStringLiteral("<a href=\"https://x.test/1\">hat</a>")},
                             {QStringLiteral("boots")},
                             {QStringLiteral("<a href=\"https://x.test/2\">hat</a>")},
                             {QStringLiteral("boots")}};
  fill(t, kKeywordTitles, rows);
  RecordingPort port;
  RunState run;
  EXPECT_EQ(RemoveGridDuplicates(t, 1, port, run), 3);
  ASSERT_EQ(t.rowCount(), 5);
  QStringList visible;
  // visibleText reads a cell without its markup, so each hat link reads as hat.
  for (int r = 1; r < t.rowCount(); ++r) visible << t.visibleText(1, r);
  // The table ends sorted on one column, descending. The two shoes spellings come first, in an
  // order not checked here, then hat, then boots.
  EXPECT_EQ(visible.mid(2), (QStringList{QStringLiteral("hat"), QStringLiteral("boots")}));
  EXPECT_TRUE(visible.contains(QStringLiteral("shoes")) && visible.contains(QStringLiteral("Shoes")));
  // Status panel 2 reports how many rows were removed.
  EXPECT_EQ(port.statusText[2], QStringLiteral("3 duplicates removed"));
  // The command reports progress while it works and ends on the pair (-1, 0). It also processes
  // events at least once.
  EXPECT_EQ(port.progressCalls.last(), qMakePair(-1, 0));
  EXPECT_GT(port.processEventsCalls, 0);
  ASSERT_EQ(t.sortColumns().size(), 1);
  EXPECT_FALSE(t.sortColumns().first().ascending);

  // Stopped before marking: nothing is removed.
  fill(t, kKeywordTitles, rows);
  // The refill restores all seven rows. With myabort set before the call, it returns 0 and the row
  // count stays 8, title row included.
  run.myabort = 1;
  EXPECT_EQ(RemoveGridDuplicates(t, 1, port, run), 0);
  EXPECT_EQ(t.rowCount(), 8);
}

TEST(RowOps, CopiedCellTextGivesTheColourCodeOfTheColourColumnOnly) {
  ResultsTable t(QStringLiteral("PinGrid"));
  // Markup that shows the word COLOR, followed by the colour code. The Dominant Color column
  // reduces such a cell to the code alone; any other column gives the text the cell shows.
  const QString color = QStringLiteral("<FONT color=\"#ffffff\" bgcolor=\"#6fd6f0\"> COLOR </FONT> #6fd6f0");
  fill(t, {QStringLiteral("Title"), QStringLiteral("Dominant Color")},
       {{color, color},
        {QStringLiteral("<a href=\"https://x.test/#top\">top</a>"), notGivenText},
        {QStringLiteral("# one"), QStringLiteral("#123456")}});
  // Each case is a column, a row and the expected text; column 1 is Title, column 2 is Dominant
  // Color.
  struct Case {
    int col, row;
    QString expected;
  } cases[] = {
      {2, 1, QStringLiteral("#6fd6f0")},
      {2, 2, notGivenText},                 // no colour was given: the placeholder as shown
      {2, 3, QStringLiteral("#123456")},    // plain text is already what the user sees
      {1, 1, QStringLiteral("COLOR  #6fd6f0")},  // in another column no code: the text as the cell shows it
      {1, 2, QStringLiteral("top")},
      {1, 3, QStringLiteral("# one")},
  };
  // For row 1 of Title, the shown text is ' COLOR ' followed by ' #6fd6f0'. Trimming only the ends
  // keeps the double space inside. For the link, the fragment in its target never reaches the
  // copy, only the shown word top.
  for (const Case& c : cases) EXPECT_EQ(CopiedCellText(t, c.col, c.row), c.expected) << c.col << "," << c.row;
}

TEST(RowOps, CopyTextsShowWhatTheUserSees) {
  ResultsTable t(QStringLiteral("PinGrid"));
  // Columns are Pin ID (links), Title, Dominant Color and Hashtags. Row 2 has no title or colour
  // and row 3 no colour, to show how empty cells are handled.
  const QString color = QStringLiteral("<FONT color=\"#000000\" bgcolor=\"#ffcc00\"> COLOR </FONT> #ffcc00");
  fill(t, {QStringLiteral("Pin ID"), QStringLiteral("Title"), QStringLiteral("Dominant Color"), QStringLiteral("Hashtags")},
       {{QStringLiteral("<a href=\"https://x.test/pin/11/\">11</a>"), QStringLiteral(" Red shoes "), color,
         QStringLiteral("a, b")},
        {QStringLiteral("<a href=\"https://x.test/pin/22/\">22</a>"), QString(), QString(), QStringLiteral("c,d , a")},
        {QStringLiteral("<a href=\"https://x.test/pin/33/\">33</a>"), QStringLiteral("Hat"), QString(), notGivenText}});
  RecordingPort port;
  // ALL ROWS writes each shown row as its non-empty cells joined by tabs, with rows joined by CRLF
  // and none after the last. So row 2 gives only 22 and its hashtags, link cells give their shown
  // numbers, the title is trimmed, and the placeholder stays as shown.
  EXPECT_EQ(DoGridCopyAction(t, QStringLiteral("ALL"), QStringLiteral("ROWS"), {}, port),
            QStringLiteral("11\tRed shoes\t#ffcc00\ta, b\r\n22\tc,d , a\r\n33\tHat\tnot-given"))
      << "the colour column gives its code, as the CSV does";
  // Status panel 2 confirms the grid copy.
  EXPECT_EQ(port.statusText[2], QStringLiteral("The data has been copied to the clipboard"));
  t.setChecked(2, true);
  // A column title in place of ROWS or ITEMS copies that one column from the chosen rows. Only row
  // 2 is ticked, giving 22.
  EXPECT_EQ(DoGridCopyAction(t, QStringLiteral("SELECTED"), QStringLiteral("Pin ID"), {}, port), QStringLiteral("22"));
  // ITEMS copies just the highlighted cells, ordered by row and then column whatever order the
  // points arrive in. So (2,1) and (3,1) make the first line and (1,3) the second.
  EXPECT_EQ(DoGridCopyAction(t, QStringLiteral("HIGHLIGHTED"), QStringLiteral("ITEMS"),
                             {QPoint(3, 1), QPoint(2, 1), QPoint(1, 3)}, port),
            QStringLiteral("Red shoes\t#ffcc00\r\n33"));
  // ALL skips the hidden row 3, and row 2's empty title is left out rather than giving an empty
  // line, so only Red shoes remains.
  t.setRowHidden(3, true);
  EXPECT_EQ(DoGridCopyAction(t, QStringLiteral("ALL"), QStringLiteral("Title"), {}, port), QStringLiteral("Red shoes"));
  t.setRowHidden(3, false);
  // Row 2 is the only ticked row and its title is empty, so the copy is an empty string.
  EXPECT_EQ(DoGridCopyAction(t, QStringLiteral("SELECTED"), QStringLiteral("Title"), {}, port), QString());

  // Column copies.
  EXPECT_EQ(DoColumnCopy(t, QStringLiteral("Copy ALL pin links to clipboard"), {}, port),
            QStringLiteral("https://x.test/pin/11/\r\nhttps://x.test/pin/22/\r\nhttps://x.test/pin/33/"));
  // The pin-link copy takes each Pin ID cell's link target, not its shown number. Column copies
  // report on status panel 3, while the grid copy uses panel 2.
  EXPECT_EQ(port.statusText[3], QStringLiteral("Pin links have been copied to clipboard"));
  // With rows 1 and 2 ticked, their hashtags 'a, b' and 'c,d , a' are split at commas, trimmed and
  // merged without repeats in first-seen order. The result is a, b, c, d, one per line.
  t.setChecked(1, true);
  EXPECT_EQ(DoColumnCopy(t, QStringLiteral("Copy SELECTED hashtags to clipboard"), {}, port),
            QStringLiteral("a\r\nb\r\nc\r\nd"));
  t.setChecked(1, false);
  t.setChecked(2, false);
  // Cleared so that the two warnings that follow sit at indexes 0 and 1.
  port.warnings.clear();
  // No row is ticked, so SELECTED gives an empty string and a warning that names pins.
  EXPECT_EQ(DoColumnCopy(t, QStringLiteral("Copy SELECTED pin links to clipboard"), {}, port), QString());
  EXPECT_EQ(port.warnings.value(0),
            QStringLiteral("There are no selected rows. Select the row checkboxes for the pins you want."));
  // Row 3's only hashtag cell holds the not-given placeholder, which counts as no hashtags. The
  // copy is empty and a different warning follows.
  t.setChecked(3, true);
  EXPECT_EQ(DoColumnCopy(t, QStringLiteral("Copy SELECTED hashtags to clipboard"), {}, port), QString());
  EXPECT_EQ(port.warnings.value(1), QStringLiteral("No hashtags were given for the selected rows"));

  ResultsTable a(QStringLiteral("AnnotationGrid"));
  // x appears twice, and the annotation copy below keeps it once.
  fill(a, {QStringLiteral("Annotation")}, {{QStringLiteral("x")}, {QStringLiteral("y")}, {QStringLiteral("x")}});
  EXPECT_EQ(DoColumnCopy(a, QStringLiteral("Copy ALL annotations to clipboard"), {}, port), QStringLiteral("x\r\ny"));
  // Status panel 3 now carries the annotation message in place of the pin one.
  EXPECT_EQ(port.statusText[3], QStringLiteral("Annotations have been copied to clipboard"));
  // Nothing is ticked in this new table, so the warning names annotations instead of pins.
  EXPECT_EQ(DoColumnCopy(a, QStringLiteral("Copy SELECTED annotations to clipboard"), {}, port), QString());
  EXPECT_EQ(port.warnings.last(),
            QStringLiteral("There are no selected rows. Select the row checkboxes for the annotations you want."));
  // Only the highlighted cell (1, 2) in the Annotation column gives text. The point (0, 1) lies in
  // column 0 and does not bring in row 1's x.
  EXPECT_EQ(DoColumnCopy(a, QStringLiteral("Copy HIGHLIGHTED Annotations"), {QPoint(0, 1), QPoint(1, 2)}, port),
            QStringLiteral("y"));
}

TEST(RowOps, CheckBoxCommandsWalkShownRows) {
  ResultsTable t(QStringLiteral("KeywordGrid"));
  fill(t, kKeywordTitles, {{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}});
  // Row 2 is hidden, so the tick-all and untick-all commands below leave it alone.
  t.setRowHidden(2, true);
  RecordingPort port;
  // Ticking all reaches shown rows 1 and 3 only. Status panel 3 reports the count, and a ticked
  // row takes the colour myLightRed.
  DoCheckboxes(t, true, port);
  EXPECT_EQ(port.statusText[3], QStringLiteral("Selected rows: 2"));
  EXPECT_FALSE(t.isChecked(2));
  EXPECT_EQ(t.rowColor(1), myLightRed);
  // GetSelectedRows counts the same two ticked rows.
  EXPECT_EQ(GetSelectedRows(t), 2);
  // Unticks the rows of the highlighted points, 3 and 2. Row 2 was never ticked, so the count
  // drops from 2 to 1 and row 3's colour goes back to 0.
  DoCheckboxesHighlighted(t, false, {QPoint(1, 3), QPoint(2, 2)}, port);
  EXPECT_EQ(port.statusText[3], QStringLiteral("Selected rows: 1"));
  EXPECT_EQ(t.rowColor(3), 0u);
  // Unticking the shown rows clears the last tick, on row 1.
  DoCheckboxes(t, false, port);
  EXPECT_EQ(port.statusText[3], QStringLiteral("Selected rows: 0"));
  EXPECT_EQ(GetNumSelected(t), 0);
}

TEST(RowOps, SearchAddressesAreEncodedAndCapped) {
  ResultsTable t(QStringLiteral("PinGrid"));
  QList<QStringList> rows;
  // Twelve titles holding a space, an ampersand, a slash, a non-ASCII letter and a hash, each
  // numbered so the addresses can be told apart.
  for (int i = 0; i < 12; ++i) rows << QStringList{QStringLiteral("red shoes & socks/\u00fc #%1").arg(i)};
  // Row 1 becomes a link whose shown text holds a colon, parentheses, a question mark and an
  // equals sign. The search uses this shown text, not the link's target.
  rows[0][0] = QStringLiteral("<a href=\"https://x.test/\">javascript:alert(1) x?y=z</a>");
  fill(t, {QStringLiteral("Title")}, rows);
  RecordingPort port;
  // No row is ticked yet, so no addresses come back, and the warning names the chosen site and the
  // per-search limit.
  EXPECT_TRUE(GridSearchAddresses(t, QStringLiteral("Amazon"), port).isEmpty());
  EXPECT_EQ(port.warnings.value(0),
            QStringLiteral("You must select at least one checkbox in the first column to search Amazon. Please note you "
                           "can only select a total of 10 products to search at one time."));
  for (int r = 1; r < t.rowCount(); ++r) t.setChecked(r, true);
  // All twelve rows are ticked, but only kMaxSearchPages addresses come back, taken from the first
  // rows in table order.
  const QStringList google = GridSearchAddresses(t, QStringLiteral("Google Search"), port);
  ASSERT_EQ(google.size(), kMaxSearchPages);
  // Spaces become +, reserved characters are percent-encoded, and ü goes in as its two UTF-8
  // bytes. So # is sent as %23 and stays inside the query.
  EXPECT_EQ(google[0], QStringLiteral("https://www.google.com/search?num=100&q=javascript%3Aalert%281%29+x%3Fy%3Dz"));
  EXPECT_EQ(google[1], QStringLiteral("https://www.google.com/search?num=100&q=red+shoes+%26+socks%2F%C3%BC+%231"));
  // Parsing each address back shows that no title text reached the host or the path.
  for (const QString& address : google) {
    const QUrl url(address);
    EXPECT_EQ(url.host(), QStringLiteral("www.google.com"));
    EXPECT_EQ(url.path(), QStringLiteral("/search"));
  }
  // This site puts the search words in the path, and the same encoding applies there, slash
  // included.
  const QStringList wish = GridSearchAddresses(t, QStringLiteral("Wish"), port);
  EXPECT_EQ(QUrl(wish[1]).host(), QStringLiteral("www.wish.com"));
  EXPECT_TRUE(wish[1].startsWith(QLatin1String("https://www.wish.com/search/red+shoes+%26+socks%2F")));
  // A site entry whose address part begins with javascript: makes the builder return an empty
  // string instead of an address.
  EXPECT_EQ(SearchAddress({QStringLiteral("x"), QStringLiteral("javascript:alert(1)//"), QString()}, QStringLiteral("a")),
            QString());
  EXPECT_EQ(SearchSites().size(), 10);
  // Which column is searched depends on the table: the name for users, the keyword for the KE
  // table.
  EXPECT_EQ(SearchColumnTitle(QStringLiteral("UserGrid")), QStringLiteral("Name"));
  EXPECT_EQ(SearchColumnTitle(QStringLiteral("KEGrid")), QStringLiteral("Keyword"));
}

TEST(RowOps, MenusAdaptToTheirTable) {
  // Builds an entry from a caption and optional children. Its three flags are the same for every
  // item, and sep differs from it only in the first flag.
  auto item = [](const char* caption, QList<MenuEntry> children = {}) {
    return MenuEntry{QLatin1String(caption), false, true, true, children};
  };
  const MenuEntry sep{QString(), true, true, true, {}};
  // A cut-down grid popup with per-table commands, a Copy submenu, a separator at index 3 and a
  // checkbox entry.
  const MenuEntries gridPopup = {
      item("Download SELECTED images/videos"),
      item("Analyze Pins for SELECTED Board"),
      item("Copy", {item("Copy ALL pin links to clipboard"), item("Copy ALL board links to clipboard"),
                    item("Copy SELECTED hashtags to clipboard")}),
      sep,
      item("Checkboxes"),
      item("Send ALL Related Interests to Annotations Tool"),
  };
  // Searches depth-first for the first entry with the caption and reports that entry's own visible
  // flag. A caption that is not found reads as hidden, and a parent's flag is not taken into
  // account.
  auto visible = [](const MenuEntries& m, const QString& caption) {
    std::function<int(const MenuEntries&)> find = [&](const MenuEntries& list) -> int {
      for (const MenuEntry& e : list) {
        if (e.caption == caption) return e.visible ? 1 : 0;
        if (const int f = find(e.children); f >= 0) return f;
      }
      return -1;
    };
    return find(m) == 1;
  };
  const struct {
    const char* grid;
    QStringList shown, hidden;
    bool separatorShown;
  } cases[] = {
      {"PinGrid",
       {QStringLiteral("Download SELECTED images/videos"), QStringLiteral("Copy ALL pin links to clipboard"),
        QStringLiteral("Copy SELECTED hashtags to clipboard")},
       {QStringLiteral("Analyze Pins for SELECTED Board"), QStringLiteral("Copy ALL board links to clipboard"),
        QStringLiteral("Send ALL Related Interests to Annotations Tool")},
       true},
      {"BoardGrid",
       {QStringLiteral("Analyze Pins for SELECTED Board"), QStringLiteral("Copy ALL board links to clipboard"),
        QStringLiteral("Send ALL Related Interests to Annotations Tool")},
       {QStringLiteral("Download SELECTED images/videos"), QStringLiteral("Copy ALL pin links to clipboard"),
        QStringLiteral("Copy SELECTED hashtags to clipboard")},
       true},
      {"UserGrid",
       {QStringLiteral("Checkboxes")},
       {QStringLiteral("Download SELECTED images/videos"), QStringLiteral("Analyze Pins for SELECTED Board"),
        QStringLiteral("Copy ALL pin links to clipboard"), QStringLiteral("Copy ALL board links to clipboard"),
        QStringLiteral("Send ALL Related Interests to Annotations Tool")},
       false},
  };
  // One copy of the menu goes through every case, so each call has to show items as well as hide
  // them.
  MenuEntries menu = gridPopup;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grid);
    GridPopupPopup(menu, QLatin1String(c.grid));  // the previous table's hiding must not carry over
    for (const QString& s : c.shown) EXPECT_TRUE(visible(menu, s)) << s.toStdString();
    for (const QString& h : c.hidden) EXPECT_FALSE(visible(menu, h)) << h.toStdString();
    // menu[3] is the separator, hidden only for UserGrid.
    EXPECT_EQ(menu[3].visible, c.separatorShown);
  }

  MenuEntries kw;
  // Thirteen entries with separators at positions 3, 7, 9 and 12, counted from 1; their indexes
  // are one less.
  for (int i = 1; i <= 13; ++i) kw << (i == 3 || i == 7 || i == 9 || i == 12 ? sep : item("other"));
  kw[0] = item("Send SELECTED to Trends tool");
  kw[3] = item("Get Search Volume");
  // On the trends table, the send-to-trends entry and the separator at position 3 are hidden,
  // while search volume and the separator at position 7 stay.
  KeywordGridPopupPopup(kw, QStringLiteral("TrendGrid"));
  EXPECT_FALSE(kw[0].visible);
  EXPECT_FALSE(kw[2].visible);
  EXPECT_TRUE(kw[3].visible);
  EXPECT_TRUE(kw[6].visible);
  // On the KE table, search volume and all four separators are hidden, while index 4, an ordinary
  // entry, stays.
  KeywordGridPopupPopup(kw, QStringLiteral("KEGrid"));
  EXPECT_FALSE(kw[3].visible);
  for (int pos : {3, 7, 9, 12}) EXPECT_FALSE(kw[pos - 1].visible) << pos;
  EXPECT_TRUE(kw[4].visible);
  // The keyword table shows every entry, so the hiding left by the two earlier calls is undone.
  KeywordGridPopupPopup(kw, QStringLiteral("KeywordGrid"));
  for (const MenuEntry& e : kw) EXPECT_TRUE(e.visible);

  MenuEntries hm = {item("Filters", {item("Show filters"), item("Clear all filters")}), item("Filters")};
  // Captions match whatever their case and surrounding spaces. Given a child caption, the call
  // hides that child of the first matching entry and leaves the entry itself visible.
  HideMenuItem(hm, QStringLiteral("  FILTERS "), QStringLiteral("clear ALL filters"));
  EXPECT_FALSE(hm[0].children[1].visible);
  EXPECT_TRUE(hm[0].visible);
  // Given only one caption, the first top-level match is hidden, and a later entry with the same
  // caption is not.
  HideMenuItem(hm, QStringLiteral("filters"));
  EXPECT_FALSE(hm[0].visible);
  EXPECT_TRUE(hm[1].visible);

  // The keyword-file popup's captions differ per table; index 4 for annotations is the highlighted
  // copy.
  EXPECT_EQ(KeywordFilePopupCaptions(QStringLiteral("AnnotationGrid")).value(4), QStringLiteral("Copy HIGHLIGHTED Annotations"));
  EXPECT_EQ(KeywordFilePopupCaptions(QStringLiteral("TrendGrid")).value(0), QStringLiteral("Save keywords to CSV"));
  EXPECT_EQ(KeyColumnTitle(QStringLiteral("BoardGrid")), QStringLiteral("Board ID"));
}
