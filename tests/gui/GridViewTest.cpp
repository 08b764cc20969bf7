// The results-table view on PinGrid built from the column catalogue: pictures, sorting by header
// clicks, copying, check boxes and row colours, status texts, column widths and the Columns dialog.
#include "TempDataDir.h"
#include "core/AppSettings.h"
#include "core/Texts.h"
#include "grid/ColumnsForm.h"
#include "grid/GridCommands.h"
#include "grid/GridHeader.h"
#include "grid/GridView.h"
#include "table/GridCatalogue.h"
#include "table/GridLookup.h"
#include "table/GridModel.h"
#include "table/QuickFilters.h"
#include "table/ResultsTable.h"
#include "table/TableSet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace tessaly;
using namespace tessaly::gui;

namespace {

QImage solid(QColor c) {
  QImage img(40, 30, QImage::Format_ARGB32);
  img.fill(c);
  return img;
}

struct Pin {
  const char* id;
  const char* title;
  const char* saves;
  const char* comments;
  const char* picture;
};

// Saves hold thousands separators and a ranking tie (500) broken by Comments.
const Pin kPins[] = {
    {"101", "Cherry", "1,234", "3", "red"},
    {"102", "apple", "500", "9", "blue"},
    {"103", "Banana", "987", "1", "red"},
    {"104", "date", "500", "2", "red"},
    {"105", "Elder", "12", "7", "blue"},
};

class GridViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    catalogue.SetGrid(tables, QStringLiteral("PinGrid"), settings);
    grid = tables.GetGridObjectByName(QStringLiteral("PinGrid"));
    ASSERT_NE(grid, nullptr);
    grid->pictures().add(QStringLiteral("red"), solid(Qt::red));
    grid->pictures().add(QStringLiteral("blue"), solid(Qt::blue));
    grid->beginUpdate();
    grid->setRowCount(1);
    for (const Pin& p : kPins) {
      const int r = grid->addRow();
      grid->addCheckBox(r);
      grid->setCell(0, r, QStringLiteral("<Z>Image:%1</Z>").arg(QLatin1String(p.picture)));
      grid->setCellPicture(col("Image"), r, QLatin1String(p.picture));
      InsertToGridFNC(*grid, QStringLiteral("<a href=\"https://pins.test/pin/%1/\">%1</a>").arg(QLatin1String(p.id)),
                      QStringLiteral("Pin ID"), r);
      InsertToGridFNC(*grid, QLatin1String(p.title), QStringLiteral("Title"), r);
      InsertToGridFNC(*grid, QLatin1String(p.saves), QStringLiteral("Saves"), r);
      InsertToGridFNC(*grid, QLatin1String(p.comments), QStringLiteral("Comments"), r);
    }
    grid->endUpdate();

    hooks.isRunning = [this] { return running; };
    hooks.status = [this](int label, const QString& text) { labels[label] = text; };
    hooks.statusText = [this](int label) { return labels[label]; };
    hooks.saveColumns = [this] {
      ++saves;
      commands.saveColumns();
    };
    host.resize(1400, 500);
    view = installGridView(&host, grid, hooks);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  }

  int col(const char* title) const { return GetColIndex(*grid, QLatin1String(title)); }

  // The visible texts of one column, top to bottom as shown.
  QStringList shown(const char* title) const {
    QStringList out;
    const GridModel* m = view->gridModel();
    for (int r = 0; r < m->rowCount(); ++r) out << m->data(m->index(r, col(title))).toString();
    return out;
  }

  void clickHeader(const char* title, Qt::KeyboardModifiers mods = {}) {
    GridHeader* h = view->gridHeader();
    const int c = col(title);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, mods, QPoint(h->sectionViewportPosition(c) + 8, h->height() / 2));
  }

  QPoint cellCenter(int viewRow, int c) const {
    return view->visualRect(view->gridModel()->index(viewRow, c)).center();
  }

  QString iniText() const {
    QFile f(settings.SoftIniFile);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  test::TempDataDir data;
  AppSettings settings;
  TableSet tables;
  GridCatalogue catalogue;
  GridCommands commands{catalogue, tables, settings};
  ResultsTable* grid = nullptr;
  GridViewHooks hooks;
  QWidget host;
  GridView* view = nullptr;
  bool running = false;
  int saves = 0;
  QHash<int, QString> labels;
};

