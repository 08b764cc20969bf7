/*
 * Tests the cell markup reader and the results table built on it: which texts count as markup,
 * which links they may carry, and how cell texts, row state, pictures, markup readings and
 * revision counters follow every edit of rows and columns. Row 0 holds the column titles the
 * lookup helpers read, so the tests mostly write from row 1 on, and row-order lists name rows from
 * 1. Markup is read according to a per-column flag and a per-table setting, and the later tests
 * check that a kept reading never outlives the text it came from. The grid-lookup helpers and the
 * picture store are exercised against the same table.
 */
#include "table/ResultsTable.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <functional>
#include <random>

using namespace tessaly;

// In these cases a <b> tag, an unclosed <a>, or bare comparison signs keep the whole text
// unparsed: parseCellMarkup gives nothing and markupVisibleText gives no value.
TEST(CellMarkup, RendersOnlyOwnMarkup) {
  const struct { const char* text; const char* visible; const char* link; bool parsed; } cases[] = {
      {"plain", "plain", "", false},
      {"<a href=\"https://x.test/pin/1/\">123</a>", "123", "https://x.test/pin/1/", true},
      {"<a href=\"https://x.test/a\" target=\"_blank\">A</a> > <a href=\"https://x.test/b\">B</a>", "A > B",
       "https://x.test/a", true},
      {"<FONT color=\"#000000\" bgcolor=\"#ffcc00\"> COLOR </FONT> #ffcc00", " COLOR  #ffcc00", "", true},
      {"Best <b>shoes</b> 2024", "", "", false},          // foreign markup stays literal
      {"<a href=\"https://x.test\">unclosed", "", "", false},
      {"1 < 2 > 0", "", "", false},
  };
  for (const auto& c : cases) {
    auto m = parseCellMarkup(QString::fromUtf8(c.text));
    ASSERT_EQ(bool(m), c.parsed) << c.text;
    // The reading that keeps only the shown text agrees with the whole one, also on what is markup.
    const std::optional<QString> shown = markupVisibleText(QString::fromUtf8(c.text));
    ASSERT_EQ(shown.has_value(), c.parsed) << c.text;
    if (!m) continue;
    // For the FONT case the visible text joins " COLOR " and " #ffcc00", hence the two spaces;
    // with two links, firstLink returns the first address.
    EXPECT_EQ(*shown, QString::fromUtf8(c.visible)) << c.text;
    EXPECT_EQ(m->visible, QString::fromUtf8(c.visible)) << c.text;
    EXPECT_EQ(m->firstLink(), QString::fromUtf8(c.link)) << c.text;
  }
  // Colours come out as 0xAARRGGBB with full alpha. Span 1 is the text after </FONT>, and its
  // background of 0 means no colour was given.
  auto font = parseCellMarkup(QStringLiteral("<FONT color=\"#000000\" bgcolor=\"#ffcc00\"> COLOR </FONT> #ffcc00"));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->spans[0].background, 0xFFFFCC00u);
  EXPECT_EQ(font->spans[0].foreground, 0xFF000000u);
  EXPECT_EQ(font->spans[1].background, 0u);
}

