/*
 * Tests GridModel, the Qt item model that shows a ResultsTable in a view. Table row 0 supplies the
 * horizontal header, hidden rows are left out, and mapToTableRow and mapFromTableRow convert
 * between view rows and table rows. The display role shows a cell's visible text, while other
 * roles give the raw text, the link, colour spans, the picture and a background colour. Changes to
 * the table reach the model as modelReset, dataChanged or headerDataChanged, and the check box in
 * column 0 writes back to the table.
 */
#include "table/GridModel.h"

#include "core/Texts.h"
#include "table/ResultsTable.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

using namespace tessaly;

namespace {

// Titles in row 0, five data rows "r1".."r5" in column 1, check boxes on every data row.
struct GridModelFiveRows : ::testing::Test {
  // reset(3, 6) gives 3 columns and 6 rows: the title row plus data rows 1 to 5.
  ResultsTable t{QStringLiteral("PinGrid")};
  void SetUp() override {
    t.reset(3, 6);
    t.setCell(1, 0, QStringLiteral("Pin ID"));
    t.setCell(2, 0, QStringLiteral("Title"));
    for (int r = 1; r <= 5; ++r) {
      t.setCell(1, r, QStringLiteral("r%1").arg(r));
      t.addCheckBox(r);
    }
  }
};

// Reads the display text of every view row in one column, which skips hidden rows.
QStringList columnTexts(const GridModel& m, int col) {
  QStringList out;
  for (int r = 0; r < m.rowCount(); ++r) out << m.data(m.index(r, col)).toString();
  return out;
}

}  // namespace

// Each change to row visibility resets the model once. With table rows 2 and 4 hidden, view rows
// 0, 1 and 2 map to table rows 1, 3 and 5. TableRowRole gives the same mapping.
TEST_F(GridModelFiveRows, SkipsHiddenRowsInStoredOrderAndMapsBothWays) {
  GridModel m(&t);
  EXPECT_EQ(m.rowCount(), 5);
  EXPECT_EQ(m.columnCount(), 3);
  EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Pin ID"));

  QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
  t.setRowHidden(2, true);
  t.setRowHidden(4, true);
  EXPECT_EQ(resets.count(), 2);
  EXPECT_EQ(columnTexts(m, 1), (QStringList{QStringLiteral("r1"), QStringLiteral("r3"), QStringLiteral("r5")}));

  const struct { int view, table; } map[] = {{0, 1}, {1, 3}, {2, 5}};
  for (const auto& c : map) {
    EXPECT_EQ(m.mapToTableRow(c.view), c.table);
    EXPECT_EQ(m.mapFromTableRow(c.table), c.view);
    EXPECT_EQ(m.data(m.index(c.view, 1), GridModel::TableRowRole).toInt(), c.table);
  }
  // A hidden row, the title row and a view row past the end all map to -1.
  EXPECT_EQ(m.mapFromTableRow(2), -1);  // hidden
  EXPECT_EQ(m.mapFromTableRow(0), -1);  // the title row is the header
  EXPECT_EQ(m.mapToTableRow(3), -1);
  EXPECT_EQ(m.mapToTableRow(-1), -1);

  // A reorder (a sort) reaches the view in the new stored order, still without the hidden rows.
  t.reorderRows({5, 4, 3, 2, 1});
  EXPECT_EQ(columnTexts(m, 1), (QStringList{QStringLiteral("r5"), QStringLiteral("r3"), QStringLiteral("r1")}));
}

// Table row 2 is view row 1. A link cell shows "77", while Qt::UserRole keeps the raw markup and
// LinkRole gives the href.
TEST_F(GridModelFiveRows, ShowsVisibleTextOfMarkupAndKeepsRawTextAndLink) {
  GridModel m(&t);
  const QString link = QStringLiteral("<a href=\"https://pins.test/pin/77/\">77</a>");
  const QString font = QStringLiteral("<FONT color=\"#000000\" bgcolor=\"#ffcc00\"> COLOR </FONT> #ffcc00");
  t.setCell(1, 2, link);
  t.setCell(2, 2, font);
  t.setCellPicture(2, 3, QStringLiteral("pic3"));

  const QModelIndex linkCell = m.index(1, 1);
  EXPECT_EQ(m.data(linkCell).toString(), QStringLiteral("77"));
  EXPECT_EQ(m.data(linkCell, Qt::UserRole).toString(), link);
  EXPECT_EQ(m.data(linkCell, GridModel::LinkRole).toString(), QStringLiteral("https://pins.test/pin/77/"));

  // The FONT cell yields two spans, and the first one's background is the bgcolor with a full
  // alpha byte. A plain cell has no spans.
  const auto spans = m.data(m.index(1, 2), GridModel::SpansRole).value<QList<CellSpan>>();
  ASSERT_EQ(spans.size(), 2);
  EXPECT_EQ(spans[0].background, 0xFFFFCC00u);
  EXPECT_TRUE(m.data(m.index(0, 1), GridModel::SpansRole).value<QList<CellSpan>>().isEmpty());

  // The picture set on table row 3 is read at view row 2.
  EXPECT_EQ(m.data(m.index(2, 2), GridModel::PictureRole).toString(), QStringLiteral("pic3"));
  EXPECT_TRUE(m.data(m.index(2, 1), GridModel::PictureRole).toString().isEmpty());
}