TEST_F(GridViewTest, ShowsTheCatalogueLayoutAndDrawsEachPictureOnce) {
  EXPECT_EQ(view->objectName(), QStringLiteral("PinGrid"));
  EXPECT_EQ(view->parentWidget(), &host);
  EXPECT_EQ(view->gridModel()->columnCount(), 56);
  EXPECT_EQ(view->gridModel()->rowCount(), 5);
  EXPECT_EQ(view->columnWidth(0), 25);
  EXPECT_EQ(view->columnWidth(col("Image")), 50);
  EXPECT_EQ(view->columnWidth(col("Title")), 300);
  EXPECT_EQ(view->gridHeader()->height(), 25);
  EXPECT_EQ(labels[1], QStringLiteral("Total Items: 5"));

  EXPECT_EQ(view->gridHeader()->pictureFor(0), QStringLiteral("checkbox"));
  EXPECT_EQ(view->gridHeader()->pictureFor(col("Title")), QStringLiteral("search"));
  EXPECT_TRUE(view->gridHeader()->pictureFor(col("Image")).isEmpty());
  // Picture columns cannot be sized by mouse; data columns can.
  EXPECT_EQ(view->gridHeader()->sectionResizeMode(col("Image")), QHeaderView::Fixed);
  EXPECT_EQ(view->gridHeader()->sectionResizeMode(0), QHeaderView::Fixed);
  EXPECT_EQ(view->gridHeader()->sectionResizeMode(col("Saves")), QHeaderView::Interactive);

  const QImage first = view->viewport()->grab().toImage();
  // Two picture names shown in five rows: two scaled pixmaps, and none more on the next paint.
  EXPECT_EQ(view->pictureCache().conversions(), 2);
  view->viewport()->grab();
  EXPECT_EQ(view->pictureCache().conversions(), 2);
  // Stretched over the whole cell.
  const QRect imageCell = view->visualRect(view->gridModel()->index(1, col("Image")));
  EXPECT_EQ(QColor(first.pixel(imageCell.topLeft() + QPoint(1, 1))), QColor(Qt::blue));
  EXPECT_EQ(QColor(first.pixel(imageCell.bottomRight() - QPoint(1, 1))), QColor(Qt::blue));

  // The picture slider: row heights and the "Image" width follow, the pictures are scaled anew once.
  EXPECT_EQ(commands.setPictureSize(*grid, 60.4), QStringLiteral("60 px"));
  EXPECT_EQ(view->rowHeight(0), 60);
  EXPECT_EQ(view->rowHeight(4), 60);
  EXPECT_EQ(view->columnWidth(col("Image")), 60);
  view->viewport()->grab();
  EXPECT_EQ(view->pictureCache().conversions(), 4);
}

TEST_F(GridViewTest, HeaderClicksSortAndShiftClickAddsAKey) {
  clickHeader("Saves");
  EXPECT_EQ(shown("Saves"), (QStringList{QStringLiteral("12"), QStringLiteral("500"), QStringLiteral("500"),
                                         QStringLiteral("987"), QStringLiteral("1,234")}));
  EXPECT_EQ(grid->headerPicture(col("Saves")), QStringLiteral("sort_down"));
  EXPECT_TRUE(view->sortTimer()->isActive());

  clickHeader("Saves");
  EXPECT_EQ(shown("Saves").first(), QStringLiteral("1,234"));
  EXPECT_EQ(grid->headerPicture(col("Saves")), QStringLiteral("sort_up"));

  // Saves stays descending as the first key; Comments breaks the tie between the two 500s.
  clickHeader("Comments", Qt::ShiftModifier);
  ASSERT_EQ(grid->sortColumns().size(), 2);
  EXPECT_EQ(grid->sortColumns()[0].col, col("Saves"));
  EXPECT_FALSE(grid->sortColumns()[0].ascending);
  EXPECT_EQ(grid->sortColumns()[1].col, col("Comments"));
  EXPECT_TRUE(grid->sortColumns()[1].ascending);
  EXPECT_EQ(shown("Pin ID"), (QStringList{QStringLiteral("101"), QStringLiteral("103"), QStringLiteral("104"),
                                          QStringLiteral("102"), QStringLiteral("105")}));

  // Text columns ignore markup and case.
  clickHeader("Title");
  EXPECT_EQ(shown("Title"), (QStringList{QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral("Cherry"),
                                         QStringLiteral("date"), QStringLiteral("Elder")}));

  // Two seconds later the sort picture gives way to the filter picture again.
  view->sortTimer()->setInterval(1);
  view->sortTimer()->start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return grid->headerPicture(col("Title")) == QLatin1String("search"); }, 2000));

  // Refused: during a run, and on picture columns.
  running = true;
  clickHeader("Saves");
  EXPECT_EQ(shown("Title").first(), QStringLiteral("apple"));
  running = false;
  clickHeader("Image");
  EXPECT_EQ(grid->sortColumns().size(), 1);
  EXPECT_EQ(grid->sortColumns()[0].col, col("Title"));
}

