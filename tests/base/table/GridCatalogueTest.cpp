/*
 * Tests the grid catalogue, which keeps one line per results table in the form
 * "Grid|Title|width|type," and builds each ResultsTable's columns from it. A saved line from
 * settings is merged onto the catalogue line, SetGrid builds tables from the merged lines, and
 * SaveGridCols writes the current widths back into cat.lines and into settings under the grid's
 * name. The column-dialog, picture-size, word-wrap and markup commands are checked against the
 * tables SetGrid builds. Most fixture tests first call SetGrid, then change widths or settings,
 * then check both the table and the stored line.
 */
#include "core/AppSettings.h"
#include "table/GridCatalogue.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableSet.h"

#include "TempDataDir.h"

#include <gtest/gtest.h>

using namespace tessaly;

namespace {

// Members are built in declaration order, so dir exists before settings is constructed and is
// destroyed after it.
class CatalogueTest : public ::testing::Test {
protected:
  test::TempDataDir dir;
  AppSettings settings;
  TableSet tables;
  GridCatalogue cat;

  // Dereferences the lookup result with no check, so the name must be one of the TableSet's grids.
  ResultsTable& grid(const char* name) { return *tables.GetGridObjectByName(QLatin1String(name)); }
  // Gives the column index of an exact title, or -1 when the grid has no such column (as "Old
  // Column" shows below).
  int col(const char* grid, const char* title) { return ColExists(this->grid(grid), QLatin1String(title)); }
};

}  // namespace