// Only web addresses become links. The javascript, file and data schemes, in any case and after
// leading blanks, yield an empty link while the shown text stays. An HTTPS address written in
// capitals is kept as written.
TEST(CellMarkup, HostileCellsNeitherLinkAnywhereButTheWebNorBreakOut) {
  const struct {
    const char* name;
    QString text;
    QString visible;
    QString link;
  } cases[] = {
      {"script link", QStringLiteral("<a href=\"javascript:alert(1)\">click</a>"), QStringLiteral("click"), QString()},
      {"script link, odd case and blanks", QStringLiteral("<a href=\" JavaScript:x\">x</a>"), QStringLiteral("x"),
       QString()},
      {"local file", QStringLiteral("<a href=\"file:///etc/passwd\">f</a>"), QStringLiteral("f"), QString()},
      {"data address", QStringLiteral("<a href='data:text/html,hi'>d</a>"), QStringLiteral("d"), QString()},
      {"web link in capitals", QStringLiteral("<a href=\"HTTPS://x.test/\">ok</a>"), QStringLiteral("ok"),
       QStringLiteral("HTTPS://x.test/")},
      {"escaped web text", markupLink(QStringLiteral("https://x.test/?a=1&b=\"2\">"), QStringLiteral("<b>&amp;</b>")),
       QStringLiteral("<b>&amp;</b>"), QStringLiteral("https://x.test/?a=1&b=\"2\">")},
      {"quote that tries to close the address",
       markupLink(QStringLiteral("https://x.test/\"><a href=\"javascript:1"), QStringLiteral("t")), QStringLiteral("t"),
       QStringLiteral("https://x.test/\"><a href=\"javascript:1")},
  };
  // markupLink must escape both the address and the text so they read back unchanged.
  // "<b>&amp;</b>" stays literal text, and a quote in the address cannot end the href and start a
  // second link.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = parseCellMarkup(c.text);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->visible, c.visible);
    EXPECT_EQ(markupVisibleText(c.text), c.visible);
    EXPECT_EQ(m->firstLink(), c.link);
  }
}

// A stray "<" that starts no recognised tag stays in the visible text, and so does the whole of
// "<d>". A lowercase font tag with a three-digit colour is read as markup.
TEST(CellMarkup, ManyOpeningBracketsAreReadInOnePass) {
  // The text before, between and after tags survives however many "<" it holds.
  const QString text = QStringLiteral("<<x <a href=\"https://x.test/\">a<b</a> <c <d> <font color=\"#fff\">f</font> <");
  auto m = parseCellMarkup(text);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->visible, QStringLiteral("<<x a<b <c <d> f <"));
  EXPECT_EQ(markupVisibleText(text), m->visible);
  EXPECT_EQ(m->firstLink(), QStringLiteral("https://x.test/"));
  // A string of 200000 "<" with nothing else is not markup. With one link appended, the visible
  // text is those 200000 characters plus "z", 200001 in all; a reader that rescanned from every
  // "<" would take quadratic time on this input.
  QString many(200000, QLatin1Char('<'));
  EXPECT_FALSE(parseCellMarkup(many));
  many += QStringLiteral("<a href=\"https://x.test/\">z</a>");
  auto big = parseCellMarkup(many);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->visible.size(), 200001);
}

// Markup is on for every new column. With it off, a cell shows its raw text and has no reading;
// turning it back on reads the cell anew.
TEST(ResultsTable, OnlyColumnsMarkedForMarkupRenderIt) {
  ResultsTable t(QStringLiteral("PinGrid"));
  t.reset(3, 2);
  const QString link = QStringLiteral("<a href=\"https://x.test/\">v</a>");
  t.setCell(1, 1, link);
  t.setCell(2, 1, link);
  EXPECT_TRUE(t.colMarkup(1));  // columns are made with it on
  t.setColMarkup(2, false);
  EXPECT_EQ(t.visibleText(1, 1), QStringLiteral("v"));
  EXPECT_EQ(t.visibleText(2, 1), link) << "turning it off re-reads the column";
  EXPECT_EQ(t.markup(2, 1), nullptr);
  t.setCell(2, 1, link);
  EXPECT_EQ(t.visibleText(2, 1), link);
  t.setColMarkup(2, true);
  EXPECT_EQ(t.visibleText(2, 1), QStringLiteral("v"));
  // insertColumn(1) shifts column 2 to column 3.
  t.insertColumn(1);
  EXPECT_TRUE(t.colMarkup(3)) << "the flag moves with its column";
}