TEST_F(GridViewTest, ClickOnAHeaderPictureAsksForTheFilterInsteadOfSorting) {
  // The first-fill column fit runs first: its model reset would clear a wrongly made selection.
  QCoreApplication::processEvents();
  QSignalSpy pictures(view, &GridView::headerPictureClicked);
  GridHeader* h = view->gridHeader();
  const QRect pic = h->pictureRect(col("Title"));
  ASSERT_FALSE(pic.isNull());
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, pic.center());
  ASSERT_EQ(pictures.count(), 1);
  EXPECT_EQ(pictures[0][0].toInt(), col("Title"));
  EXPECT_EQ(pictures[0][1].toPoint(), h->mapToGlobal(QPoint(h->sectionViewportPosition(col("Title")), h->height())));
  EXPECT_TRUE(grid->sortColumns().isEmpty());
  EXPECT_TRUE(view->selectionModel()->selectedIndexes().isEmpty()) << "a header press selects no column";

  // While a run is on only the check-box menu may open.
  running = true;
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, pic.center());
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, h->pictureRect(0).center());
  ASSERT_EQ(pictures.count(), 2);
  EXPECT_EQ(pictures[1][0].toInt(), 0);
}

TEST_F(GridViewTest, CtrlCCopiesSelectedVisibleTextsTabSeparated) {
  QItemSelectionModel* sel = view->selectionModel();
  const GridModel* m = view->gridModel();
  // A disjoint selection: two cells of the first row, one of the third, and a check-box cell.
  sel->select(m->index(0, col("Pin ID")), QItemSelectionModel::Select);
  sel->select(m->index(0, col("Title")), QItemSelectionModel::Select);
  sel->select(m->index(2, col("Saves")), QItemSelectionModel::Select);
  sel->select(m->index(2, 0), QItemSelectionModel::Select);
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("101\tCherry\n987"));
  EXPECT_EQ(view->highlightedTableRows(), (QList<int>{1, 3}));

  // Pasting is refused: the table stays as it is.
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
  view->setCurrentIndex(m->index(1, col("Title")));
  QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(grid->cell(col("Title"), 2), QStringLiteral("apple"));
}

TEST_F(GridViewTest, CtrlCOnTheColourColumnCopiesTheColourCode) {
  const int color = col("Dominant Color");
  grid->setCell(color, 1, QStringLiteral("<FONT color=\"#000000\" bgcolor=\"#6fd6f0\"> COLOR </FONT> #6fd6f0"));
  grid->setCell(color, 2, notGivenText);
  const GridModel* m = view->gridModel();
  QItemSelectionModel* sel = view->selectionModel();
  sel->select(m->index(0, col("Pin ID")), QItemSelectionModel::Select);
  sel->select(m->index(0, color), QItemSelectionModel::Select);
  sel->select(m->index(1, color), QItemSelectionModel::Select);
  QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("101\t#6fd6f0\nnot-given"));
}