// The nine default lines come in a fixed order, and TableSet::all must list its tables in that
// same order.
TEST(GridCatalogueDefaults, OneLinePerTableInOrderWithTheirColumns) {
  const QStringList lines = GridCatalogue::defaultLines();
  const struct { const char* name; int columns; } expected[] = {
      {"PinGrid", 55}, {"BoardGrid", 18}, {"UserGrid", 20}, {"KeywordGrid", 8},
      {"TrendGrid", 15}, {"KEGrid", 15}, {"AnnotationGrid", 9}, {"ChangesGrid", 64},
      {"RanksGrid", 11}};
  ASSERT_EQ(lines.size(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(GridCatalogue::gridNameOf(lines[i]), QLatin1String(expected[i].name));
    EXPECT_EQ(GridCatalogue::entriesOf(lines[i]).size(), expected[i].columns) << expected[i].name;
    // Each entry ends with its own ',', so the comma count equals the entry count; KeywordGrid has
    // 8 entries and 8 commas. This only holds because no default title contains a comma.
    EXPECT_EQ(lines[i].count(QLatin1Char(',')), expected[i].columns) << "every entry ends with ','";
    EXPECT_TRUE(lines[i].endsWith(QLatin1Char(',')));
  }
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("PinGrid|Image|50|none,Pin ID|150|text,Title|300|text,Saves|150|number,")));
  EXPECT_TRUE(lines[0].contains(QStringLiteral(",Created|150|text,Method|150|text,")));
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Promoter Followers|150|number,Annotations|350|text,")));
  EXPECT_EQ(lines[3], QStringLiteral("KeywordGrid|Rank|80|number,Word Count|100|number,Character Count|120|number,"
                                     "Seed|100|text,Keyword|200|text,Monthly Searches|0|number,CPC|0|number,"
                                     "Competition|0|number,"));
  EXPECT_TRUE(lines[4].startsWith(QStringLiteral("TrendGrid|Chart|153|none,")));
  EXPECT_TRUE(lines[5].contains(QStringLiteral("Date|160|text,")));
  EXPECT_TRUE(lines[6].endsWith(QStringLiteral("Category Tree|200|text,Link|280|text,")));
  EXPECT_EQ(GridCatalogue::defaultLineFor(QStringLiteral("UserGrid")), lines[2]);
  EXPECT_TRUE(GridCatalogue::defaultLineFor(QStringLiteral("NoGrid")).isEmpty());

  // Indices 6 to 8 are AnnotationGrid, ChangesGrid and RanksGrid, the three tables built without a
  // picture store.
  const TableSet tables;
  const QList<ResultsTable*> all = tables.all();
  ASSERT_EQ(all.size(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(all[i]->name(), QLatin1String(expected[i].name));
  EXPECT_FALSE(all[6]->hasPictureStore());
  EXPECT_FALSE(all[7]->hasPictureStore());
  EXPECT_FALSE(all[8]->hasPictureStore());
}

// With a name, SetDefaultGridCols resets only that grid's line; with no argument it resets every
// line.
TEST(GridCatalogueDefaults, RestoringOneGridKeepsTheOthers) {
  GridCatalogue cat;
  cat.lines[0] = QStringLiteral("PinGrid|Image|50|none,");
  cat.lines[3] = QStringLiteral("KeywordGrid|Rank|1|number,");
  cat.SetDefaultGridCols(QStringLiteral("KeywordGrid"));
  EXPECT_EQ(cat.lines[0], QStringLiteral("PinGrid|Image|50|none,"));
  EXPECT_EQ(cat.lines[3], GridCatalogue::defaultLineFor(QStringLiteral("KeywordGrid")));
  cat.SetDefaultGridCols();
  EXPECT_EQ(cat.lines, GridCatalogue::defaultLines());
}

// The catalogue line fixes which titles appear and in what order, and a saved entry with the same
// title replaces the whole catalogue entry, type word included. In the third case, C and A are
// taken from the saved line, "Gone" is dropped, and B, which the saved line lacks, keeps 20. The
// fourth case shows that a non-numeric width and a changed type survive the merge.
TEST(GridCatalogueMerge, CatalogueDecidesColumnsSavedLineDecidesWidths) {
  const QString def = QStringLiteral("G|A|10|text,B|20|number,C|30|none,");
  const struct { const char* saved; const char* merged; } cases[] = {
      {"", "G|A|10|text,B|20|number,C|30|none,"},
      {"G|A|99|text,", "G|A|99|text,B|20|number,C|30|none,"},          // missing column: catalogue width
      {"G|C|0|none,Gone|5|text,A|7|text,", "G|A|7|text,B|20|number,C|0|none,"},  // dropped title, catalogue order
      {"G|B|abc|text,", "G|A|10|text,B|abc|text,C|30|none,"},          // saved value kept as written
  };
  for (const auto& c : cases)
    EXPECT_EQ(GridCatalogue::CheckColsUpdates(def, QLatin1String(c.saved)), QLatin1String(c.merged)) << c.saved;
}

// The saved PinGrid line has four entries, but the merged line still has all 55 catalogue titles.
TEST_F(CatalogueTest, SetGridBuildsTheTableFromTheMergedCatalogue) {
  // A saved PinGrid line that is old (no "Annotations"), carries a removed column and a bad width.
  settings.writeString(QStringLiteral("PinGrid"),
                       QStringLiteral("PinGrid|Image|50|none,Title|abc|text,Old Column|80|text,Saves|90|number,"));
  ResultsTable& pins = grid("PinGrid");
  pins.setRowCount(5);
  pins.setCell(2, 3, QStringLiteral("data"));
  pins.pictures().add(QStringLiteral("p.jpg"), QImage(2, 2, QImage::Format_RGB32));
  pins.sortColumns().append({4, false});
  grid("BoardGrid").pictures().add(QStringLiteral("b.jpg"), QImage(2, 2, QImage::Format_RGB32));

  cat.SetGrid(tables, QStringLiteral("PinGrid"), settings);

  // 55 catalogue columns plus column 0, which holds the check boxes.
  EXPECT_EQ(pins.colCount(), 56);
  // Building clears the data and leaves the title row plus one blank row.
  EXPECT_EQ(pins.rowCount(), 2);
  EXPECT_TRUE(pins.cell(2, 3).isEmpty());
  EXPECT_EQ(pins.pictures().count(), 0);
  EXPECT_EQ(grid("BoardGrid").pictures().count(), 1) << "only the built table's pictures go";
  EXPECT_TRUE(pins.sortColumns().isEmpty());
  // Column 0 is the check box column, at 25 px with the "checkbox" header picture. Column 1 is
  // Image, column 2 is Pin ID and column 3 is Title.
  EXPECT_EQ(pins.colWidth(0), 25);
  EXPECT_EQ(pins.rowHeight(0), 25);
  EXPECT_EQ(pins.headerPicture(0), QStringLiteral("checkbox"));
  EXPECT_EQ(pins.cell(3, 0), QStringLiteral("Title"));
  EXPECT_EQ(pins.colWidth(3), 150) << "\"abc\" builds at the fallback width";
  // Saves keeps the 90 from its saved entry and gets the number tag from its type word.
  EXPECT_EQ(pins.colWidth(4), 90);
  EXPECT_EQ(pins.colTag(4), TagNumber);
  EXPECT_EQ(pins.colWidth(55), 350) << "a column the saved line lacks gets its catalogue width";
  EXPECT_EQ(ColExists(pins, QStringLiteral("Old Column")), -1);
  EXPECT_EQ(pins.colTag(1), TagNone);
  EXPECT_TRUE(pins.headerPicture(1).isEmpty());
  EXPECT_EQ(pins.headerPicture(2), QStringLiteral("search"));
  // UserGrid was never built, so it still has its single starting column.
  EXPECT_EQ(grid("UserGrid").colCount(), 1) << "other grids untouched";

  // "all" builds every grid, so each gets one column more than its catalogue entry count.
  // AnnotationGrid has 9 entries and KEGrid has 15. CPC keeps its catalogue width of 0, which
  // means it starts hidden.
  cat.SetGrid(tables, QStringLiteral("all"), settings);
  EXPECT_EQ(grid("AnnotationGrid").colCount(), 10);
  EXPECT_EQ(grid("KEGrid").colCount(), 16);
  EXPECT_EQ(grid("KeywordGrid").colWidth(col("KeywordGrid", "CPC")), 0);
  EXPECT_EQ(grid("BoardGrid").pictures().count(), 0);
}

// With no settings file, SetGridColsIni leaves the default lines as they are.
TEST_F(CatalogueTest, SavedWidthsSurviveTheSettingsFile) {
  EXPECT_FALSE(settings.iniExists());
  cat.SetGridColsIni(settings);  // no file yet: the defaults stand
  EXPECT_EQ(cat.lines, GridCatalogue::defaultLines());

  cat.SetGrid(tables, QStringLiteral("all"), settings);
  grid("PinGrid").setColWidth(col("PinGrid", "Title"), 412);
  grid("KeywordGrid").setColWidth(col("KeywordGrid", "CPC"), 200);
  grid("AnnotationGrid").setColWidth(col("AnnotationGrid", "Link"), 0);
  // Saving reads the live widths from the tables, and a width of 0 (a hidden column) is saved as
  // 0.
  cat.SaveGridCols(tables, settings);
  const QStringList saved = cat.lines;
  EXPECT_TRUE(saved[0].contains(QStringLiteral(",Title|412|text,")));
  EXPECT_EQ(settings.readString(QStringLiteral("KeywordGrid")), saved[3]);

  // A new catalogue reading the same settings gets the same lines back. Tables built from them
  // restore Title (column 3) at 412 and AnnotationGrid's Link (column 9, its last) at 0.
  GridCatalogue fresh;
  fresh.SetGridColsIni(settings);
  EXPECT_EQ(fresh.lines, saved);
  TableSet other;
  fresh.SetGrid(other, QStringLiteral("all"), settings);
  EXPECT_EQ(other.GetGridObjectByName(QStringLiteral("PinGrid"))->colWidth(3), 412);
  EXPECT_EQ(other.GetGridObjectByName(QStringLiteral("AnnotationGrid"))->colWidth(9), 0);
}

// SaveGridCols rebuilds cat.lines from the tables in the set, so a line whose grid does not exist
// is dropped.
TEST_F(CatalogueTest, SavingDropsLinesOfMissingGridsAndApplyingKeepsData) {
  cat.SetGrid(tables, QStringLiteral("all"), settings);
  cat.lines.insert(1, QStringLiteral("Ghost|A|10|text,"));
  cat.SaveGridCols(tables, settings);
  EXPECT_EQ(cat.lines.size(), 9);
  EXPECT_TRUE(cat.lineFor(QStringLiteral("Ghost")).isEmpty());

  // Column 5 of KeywordGrid is Keyword.
  ResultsTable& kw = grid("KeywordGrid");
  kw.setCell(5, 1, QStringLiteral("shoes"));
  kw.setColWidth(5, 17);
  // SetGridCols applies the lines to existing tables without clearing their cells. A non-numeric
  // width falls back to 150, replacing the 17 that was set by hand.
  cat.lines[3].replace(QStringLiteral("Keyword|200|"), QStringLiteral("Keyword|xyz|"));
  cat.SetGridCols(tables);
  EXPECT_EQ(kw.cell(5, 1), QStringLiteral("shoes"));
  EXPECT_EQ(kw.colWidth(5), 150);
}

// GetColType looks the type up by exact title when one is given, and by column index when the
// title is empty: index 1 is Image ("none") and index 3 is Title ("text"). GetColIndex trims the
// title and ignores case, but GetColType does neither. A grid the catalogue does not know gives an
// empty type.
TEST_F(CatalogueTest, ColumnTypeComesFromTheCatalogueByExactTitle) {
  cat.SetGrid(tables, QStringLiteral("all"), settings);
  const ResultsTable& pins = grid("PinGrid");
  EXPECT_EQ(cat.GetColType(pins, 0, QStringLiteral("Saves")), QStringLiteral("number"));
  EXPECT_EQ(cat.GetColType(pins, 1, QString()), QStringLiteral("none"));
  EXPECT_EQ(cat.GetColType(pins, 3, QString()), QStringLiteral("text"));
  EXPECT_EQ(GetColIndex(pins, QStringLiteral(" pin id ")), 2);
  EXPECT_TRUE(cat.GetColType(pins, 0, QStringLiteral("pin id")).isEmpty());
  ResultsTable stranger(QStringLiteral("Stranger"));
  EXPECT_TRUE(cat.GetColType(stranger, 0, QStringLiteral("Saves")).isEmpty());

  // An unknown type word returns the fallback passed as the second argument. The tags 0 to 4
  // convert to a word and back unchanged.
  EXPECT_EQ(GridCatalogue::tagForTypeWord(QStringLiteral("date"), 0), TagDate);
  EXPECT_EQ(GridCatalogue::tagForTypeWord(QStringLiteral("image"), 0), TagImage);
  EXPECT_EQ(GridCatalogue::tagForTypeWord(QStringLiteral("bogus"), 1), 1);
  for (int tag = 0; tag <= 4; ++tag)
    EXPECT_EQ(GridCatalogue::tagForTypeWord(GridCatalogue::typeWordForTag(tag), -1), tag);
}

// ResetColumnWidths returns each column to its catalogue width, except that a column the catalogue
// hides (width 0) stays hidden unless the user had shown it. In that case it gets 200, so CPC goes
// from 75 to 200 while Monthly Searches stays 0. Rank, hidden by the user, is restored to its
// catalogue 80. The result is then saved both to settings and to cat's line.
TEST_F(CatalogueTest, ResetColumnWidthsRespectsWhatTheUserShowed) {
  cat.SetGrid(tables, QStringLiteral("all"), settings);
  ResultsTable& kw = grid("KeywordGrid");
  const int monthly = col("KeywordGrid", "Monthly Searches");
  const int cpc = col("KeywordGrid", "CPC");
  const int keyword = col("KeywordGrid", "Keyword");
  kw.setColWidth(cpc, 75);       // shown by the user
  kw.setColWidth(keyword, 333);  // sized by the user
  kw.setColWidth(col("KeywordGrid", "Rank"), 0);  // hidden by the user, default 80

  ResetColumnWidths(kw, cat, tables, settings);

  EXPECT_EQ(kw.colWidth(monthly), 0);
  EXPECT_EQ(kw.colWidth(cpc), 200);
  EXPECT_EQ(kw.colWidth(keyword), 200);
  EXPECT_EQ(kw.colWidth(col("KeywordGrid", "Rank")), 80);
  EXPECT_TRUE(settings.readString(QStringLiteral("KeywordGrid")).contains(QStringLiteral("CPC|200|number,")));
  EXPECT_EQ(cat.lineFor(QStringLiteral("KeywordGrid")), settings.readString(QStringLiteral("KeywordGrid")));
}

// The column dialog's commands each change widths and then save the grid's line to settings.
TEST_F(CatalogueTest, ColumnsDialogCommands) {
  cat.SetGrid(tables, QStringLiteral("all"), settings);
  ResultsTable& pins = grid("PinGrid");

  // 55 catalogue columns minus Image give 54 entries; column 0 is not listed either. An entry is
  // checked when its column's width is above 0.
  auto items = SetCheckboxList(pins);
  ASSERT_EQ(items.size(), 54) << "the picture column is not listed";
  EXPECT_EQ(items.first(), qMakePair(QStringLiteral("Pin ID"), true));

  ColumnCheckChanged(pins, QStringLiteral("Title"), false, cat, tables, settings);
  EXPECT_EQ(pins.colWidth(3), 0);
  EXPECT_TRUE(settings.readString(QStringLiteral("PinGrid")).contains(QStringLiteral(",Title|0|text,")));
  // Re-checking a column gives it 200, not Title's catalogue width of 300.
  ColumnCheckChanged(pins, QStringLiteral("Title"), true, cat, tables, settings);
  EXPECT_EQ(pins.colWidth(3), 200);

  // Unchecking all hides every column except column 0 (check boxes) and column 1 (the picture).
  ColumnsUncheckAll(pins, cat, tables, settings);
  for (int c = 0; c < pins.colCount(); ++c)
    EXPECT_EQ(pins.colWidth(c) > 0, c == 0 || c == 1) << c;
  for (const auto& item : SetCheckboxList(pins)) EXPECT_FALSE(item.second);

  // Checking all restores catalogue widths, and a column whose catalogue width is 0 gets 200
  // instead.
  ColumnsCheckAll(pins, cat, tables, settings);
  EXPECT_EQ(pins.colWidth(3), 300);
  EXPECT_EQ(pins.colWidth(col("PinGrid", "Annotations")), 350);
  ResultsTable& kw = grid("KeywordGrid");
  ColumnsCheckAll(kw, cat, tables, settings);
  EXPECT_EQ(kw.colWidth(col("KeywordGrid", "Monthly Searches")), 200) << "default 0 gives defaultColWidth";
  EXPECT_EQ(kw.colWidth(col("KeywordGrid", "Seed")), 100);

  kw.setColWidth(col("KeywordGrid", "Seed"), 7);
  // ColumnsDefaults restores this grid's catalogue line and returns its 8 entries. Competition, at
  // catalogue width 0, comes back unchecked.
  const auto restored = ColumnsDefaults(kw, cat, tables, settings);
  EXPECT_EQ(kw.colWidth(col("KeywordGrid", "Seed")), 100);
  EXPECT_EQ(kw.colWidth(col("KeywordGrid", "CPC")), 0);
  EXPECT_EQ(restored.size(), 8);
  EXPECT_FALSE(restored.last().second);
  EXPECT_EQ(settings.readString(QStringLiteral("KeywordGrid")), GridCatalogue::defaultLineFor(QStringLiteral("KeywordGrid")));
  EXPECT_EQ(pins.colWidth(3), 300) << "restoring one grid leaves the others";
}

// SetPictureSize rounds the size (80.4 becomes 80) and sets the Image column width and the height
// of every data row, including rows hidden by the filter, without changing whether they are
// hidden. Row 0 keeps 25.
TEST_F(CatalogueTest, PictureSizeSetsImageWidthAndEveryRowHeight) {
  cat.SetGrid(tables, QStringLiteral("PinGrid"), settings);
  ResultsTable& pins = grid("PinGrid");
  pins.setRowCount(4);
  pins.setActiveFilter(true);
  pins.setRowHidden(2, true);
  EXPECT_EQ(SetPictureSize(pins, 80.4), QStringLiteral("80 px"));
  EXPECT_EQ(pins.colWidth(1), 80);
  for (int r = 1; r < 4; ++r) EXPECT_EQ(pins.rowHeight(r), 80) << r;
  EXPECT_EQ(pins.rowHeight(0), 25);
  EXPECT_TRUE(pins.isRowHidden(2)) << "the filter's hiding is kept";
  // SetPictureSize opens and closes its own update bracket only when none is open; one the caller
  // opened is left open.
  EXPECT_FALSE(pins.isUpdating());
  pins.beginUpdate();
  EXPECT_EQ(SetPictureSize(pins, 136), QStringLiteral("136 px"));
  EXPECT_TRUE(pins.isUpdating()) << "a bracket the caller opened stays open";
  pins.endUpdate();
}

// PinGrid, BoardGrid and UserGrid all start with Image at 50. The smallest size, 25, leaves the
// width at 50 while row heights follow the slider. Saving writes Image's catalogue width of 50,
// never the slider's width.
TEST_F(CatalogueTest, PictureColumnFollowsTheSliderBackAndIsSavedAtItsCatalogueWidth) {
  cat.SetGrid(tables, QStringLiteral("all"), settings);
  for (const char* name : {"PinGrid", "BoardGrid", "UserGrid"}) {
    ResultsTable& g = grid(name);
    g.setRowCount(3);
    const int image = col(name, "Image");
    const int start = g.colWidth(image);
    ASSERT_EQ(start, 50) << name;
    SetPictureSize(g, 25);
    EXPECT_EQ(g.colWidth(image), start) << name << ": the smallest pictures leave the column as it started";
    SetPictureSize(g, 117);
    EXPECT_EQ(g.colWidth(image), 117) << name;
    EXPECT_EQ(g.rowHeight(2), 117) << name;
    cat.SaveGridCols(tables, settings);
    EXPECT_TRUE(settings.readString(QLatin1String(name)).contains(QStringLiteral("|Image|50|none,")))
        << name << ": the slider starts small next time, so its width is not what is kept";
    SetPictureSize(g, 25);
    EXPECT_EQ(g.colWidth(image), start) << name;
    EXPECT_EQ(g.rowHeight(1), 25) << name;
  }
}

// Title has a link only in row 12, beyond the rows checked, so it still wraps. Link gets no wrap
// and Domain wraps. Wrapping on leaves the picture column's own setting alone, and wrapping off
// clears every column from 1.
TEST_F(CatalogueTest, WrapTextLooksAtTheFirstElevenRowsOnly) {
  cat.SetGrid(tables, QStringLiteral("PinGrid"), settings);
  ResultsTable& pins = grid("PinGrid");
  pins.setRowCount(13);
  const int title = col("PinGrid", "Title"), link = col("PinGrid", "Link"), domain = col("PinGrid", "Domain");
  pins.setCell(title, 12, QStringLiteral("<a href=\"https://x.test\">late link</a>"));
  pins.setCell(link, 11, QStringLiteral("HTTPS://x.test/a"));
  pins.setCell(domain, 1, QStringLiteral("x.test"));
  pins.setColWordWrap(1, true);

  WrapTextInCells(pins, true);
  EXPECT_TRUE(pins.colWordWrap(title)) << "a link in row 12 does not count";
  EXPECT_FALSE(pins.colWordWrap(link));
  EXPECT_TRUE(pins.colWordWrap(domain));
  EXPECT_TRUE(pins.colWordWrap(1)) << "the picture column is left as it is";

  WrapTextInCells(pins, false);
  for (int c = 1; c < pins.colCount(); ++c) EXPECT_FALSE(pins.colWordWrap(c)) << c;
}

// In Pin ID, Board Link and Dominant Color, markup is rendered: visibleText drops the tags and
// markup() is non-null. In Title, Description and Hashtags, the same cell text is shown exactly as
// stored.
TEST_F(CatalogueTest, OnlyTheToolsOwnMarkupColumnsRenderMarkup) {
  cat.SetGrid(tables, QStringLiteral("all"), settings);
  ResultsTable& pins = grid("PinGrid");
  const QString hostile = QStringLiteral("<a href=\"https://evil.test/\">Best</a> shoes");
  const struct {
    const char* title;
    bool renders;
  } cases[] = {{"Pin ID", true},      {"Board Link", true}, {"Dominant Color", true},
               {"Title", false},      {"Description", false}, {"Hashtags", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const int column = col("PinGrid", c.title);
    ASSERT_GT(column, 0);
    pins.setCell(column, 1, hostile);
    EXPECT_EQ(pins.visibleText(column, 1), c.renders ? QStringLiteral("Best shoes") : hostile);
    EXPECT_EQ(pins.markup(column, 1) != nullptr, c.renders);
  }
  EXPECT_FALSE(pins.colMarkup(0)) << "the hidden data is never markup";
  // Every column a collector fills with a link shows the link, never its markup.
  for (const auto& [gridName, title] : {std::pair{"BoardGrid", "Board ID"}, std::pair{"BoardGrid", "Board Link"},
                                        std::pair{"BoardGrid", "Owner Url"}, std::pair{"UserGrid", "User ID"},
                                        std::pair{"UserGrid", "Website"}, std::pair{"AnnotationGrid", "Category Tree"}}) {
    SCOPED_TRACE(title);
    ResultsTable& g = grid(gridName);
    const int column = col(gridName, title);
    ASSERT_GT(column, 0);
    g.setCell(column, 1, QStringLiteral("<a href=\"http://tiny.test/\">http://tiny.test</a>"));
    EXPECT_EQ(g.visibleText(column, 1), QStringLiteral("http://tiny.test"));
  }
  // The Keyword column in KeywordGrid does not render markup.
  EXPECT_FALSE(grid("KeywordGrid").colMarkup(col("KeywordGrid", "Keyword")));
}