// reset(4, 2) gives 4 columns and 2 rows, row 0 among them; addRow returns the new row's index,
// here 2.
TEST(ResultsTable, KeepsCellsRowStateAndPicturesThroughRowChanges) {
  ResultsTable t(QStringLiteral("PinGrid"));
  t.reset(4, 2);
  EXPECT_EQ(t.colCount(), 4);
  EXPECT_EQ(t.rowCount(), 2);
  t.setCell(2, 1, QStringLiteral("<a href=\"u\">v</a>"));
  EXPECT_EQ(t.visibleText(2, 1), QStringLiteral("v"));
  t.addCheckBox(1);
  t.setCellPicture(1, 1, QStringLiteral("p1"));
  const int r2 = t.addRow();
  t.setCell(2, r2, QStringLiteral("second"));
  // Cells from column 1 on shift one to the right together with their pictures and readings: the
  // picture moves from 1 to 2 and the link from 2 to 3. Column 2 now holds only a picture, so it
  // has no reading.
  t.insertColumn(1);
  EXPECT_EQ(t.cellPicture(2, 1), QStringLiteral("p1"));
  EXPECT_EQ(t.cell(3, 1), QStringLiteral("<a href=\"u\">v</a>"));
  EXPECT_EQ(t.visibleText(3, 1), QStringLiteral("v")) << "parsed markup moves with its cell";
  EXPECT_EQ(t.markup(2, 1), nullptr);
  // The list gives the new order of the rows from 1 on, so {2,1} swaps rows 1 and 2 and row 0
  // stays. The check box and picture travel with row 1 to row 2.
  t.reorderRows({2, 1});
  EXPECT_EQ(t.cell(3, 1), QStringLiteral("second"));
  EXPECT_TRUE(t.hasCheckBox(2));
  EXPECT_EQ(t.cellPicture(2, 2), QStringLiteral("p1"));
  // The duplicate and the out-of-range 7 are ignored, so only row 1 is removed and the former row
  // 2 becomes row 1.
  t.removeRows({1, 1, 7});
  EXPECT_EQ(t.rowCount(), 2);
  EXPECT_EQ(t.cell(3, 1), QStringLiteral("<a href=\"u\">v</a>"));
  EXPECT_EQ(t.visibleText(3, 1), QStringLiteral("v"));
  t.setCell(3, 1, QStringLiteral("plain again"));
  EXPECT_EQ(t.markup(3, 1), nullptr);
  EXPECT_EQ(t.visibleText(3, 1), QStringLiteral("plain again"));
  t.setCell(3, 1, QStringLiteral("<a href=\"w\">x</a>"));
  // Shrinking to 3 columns drops column 3; growing back to 5 recreates it empty, with no reading
  // of the old link.
  t.setColCount(3);
  t.setColCount(5);
  EXPECT_EQ(t.markup(3, 1), nullptr) << "a dropped column takes its markup along";
  EXPECT_EQ(t.visibleText(3, 1), QString());
  // Out-of-range access is harmless.
  EXPECT_TRUE(t.cell(99, 99).isEmpty());
  t.setCell(-1, 5, QStringLiteral("x"));
  t.reorderRows({1, 1});  // not a permutation: ignored
  EXPECT_EQ(t.rowCount(), 2);
}

// Brackets nest, and only the outermost endUpdate announces. A bracket that added rows sends one
// structureChanged and no contentChanged.
TEST(ResultsTable, UpdateBracketAnnouncesOnce) {
  ResultsTable t(QStringLiteral("KeywordGrid"));
  t.reset(3, 2);
  QSignalSpy structure(&t, &ResultsTable::structureChanged);
  QSignalSpy content(&t, &ResultsTable::contentChanged);
  t.beginUpdate();
  for (int i = 0; i < 100; ++i) t.setCell(1, t.addRow(), QString::number(i));
  t.beginUpdate();
  t.endUpdate();
  EXPECT_EQ(structure.count(), 0);
  t.endUpdate();
  EXPECT_EQ(structure.count(), 1);
  EXPECT_EQ(content.count(), 0);
  t.beginUpdate();
  t.setCell(1, 5, QStringLiteral("a"));
  t.setCell(1, 9, QStringLiteral("b"));
  t.endUpdate();
  // Content changes are announced once, with the first and the last changed row, here 5 and 9.
  ASSERT_EQ(content.count(), 1);
  EXPECT_EQ(content.at(0).at(0).toInt(), 5);
  EXPECT_EQ(content.at(0).at(1).toInt(), 9);
}