TEST_F(GridViewTest, DoubleClickAndCheckBoxClickFlipTheCheckAndColourTheRow) {
  QWidget* vp = view->viewport();
  QTest::mouseDClick(vp, Qt::LeftButton, {}, cellCenter(1, col("Title")));
  EXPECT_TRUE(grid->isChecked(2));
  EXPECT_EQ(grid->rowColor(2), myLightRed);
  EXPECT_EQ(labels[3], QStringLiteral("Selected rows: 1"));

  view->clearSelection();
  const QImage painted = vp->grab().toImage();
  const QRect title = view->visualRect(view->gridModel()->index(1, col("Comments")));
  EXPECT_EQ(painted.pixel(title.topLeft() + QPoint(2, 2)), myLightRed);

  // The check box of row 4; the click on its cell also reports where it was.
  QTest::mouseClick(vp, Qt::LeftButton, {}, cellCenter(3, 0));
  EXPECT_TRUE(grid->isChecked(4));
  EXPECT_EQ(labels[3], QStringLiteral("Selected rows: 2, Row: 4, Col: 0"));

  // A cell click keeps the count in front of the position; a later click replaces the position.
  QTest::mouseClick(vp, Qt::LeftButton, {}, cellCenter(4, 2));
  EXPECT_EQ(labels[3], QStringLiteral("Selected rows: 2, Row: 5, Col: 2"));
  QTest::mouseClick(vp, Qt::LeftButton, {}, cellCenter(2, 3));
  EXPECT_EQ(labels[3], QStringLiteral("Selected rows: 2, Row: 3, Col: 3"));

  QTest::mouseDClick(vp, Qt::LeftButton, {}, cellCenter(1, col("Title")));
  EXPECT_FALSE(grid->isChecked(2));
  EXPECT_EQ(grid->rowColor(2), 0u);
  EXPECT_EQ(labels[3], QStringLiteral("Selected rows: 1"));
  view->toggleCheck(4);
  EXPECT_EQ(labels[3], QStringLiteral("Selected rows: 0"));
  QTest::mouseClick(vp, Qt::LeftButton, {}, cellCenter(0, 3));
  EXPECT_EQ(labels[3], QStringLiteral("Row: 1, Col: 3"));

  // "Annotations" opens the viewer instead of flipping the check.
  QSignalSpy viewer(view, &GridView::annotationViewerRequested);
  const int ann = col("Annotations");
  view->scrollTo(view->gridModel()->index(0, ann));
  QTest::mouseDClick(vp, Qt::LeftButton, {}, cellCenter(0, ann));
  ASSERT_EQ(viewer.count(), 1);
  EXPECT_EQ(viewer[0][0].toInt(), 1);
  EXPECT_FALSE(grid->isChecked(1));
}

TEST_F(GridViewTest, FilteredColumnsAreShadedAndHiddenRowsLeaveTheView) {
  grid->setColumnFiltered(col("Saves"), true);
  grid->setActiveFilter(true);
  grid->beginUpdate();
  grid->setRowHidden(2, true);
  grid->endUpdate();
  EXPECT_EQ(view->gridModel()->rowCount(), 4);
  EXPECT_EQ(labels[1], QStringLiteral("Total Items: 5 (4 shown)")) << "the status tells the filter hides rows";
  EXPECT_EQ(shown("Pin ID").at(1), QStringLiteral("103"));
  view->clearSelection();
  const QImage painted = view->viewport()->grab().toImage();
  const QRect saves = view->visualRect(view->gridModel()->index(3, col("Saves")));
  EXPECT_EQ(painted.pixel(saves.bottomRight() - QPoint(2, 2)), myLightGreen);
  const QRect titleCell = view->visualRect(view->gridModel()->index(3, col("Title")));
  EXPECT_NE(painted.pixel(titleCell.bottomRight() - QPoint(2, 2)), myLightGreen);
}

// What the window holds of the viewport (its backing store, read back through the platform's
// grab) against a fresh paint of it: a region the last repaint left out keeps its old picture.
bool viewportShownAsPainted(QWidget* viewport) {
  QWidget* top = viewport->window();
  const QPoint at = viewport->mapTo(top, QPoint(0, 0));
  const QImage shown =
      top->screen()->grabWindow(top->winId(), at.x(), at.y(), viewport->width(), viewport->height()).toImage();
  const QImage fresh = viewport->grab().toImage();
  return !shown.isNull() && shown.convertToFormat(QImage::Format_RGB32) == fresh.convertToFormat(QImage::Format_RGB32);
}

TEST_F(GridViewTest, AQuickFilterAndARowHeightChangeRepaintTheWholeViewport) {
  QWidget* vp = view->viewport();
  ASSERT_TRUE(QTest::qWaitFor([&] { return viewportShownAsPainted(vp); }, 3000)) << "not even at rest";

  // Rows leave and the ones below move up, as they do under the quick-filter dialog.
  FilterNumberListItemClick(*grid, col("Saves"), QStringLiteral("Greater > 600"));
  ASSERT_EQ(shown("Saves"), (QStringList{QStringLiteral("1,234"), QStringLiteral("987")}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return viewportShownAsPainted(vp); }, 3000)) << "after the filter";

  SetPictureSize(*grid, 60);
  ASSERT_EQ(view->rowHeight(1), 60);
  EXPECT_TRUE(QTest::qWaitFor([&] { return viewportShownAsPainted(vp); }, 3000)) << "after the row heights";

  FilterNumberClearColumn(*grid, col("Saves"));
  ASSERT_EQ(view->gridModel()->rowCount(), 5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return viewportShownAsPainted(vp); }, 3000)) << "after clearing the filter";
}