// Only column 0 answers Qt::CheckStateRole, and setting it checks the table row and emits one
// dataChanged for that view row. No cell is editable, so an EditRole write returns false and
// leaves the text unchanged.
TEST_F(GridModelFiveRows, CheckStateLivesInColumnZeroAndWritesThrough) {
  GridModel m(&t);
  t.setChecked(3, true);
  EXPECT_EQ(m.data(m.index(2, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
  EXPECT_EQ(m.data(m.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  EXPECT_FALSE(m.data(m.index(0, 1), Qt::CheckStateRole).isValid());
  EXPECT_TRUE(m.flags(m.index(0, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);

  QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
  EXPECT_TRUE(m.setData(m.index(0, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(t.isChecked(1));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
  EXPECT_FALSE(m.setData(m.index(0, 1), QStringLiteral("x"), Qt::EditRole));  // never edited
  EXPECT_EQ(t.cell(1, 1), QStringLiteral("r1"));
}

// Table row 2 is hidden before the model is built, so table row 3 shows as view row 1. A change to
// a hidden row emits nothing, and a change to row 0 emits headerDataChanged instead.
TEST_F(GridModelFiveRows, ContentChangesLandOnTheViewRowsOfVisibleTableRows) {
  t.setRowHidden(2, true);
  GridModel m(&t);
  QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
  QSignalSpy header(&m, &QAbstractItemModel::headerDataChanged);

  t.setCell(1, 3, QStringLiteral("x"));  // table row 3 is view row 1
  t.setCell(1, 2, QStringLiteral("y"));  // hidden: nothing to repaint
  t.setCell(2, 0, QStringLiteral("Name"));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
  EXPECT_EQ(changed[0][1].toModelIndex().row(), 1);
  EXPECT_EQ(header.count(), 1);
  EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Name"));

  changed.clear();
  // Changes made inside one update bracket come out as a single dataChanged. Table rows 1 and 5
  // become view rows 0 and 3, and the signal spans from the first to the last.
  t.beginUpdate();
  t.setCell(1, 1, QStringLiteral("a"));
  t.setCell(1, 5, QStringLiteral("b"));
  t.endUpdate();
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
  EXPECT_EQ(changed[0][1].toModelIndex().row(), 3);
}

// A row colour shades the data columns but not the check box cell. A filtered column is shaded
// light green only while a filter is active, and in that column the green replaces the row's red.
TEST_F(GridModelFiveRows, BackgroundFollowsRowColourAndFilterShade) {
  GridModel m(&t);
  t.setRowColor(1, myLightRed);
  EXPECT_EQ(m.data(m.index(0, 1), GridModel::BackgroundArgbRole).toUInt(), myLightRed);
  EXPECT_EQ(m.data(m.index(0, 0), GridModel::BackgroundArgbRole).toUInt(), 0u);  // the check box cell
  EXPECT_EQ(m.data(m.index(1, 1), GridModel::BackgroundArgbRole).toUInt(), 0u);

  t.setColumnFiltered(2, true);
  EXPECT_EQ(m.data(m.index(1, 2), GridModel::BackgroundArgbRole).toUInt(), 0u);  // no active filter yet
  t.setActiveFilter(true);
  EXPECT_EQ(m.data(m.index(0, 2), GridModel::BackgroundArgbRole).toUInt(), myLightGreen);
  EXPECT_EQ(m.data(m.index(1, 2), GridModel::BackgroundArgbRole).toUInt(), myLightGreen);
  EXPECT_EQ(m.data(m.index(0, 1), GridModel::BackgroundArgbRole).toUInt(), myLightRed);
}

// Changing a column width normally resets the model. While resets are held, no reset is emitted,
// and releasing the hold does not emit the missed one.
TEST_F(GridModelFiveRows, HeldResetsKeepTheModelWhileTheViewWritesAWidth) {
  GridModel m(&t);
  QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
  m.setHoldResets(true);
  t.setColWidth(1, 90);
  m.setHoldResets(false);
  EXPECT_EQ(resets.count(), 0);
  t.setColWidth(1, 80);
  EXPECT_EQ(resets.count(), 1);
}