// A PNG the store made from a QImage is accepted back, and png() returns those bytes unchanged.
// HTML is refused and not stored, and a missing name gives empty bytes.
TEST(PictureStore, DecodesOnceAndRefusesNonPictures) {
  PictureStore s;
  QImage img(4, 4, QImage::Format_ARGB32);
  img.fill(Qt::red);
  s.add(QStringLiteral("a"), img);
  const QByteArray png = s.png(QStringLiteral("a"));
  ASSERT_TRUE(png.startsWith("\x89PNG"));
  EXPECT_TRUE(s.addEncoded(QStringLiteral("b"), png));
  EXPECT_EQ(s.image(QStringLiteral("b")).size(), QSize(4, 4));
  EXPECT_EQ(s.png(QStringLiteral("b")), png);  // PNG bytes kept as given
  EXPECT_FALSE(s.addEncoded(QStringLiteral("c"), QByteArray("<html>not a picture</html>")));
  EXPECT_FALSE(s.contains(QStringLiteral("c")));
  EXPECT_TRUE(s.png(QStringLiteral("missing")).isEmpty());
}

#include "table/GridLookup.h"

// Titles in row 0 match after trimming and ignoring case, with -1 when none matches. A blank query
// matches column 0's empty title in GetColIndex, but ColExists never returns column 0, even in a
// one-column table.
TEST(GridLookup, FindsColumnsByTrimmedTitleIgnoringCase) {
  ResultsTable t(QStringLiteral("PinGrid"));
  t.reset(4, 2);
  t.setCell(1, 0, QStringLiteral("Image"));
  t.setCell(2, 0, QStringLiteral("Pin ID"));
  t.setCell(3, 0, QStringLiteral("Title"));
  EXPECT_EQ(GetColIndex(t, QStringLiteral(" pin id ")), 2);
  EXPECT_EQ(GetColIndex(t, QStringLiteral("missing")), -1);
  EXPECT_EQ(GetColIndex(t, QStringLiteral("  ")), 0);  // column 0's empty title
  EXPECT_EQ(ColExists(t, QStringLiteral("  ")), -1);    // never column 0
  // InsertToGridFNC writes into the titled column of the given row; an unknown title or a row past
  // the end changes nothing.
  InsertToGridFNC(t, QStringLiteral("hello"), QStringLiteral("TITLE"), 1);
  EXPECT_EQ(t.cell(3, 1), QStringLiteral("hello"));
  InsertToGridFNC(t, QStringLiteral("x"), QStringLiteral("nope"), 1);
  InsertToGridFNC(t, QStringLiteral("x"), QStringLiteral("Title"), 5);  // never adds rows
  EXPECT_EQ(t.rowCount(), 2);
  ResultsTable one(QStringLiteral("X"));
  one.reset(1, 2);
  EXPECT_EQ(ColExists(one, QStringLiteral("")), -1);
}

// In a two-row grid, row 1's column 0 decides emptiness: "<Z></Z>" counts as content and blanks do
// not.
TEST(GridLookup, EmptinessFollowsRowOneAndRowCount) {
  ResultsTable t(QStringLiteral("PinGrid"));
  t.reset(4, 2);
  EXPECT_TRUE(isGridEmpty(t));
  t.setCell(0, 1, QStringLiteral("<Z></Z>"));
  EXPECT_FALSE(isGridEmpty(t));
  t.setCell(0, 1, QStringLiteral("   "));
  EXPECT_TRUE(isGridEmpty(t));
  t.addRow();
  EXPECT_FALSE(isGridEmpty(t));  // three rows are never empty
}