TEST_F(GridViewTest, SelectedRowsCountsOnlyTheRowsAFilterShows) {
  view->toggleCheck(2);
  view->toggleCheck(3);
  EXPECT_EQ(labels[3], QStringLiteral("Selected rows: 2"));
  grid->setActiveFilter(true);
  grid->setRowHidden(2, true);
  view->toggleCheck(4);
  EXPECT_EQ(labels[3], QStringLiteral("Selected rows: 2"));  // rows 3 and 4; hidden row 2 is not counted
  view->toggleCheck(3);
  EXPECT_EQ(labels[3], QStringLiteral("Selected rows: 1"));
}

TEST_F(GridViewTest, TrendTableTakesChartWidthAndRowHeightWithItsFirstResult) {
  catalogue.SetGrid(tables, QStringLiteral("TrendGrid"), settings);
  ResultsTable* trends = tables.GetGridObjectByName(QStringLiteral("TrendGrid"));
  ASSERT_NE(trends, nullptr);
  QWidget trendHost;
  trendHost.resize(900, 300);
  GridView* trendView = installGridView(&trendHost, trends, hooks);
  trendHost.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&trendHost));
  const int chart = GetColIndex(*trends, QStringLiteral("Chart"));
  ASSERT_GT(chart, 0);
  EXPECT_NE(trendView->columnWidth(chart), 133);  // the catalogue's width while empty
  EXPECT_EQ(labels[1], QStringLiteral("Total Items: 0"));

  // The first result goes into the blank row 1: cells change, the structure does not.
  trends->setCell(0, 1, QStringLiteral("<Z>ImageName:t1</Z>"));
  InsertToGridFNC(*trends, QStringLiteral("garden ideas"), QStringLiteral("Keyword"), 1);
  EXPECT_EQ(trends->colWidth(chart), 133);
  EXPECT_EQ(trendView->columnWidth(chart), 133);
  EXPECT_EQ(trendView->rowHeight(0), trendsRowHeight);
  EXPECT_EQ(labels[1], QStringLiteral("Total Items: 1"));
}

TEST_F(GridViewTest, ColumnWidthsGoBothWays) {
  // The user sizes a column: the width lands in the table and the catalogue is saved, and the
  // selection survives (no model reset under the drag).
  view->selectionModel()->select(view->gridModel()->index(1, 2), QItemSelectionModel::Select);
  view->gridHeader()->resizeSection(col("Title"), 222);
  EXPECT_EQ(grid->colWidth(col("Title")), 222);
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(iniText().contains(QStringLiteral("Title|222|text,")));
  EXPECT_TRUE(view->selectionModel()->isSelected(view->gridModel()->index(1, 2)));

  // Width 0 in the table hides the column; a width brings it back.
  grid->setColWidth(col("Saves"), 0);
  EXPECT_TRUE(view->isColumnHidden(col("Saves")));
  grid->setColWidth(col("Saves"), 120);
  EXPECT_FALSE(view->isColumnHidden(col("Saves")));
  EXPECT_EQ(view->columnWidth(col("Saves")), 120);
  EXPECT_EQ(saves, 1);  // widths the program sets are not the user's sizing

  commands.autoFitColumnWidths(*view);
  const int fitted = grid->colWidth(col("Title"));
  EXPECT_LT(fitted, 222);
  EXPECT_GE(fitted, view->gridHeader()->sectionSizeHint(col("Title")) + 5);
  EXPECT_EQ(view->columnWidth(col("Title")), fitted);

  commands.resetColumnWidths(*grid);
  EXPECT_EQ(view->columnWidth(col("Title")), 300);
}

TEST_F(GridViewTest, AFreshFillSizesColumnsToCaptionAndContentButKeepsTheUsersWidths) {
  const auto defaultWidth = [](const char* title) {
    for (const GridColEntry& e : GridCatalogue::entriesOf(GridCatalogue::defaultLineFor(QStringLiteral("PinGrid"))))
      if (e.title == QLatin1String(title)) return GridCatalogue::parseWidth(e.width, -1);
    return -1;
  };
  const auto refill = [&](const QString& title) {
    grid->beginUpdate();
    grid->setCell(2, 1, QString());
    grid->setCell(3, 1, QString());
    grid->endUpdate();
    QTest::qWait(20);  // the emptied table is seen as such
    grid->beginUpdate();
    InsertToGridFNC(*grid, QStringLiteral("<a href=\"https://pins.test/pin/101/\">101</a>"), QStringLiteral("Pin ID"), 1);
    InsertToGridFNC(*grid, title, QStringLiteral("Title"), 1);
    grid->endUpdate();
    QTest::qWait(20);
  };
  // Widths the catalogue gave and the fill did not need are left alone.
  EXPECT_EQ(grid->colWidth(col("Title")), defaultWidth("Title"));
  EXPECT_EQ(grid->colWidth(col("Saves")), defaultWidth("Saves"));

  // A long title widens its column (up to a bound); a width the user chose stays as it is.
  view->gridHeader()->resizeSection(col("Saves"), 40);
  const QString longTitle = QStringLiteral("A pin title long enough to be cut at the catalogue width of this column");
  refill(longTitle);
  const int title = grid->colWidth(col("Title"));
  EXPECT_GT(title, defaultWidth("Title"));
  EXPECT_GE(title, std::min(view->fontMetrics().horizontalAdvance(longTitle), 480));
  EXPECT_LE(title, 480);
  EXPECT_EQ(view->columnWidth(col("Title")), title);
  EXPECT_EQ(grid->colWidth(col("Saves")), 40);

  // Sizing happens once per fill: the user narrows the title, and it stays narrow.
  view->gridHeader()->resizeSection(col("Title"), 150);
  grid->beginUpdate();
  InsertToGridFNC(*grid, QStringLiteral("999"), QStringLiteral("Comments"), 1);
  grid->endUpdate();
  QTest::qWait(20);
  EXPECT_EQ(grid->colWidth(col("Title")), 150);
}

TEST_F(GridViewTest, ColumnsFormListsDataColumnsAndUncheckingHidesOne) {
  QPushButton button(QStringLiteral("Columns"), &host);
  button.move(300, 10);
  button.show();
  ColumnsForm* form = commands.showColumnsForm(*grid, &button);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->width(), 219);
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // As tall as the screen allows (54 columns do not fit on it), and wholly on it.
  const QRect area = form->screen()->availableGeometry();
  EXPECT_EQ(form->height(), area.height());
  EXPECT_TRUE(area.contains(form->geometry()));
  EXPECT_EQ(form->geometry().right() + 1, button.mapToGlobal(QPoint(button.width(), 0)).x());

  auto* list = form->findChild<QListWidget*>(QStringLiteral("ColumnsCheckedListBox"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 54);  // 55 data columns less the picture column
  // The filter box keeps the columns whose titles hold its text.
  form->findChild<QLineEdit*>(QStringLiteral("ColumnsFilterEdit"))->setText(QStringLiteral("COMMENT"));
  QStringList shown;
  for (int i = 0; i < list->count(); ++i)
    if (!list->item(i)->isHidden()) shown << list->item(i)->text();
  EXPECT_EQ(shown, QStringList{QStringLiteral("Comments")});
  form->findChild<QLineEdit*>(QStringLiteral("ColumnsFilterEdit"))->clear();
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Pin ID"));
  QListWidgetItem* title = list->findItems(QStringLiteral("Title"), Qt::MatchExactly).value(0);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->checkState(), Qt::Checked);

  title->setCheckState(Qt::Unchecked);
  EXPECT_EQ(grid->colWidth(col("Title")), 0);
  EXPECT_TRUE(view->isColumnHidden(col("Title")));
  EXPECT_TRUE(iniText().contains(QStringLiteral("Title|0|text,")));

  title->setCheckState(Qt::Checked);
  EXPECT_EQ(grid->colWidth(col("Title")), defaultColWidth);

  form->findChild<QPushButton*>(QStringLiteral("UncheckAllBtn"))->click();
  EXPECT_EQ(grid->colWidth(col("Pin ID")), 0);
  EXPECT_EQ(grid->colWidth(col("Image")), 50);  // picture columns are not in the list
  EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);

  form->findChild<QPushButton*>(QStringLiteral("CheckAllBtn"))->click();
  EXPECT_EQ(grid->colWidth(col("Title")), 300);
  EXPECT_FALSE(view->isColumnHidden(col("Title")));
  EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("DefaultsBtn"))->text(), QStringLiteral("Defaults"));

  // Losing focus closes it.
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(form, &deactivate);
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