// The window tells which table holds unsaved data by this number: what a file keeps changes it,
// how the table looks does not.
TEST(ResultsTable, DataRevisionFollowsTheDataNotTheLooks) {
  // The cases run in order on one table, and each is judged by its own change of revision. For
  // example, the row removed is the one just added, which leaves 3 rows, so {2,1} is a valid
  // order.
  ResultsTable t(QStringLiteral("PinGrid"));
  t.reset(4, 3);
  t.setCell(1, 1, QStringLiteral("a"));
  t.setCell(1, 2, QStringLiteral("b"));
  const struct {
    const char* change;
    std::function<void()> apply;
    bool isData;
  } cases[] = {
      {"cell text", [&] { t.setCell(2, 1, QStringLiteral("x")); }, true},
      {"picture", [&] { t.setCellPicture(3, 1, QStringLiteral("p")); }, true},
      {"row added", [&] { t.addRow(); }, true},
      {"row removed", [&] { t.removeRow(t.rowCount() - 1); }, true},
      {"rows reordered", [&] { t.reorderRows({2, 1}); }, true},
      {"column inserted", [&] { t.insertColumn(2); }, true},
      {"width", [&] { t.setColWidth(1, 321); }, false},
      {"row height", [&] { t.setRowHeight(1, 40); }, false},
      {"check box", [&] { t.setChecked(1, true); }, false},
      {"row colour", [&] { t.setRowColor(1, 0xFFFF0000u); }, false},
      {"hidden by a filter", [&] { t.setRowHidden(1, true); }, false},
      {"word wrap", [&] { t.setColWordWrap(1, true); }, false},
  };
  for (const auto& c : cases) {
    const quint64 before = t.dataRevision();
    c.apply();
    EXPECT_EQ(t.dataRevision() != before, c.isData) << c.change;
  }
}

// Rows keep their texts as UTF-8 in one block each; every text must come back exactly as given,
// whatever it holds, and a change to one cell, a copy or the columns must leave the rest alone.
TEST(ResultsTable, RowTextsComeBackExactlyThroughEveryChange) {
  const QString link = QStringLiteral("<a href=\"https://x.test/pin/7/\">7</a>");
  // The cases cover lone and misordered surrogate halves, an embedded NUL that QStringLiteral
  // keeps as the middle of three characters, and texts close to the placeholder "NO".
  const QString cases[] = {
      QStringLiteral("Title, \u00e9t\u00e9 \u4e2d\u6587 \U0001F600"),
      QString(QChar(0xD83D)) + QStringLiteral("lone high, then a lone low: ") + QChar(0xDE00),
      QString(QChar(0xDE00)) + QChar(0xD83D),  // a pair in the wrong order is two lone halves
      QStringLiteral("\u00ff\u07ff\u0800\uffff"),  // the edges of each UTF-8 length
      QStringLiteral("a\0b"),                       // a NUL inside a text
      QStringLiteral("NO "),                         // near a shared placeholder, but not one
      QStringLiteral("not-given"),
  };
  QString kept;
  {
    ResultsTable t(QStringLiteral("T"));
    // Seven cases plus 4 gives 11 columns, so columns 4 to 10 hold the cases, in rows 0 to 2.
    t.reset(int(std::size(cases)) + 4, 3);
    std::vector<ResultsTable::CellText> cells = {{1, link}, {2, QStringLiteral("first")}, {3, QStringLiteral("NO")}};
    for (size_t i = 0; i < std::size(cases); ++i) cells.push_back({int(i) + 4, cases[i]});
    cells.push_back({2, QStringLiteral("second")});  // a later entry for a column wins
    cells.push_back({99, QStringLiteral("past the columns")});
    // Column 99 lies past the 11 columns; its entry is dropped and no columns are added.
    t.setRowCells(1, cells);
    t.setRowCells(2, {{3, QStringLiteral("NO")}, {1, QStringLiteral("other")}});
    EXPECT_EQ(t.cell(1, 1), link);
    EXPECT_EQ(t.cell(2, 1), QStringLiteral("second"));
    EXPECT_EQ(t.cell(3, 1), QStringLiteral("NO"));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(t.cell(int(i) + 4, 1), cases[i]) << i;
    EXPECT_EQ(t.colCount(), int(std::size(cases)) + 4);
    ASSERT_NE(t.markup(1, 1), nullptr);  // read as setCell's text would be
    EXPECT_EQ(t.visibleText(1, 1), QStringLiteral("7"));
    EXPECT_EQ(t.cell(3, 1).constData(), t.cell(3, 2).constData());  // one static placeholder

    // Changing a copy of a cell's text must leave the table's text untouched.
    QString changed = t.cell(2, 1);
    changed[0] = u'X';
    EXPECT_EQ(t.cell(2, 1), QStringLiteral("second"));
    // These writes cover a longer text, the last column, clearing a cell and a same-length text;
    // each must leave its neighbours intact.
    t.setCell(2, 1, cases[0]);
    t.setCell(t.colCount() - 1, 2, QStringLiteral("last of row 2"));
    t.setCell(3, 2, QString());
    t.setCell(1, 2, QStringLiteral("OTHER"));  // the same length, written over the old bytes
    EXPECT_EQ(t.cell(2, 1), cases[0]);
    EXPECT_EQ(t.cell(1, 1), link);
    EXPECT_TRUE(t.cell(3, 2).isEmpty());
    EXPECT_EQ(t.cell(1, 2), QStringLiteral("OTHER"));
    EXPECT_EQ(t.cell(t.colCount() - 1, 2), QStringLiteral("last of row 2"));
    // Column 5 holds cases[1]; the copy is checked again after the table is destroyed.
    kept = t.cell(5, 1);

    // Columns inserted, then cut: the texts move with their columns and the cut ones go.
    t.insertColumn(2);
    // The new column 2 is empty, and column 2's former text moves to column 3.
    EXPECT_TRUE(t.cell(2, 1).isEmpty());
    EXPECT_EQ(t.cell(3, 1), cases[0]);
    EXPECT_EQ(t.cell(5, 1), cases[0]);  // cases[0] shifted from column 4
    EXPECT_EQ(t.cell(t.colCount() - 1, 2), QStringLiteral("last of row 2"));
    // Cutting to 4 columns and growing back to 8 leaves columns 4 to 7 empty rather than bringing
    // back the old texts.
    t.setColCount(4);
    t.setColCount(8);
    EXPECT_EQ(t.cell(3, 1), cases[0]);
    for (int c = 4; c < 8; ++c) EXPECT_TRUE(t.cell(c, 1).isEmpty()) << c;
    EXPECT_EQ(t.cell(1, 1), link);
  }
  EXPECT_EQ(kept, cases[1]);  // a copy is a text of its own
}

// Random edits checked cell by cell against a plain list of texts: every way a row's block is
// rebuilt or spliced (longer, shorter, same length, past the stored cells, emptied) must leave
// exactly the texts a list would hold.
TEST(ResultsTable, RandomEditsMatchAPlainListOfTexts) {
  // The texts include the empty string, the placeholder and near misses, a lone surrogate, markup
  // and a 300-character text, so edits can shrink, grow or keep a row's length.
  const QString texts[] = {QString(), QStringLiteral("NO"), QStringLiteral("not-given"), QStringLiteral("x"),
                           QStringLiteral("abc"), QStringLiteral("\u00e9t\u00e9"), QStringLiteral("\U0001F600!"),
                           QString(QChar(0xDC00)), QStringLiteral("<a href=\"https://x.test/\">go</a>"),
                           QString(300, u'w')};
  // A fixed seed makes any failing step repeat exactly; pick(n) returns 0 to n-1.
  std::mt19937 random(20261213);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  auto anyText = [&] { return texts[pick(int(std::size(texts)))]; };
  ResultsTable t(QStringLiteral("T"));
  int cols = 6, rows = 5;
  t.reset(cols, rows);
  std::vector<std::vector<QString>> model(static_cast<size_t>(rows), std::vector<QString>(static_cast<size_t>(cols)));
  for (int step = 0; step < 3000; ++step) {
    // Of every 20 steps, 14 set one cell, 3 set several cells of a row, 1 inserts a column, and 1
    // cuts one or two columns while more than two remain. The rest add a column, which includes op
    // 18 when only two columns remain.
    const int op = pick(20);
    if (op < 14) {
      const int c = pick(cols), r = pick(rows);
      const QString text = anyText();
      t.setCell(c, r, text);
      model[size_t(r)][size_t(c)] = text;
    } else if (op < 17) {
      const int r = pick(rows);
      std::vector<ResultsTable::CellText> cells;
      std::vector<QString> kept;  // the views below point into these
      // At most four entries are made, so with reserve(4) push_back never reallocates and the
      // views already in cells stay valid.
      kept.reserve(4);
      for (int k = pick(4); k >= 0; --k) {
        kept.push_back(anyText());
        const int c = pick(cols + 1);  // now and then past the columns: ignored
        cells.push_back({c, kept.back()});
        // The model applies the entries in order, matching the rule that a later entry for a
        // column wins.
        if (c < cols) model[size_t(r)][size_t(c)] = kept.back();
      }
      t.setRowCells(r, cells);
    } else if (op == 17) {
      const int at = pick(cols + 1);
      t.insertColumn(at);
      for (auto& row : model) row.insert(row.begin() + at, QString());
      ++cols;
    } else if (op == 18 && cols > 2) {
      cols = cols - 1 - pick(2);
      t.setColCount(cols);
      for (auto& row : model) row.resize(size_t(cols));
    } else {
      cols += 1;
      t.setColCount(cols);
      for (auto& row : model) row.resize(size_t(cols));
    }
    // Every cell of every row, row 0 included, is compared after each step.
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c)
        ASSERT_EQ(t.cell(c, r), model[size_t(r)][size_t(c)]) << "step " << step << ", cell " << c << "," << r;
  }
}

// Markup is read when asked for and the last reading is reused; it must never outlive a change of
// the cell, nor pass from one table to another with the same cell at the same revision.
TEST(ResultsTable, MarkupReadOnDemandFollowsEveryChange) {
  auto linkTo = [](const QString& shown) { return QStringLiteral("<a href=\"https://x.test/\">%1</a>").arg(shown); };
  ResultsTable a(QStringLiteral("A")), b(QStringLiteral("B"));
  a.reset(3, 3);
  b.reset(3, 3);
  a.setCell(1, 1, linkTo(QStringLiteral("one")));
  b.setCell(1, 1, linkTo(QStringLiteral("two")));
  // The two tables have equal revisions but different texts, so a kept reading looked up by cell
  // and revision alone would show one table's text in the other.
  ASSERT_EQ(a.dataRevision(), b.dataRevision());
  EXPECT_EQ(a.visibleText(1, 1), QStringLiteral("one"));
  EXPECT_EQ(b.visibleText(1, 1), QStringLiteral("two"));
  // markup returns a reading the caller can hold. Replacing the cell gives a new reading and
  // leaves held as it was read.
  const auto held = a.markup(1, 1);
  a.setCell(1, 1, linkTo(QStringLiteral("three")));
  EXPECT_EQ(a.visibleText(1, 1), QStringLiteral("three"));
  EXPECT_EQ(held->visible, QStringLiteral("one"));  // a reading kept by a caller stays whole
  a.setCell(1, 2, linkTo(QStringLiteral("below")));
  // After the swap, row 1 holds "below", and its reading must follow the text rather than row 1's
  // old reading.
  a.reorderRows({2, 1});
  EXPECT_EQ(a.visibleText(1, 1), QStringLiteral("below"));
  // The shown text says whether it came from markup, read afresh or from the kept reading.
  bool isMarkup = false;
  // isMarkup is set to true both when the reading is made now and when it is reused on the second
  // call.
  EXPECT_EQ(b.visibleText(1, 1, &isMarkup), QStringLiteral("two"));
  EXPECT_TRUE(isMarkup);
  ASSERT_NE(b.markup(1, 1), nullptr);
  isMarkup = false;
  EXPECT_EQ(b.visibleText(1, 1, &isMarkup), QStringLiteral("two"));
  EXPECT_TRUE(isMarkup);
  b.setCell(2, 1, QStringLiteral("1 < 2 > 0"));
  EXPECT_EQ(b.markup(2, 1), nullptr);
  EXPECT_EQ(b.visibleText(2, 1, &isMarkup), QStringLiteral("1 < 2 > 0"));
  EXPECT_FALSE(isMarkup);
  // Turning the column's markup off drops the reading and shows the raw link text.
  a.setColMarkup(1, false);
  EXPECT_EQ(a.markup(1, 1), nullptr);
  EXPECT_EQ(a.visibleText(1, 1, &isMarkup), linkTo(QStringLiteral("below")));
  EXPECT_FALSE(isMarkup);
}

// from reads no markup and has 4 columns against to's 3. Moved rows therefore lose column 3, with
// its text and picture, and are read again the way to reads markup.
TEST(ResultsTable, TakeRowsMovesRowsAndReadsTheirMarkupAsTheNewTableDoes) {
  ResultsTable from(QStringLiteral("From"));
  from.setParsesMarkup(false);
  from.reset(4, 3);
  const QString link = QStringLiteral("<a href=\"https://x.test/\">go</a>");
  from.setRowCells(1, {{1, link}, {2, QStringLiteral("a")}, {3, QStringLiteral("dropped")}});
  from.setRowCells(2, {{1, QStringLiteral("plain")}, {2, QStringLiteral("b")}});
  from.setCellPicture(2, 2, QStringLiteral("pic"));
  from.setCellPicture(3, 2, QStringLiteral("gone with its column"));
  from.setRowHeight(2, 40);
  ASSERT_EQ(from.markup(1, 1), nullptr);

  ResultsTable to(QStringLiteral("To"));
  to.reset(3, 2);
  to.setCell(1, 1, QStringLiteral("already here"));
  QSignalSpy structure(&to, &ResultsTable::structureChanged);
  // takeRows moves from's rows from 1 on to the end of to in one structure change and returns the
  // index of the first moved row, here 2; from keeps only row 0.
  EXPECT_EQ(to.takeRows(from, 1), 2);
  EXPECT_EQ(structure.count(), 1);
  EXPECT_EQ(from.rowCount(), 1);
  ASSERT_EQ(to.rowCount(), 4);
  EXPECT_EQ(to.cell(1, 1), QStringLiteral("already here"));
  EXPECT_EQ(to.cell(1, 2), link);
  EXPECT_EQ(to.cell(2, 2), QStringLiteral("a"));
  EXPECT_TRUE(to.cell(3, 2).isEmpty());          // past this table's columns
  ASSERT_NE(to.markup(1, 2), nullptr);           // read as this table reads markup
  EXPECT_EQ(to.visibleText(1, 2), QStringLiteral("go"));
  EXPECT_EQ(to.cell(1, 3), QStringLiteral("plain"));
  EXPECT_EQ(to.cellPicture(2, 3), QStringLiteral("pic"));
  EXPECT_TRUE(to.cellPicture(3, 3).isEmpty());
  EXPECT_EQ(to.rowHeight(3), 40);
  // With nothing left to take, takeRows returns to's row count, 4, and adds nothing.
  EXPECT_EQ(to.takeRows(from, 1), 4);  // nothing left to take
  EXPECT_EQ(to.rowCount(), 4);
}
