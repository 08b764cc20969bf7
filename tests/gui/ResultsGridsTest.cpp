// The main window's results tables as wired together: each table in its tab under its command
// bar, sorting by header clicks, the Filters buttons and header filters acting on the view, the
// rule table following the tabs, "Clear", the close question, and keyword-file drops.
#include "MainFormRig.h"
#include "kit/MessageBoxPort.h"
#include "filters/FilterCommands.h"
#include "filters/FilterForm.h"
#include "filters/FilterNumberForm.h"
#include "grid/GridHeader.h"
#include "grid/GridView.h"
#include "menus/GridMenuBuilder.h"
#include "table/FilterEngine.h"
#include "table/GridModel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace tessaly;
using tessaly::gui::GridView;
using tessaly::gui::MainForm;
using tessaly::gui::MessageBoxPort;

namespace {

// Each test gets its own fixture object and so a fresh main window and empty tables. In every
// table, row 0 holds the headers and data starts at row 1, while the view's model counts from 0.
class ResultsGridsTest : public ::testing::Test {
protected:
  // The view that shows the pins table, looked up by TableId rather than by object name.
  GridView* pinView() { return rig.grids().view(TableId::Pins); }

  // The visible texts of one column of PinGrid, top to bottom as the view shows them.
  QStringList shown(const char* title) {
    QStringList out;
    const GridModel* m = pinView()->gridModel();
    // This reads through the view's model rather than the stored table, so the list follows any
    // sort or filter the view applies; rig.col turns a header title into a column index.
    for (int r = 0; r < m->rowCount(); ++r) out << m->data(m->index(r, rig.col(title))).toString();
    return out;
  }

  // The window must be shown and exposed before tab switches and mouse clicks act as they do for a
  // user. Because this helper returns void, a failed ASSERT here ends only the helper, not the
  // calling test.
  void showTab(int index) {
    rig.form->show();
    rig.form->findChild<QTabWidget*>(QStringLiteral("MainTabControl"))->setCurrentIndex(index);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.form.get()));
  }

  // Only Confirm messages are kept, in the order the port recorded them; warnings and notices are
  // skipped.
  QStringList confirms() const {
    QStringList out;
    for (const MessageBoxPort::Message& m : rig.form->port().messages())
      if (m.kind == MessageBoxPort::Kind::Confirm) out << m.text;
    return out;
  }

  // Owns the main window under test and gives access to its tables, views and message port.
  test::MainFormRig rig;
};

// The bars are listed in tab order: the table in bars[i] must live on tab i + 1.
TEST_F(ResultsGridsTest, EachTableSitsInItsTabUnderItsCommandBar) {
  struct Bar {
    const char* grid;
    const char* file;
    const char* filters;
    const char* columns;
  };
  // The button names do not follow one pattern (PinsFilterBtn, PeopleColumnsBtn, TopicFileBtn), so
  // each one is spelled out.
  const Bar bars[] = {
      {"KeywordGrid", "KeywordsFileBtn", "KeywordsFiltersBtn", "KeywordsColumnsBtn"},
      {"TrendGrid", "TrendsFileBtn", "TrendsFiltersBtn", "TrendsColumnsBtn"},
      {"PinGrid", "PinsFileBtn", "PinsFilterBtn", "PinColumnsBtn"},
      {"BoardGrid", "BoardsFileBtn", "BoardsFiltersBtn", "BoardsColumnsBtn"},
      {"UserGrid", "UsersFileBtn", "UsersFiltersBtn", "PeopleColumnsBtn"},
      {"AnnotationGrid", "TopicFileBtn", "TopicFilterBtn", "AnnotationsColumnsBtn"},
  };
  auto* tabs = rig.form->findChild<QTabWidget*>(QStringLiteral("MainTabControl"));
  for (int i = 0; i < 6; ++i) {
    const Bar& b = bars[i];
    const QString grid = QLatin1String(b.grid);
    SCOPED_TRACE(b.grid);
    QWidget* host = rig.form->gridHost(grid);
    GridView* view = rig.grids().viewNamed(grid);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), grid);
    EXPECT_TRUE(host->isAncestorOf(view));
    EXPECT_TRUE(tabs->widget(i + 1)->isAncestorOf(view));
    // Qt::CustomContextMenu means right clicks are routed to the window's own menus instead of the
    // default one.
    EXPECT_EQ(view->contextMenuPolicy(), Qt::CustomContextMenu);  // the context menus are installed

    const QList<QPair<const char*, QString>> buttons = {
        {b.file, QStringLiteral("File")}, {b.filters, QStringLiteral("Filters")}, {b.columns, QStringLiteral("Columns")}};
    for (const auto& [name, text] : buttons) {
      auto* button = host->findChild<QPushButton*>(QLatin1String(name));
      ASSERT_NE(button, nullptr) << name;
      EXPECT_EQ(button->text(), text);
      // The grids registry must hand out the same widget that sits under this table's host, not a
      // copy.
      EXPECT_EQ(rig.grids().button(QLatin1String(name)), button);
    }
    auto* clear = host->findChild<QPushButton*>(QStringLiteral("PinsClearBtn"));
    // The pins host is the only one with a Clear button; under every other host findChild returns
    // null.
    EXPECT_EQ(clear != nullptr, grid == QLatin1String("PinGrid"));
    if (clear) {
      EXPECT_EQ(clear->text(), QStringLiteral("Clear"));
    }
  }
}

TEST_F(ResultsGridsTest, HeaderClickSortsByOneColumnAndShiftClickAddsTheNextKey) {
  test::fillPins(rig.pins());
  // "1,234" ends up last, so the sort compares numbers, not text: as text, "1,234" sorts before
  // "12", because ',' comes before '2'.
  EXPECT_TRUE(pinView()->headerClick(rig.col("Saves"), false));
  EXPECT_EQ(shown("Saves"), (QStringList{QStringLiteral("12"), QStringLiteral("500"), QStringLiteral("500"),
                                         QStringLiteral("987"), QStringLiteral("1,234")}));

  // The two 500s are ordered by Comments now; the stored rows moved with the view.
  EXPECT_TRUE(pinView()->headerClick(rig.col("Comments"), true));
  // Expected order: 105 has 12 saves, then the two 500s (104 before 102 by Comments), then 103
  // with 987 and 101 with 1,234.
  EXPECT_EQ(shown("Pin ID"), (QStringList{QStringLiteral("105"), QStringLiteral("104"), QStringLiteral("102"),
                                          QStringLiteral("103"), QStringLiteral("101")}));
  // Stored row 2 is the second data row, so it now holds 104: the stored rows were reordered, not
  // just the view.
  EXPECT_EQ(rig.pins().visibleText(rig.col("Pin ID"), 2), QStringLiteral("104"));
  // Multi-line cells travel whole with their row.
  EXPECT_EQ(rig.pins().cell(rig.col("Title"), 5), QStringLiteral("Cherry\r\npie"));
  EXPECT_EQ(rig.pins().cellPicture(rig.col("Image"), 5), QStringLiteral("red"));
}

TEST_F(ResultsGridsTest, FiltersButtonOpensItsMenuForItsTable) {
  // Tab 5 holds UserGrid, the fifth entry in the tab-order list above.
  showTab(5);
  auto* button = rig.grids().button(QStringLiteral("UsersFiltersBtn"));
  button->click();
  QMenu* popup = rig.grids().filters().filtersPopup();
  ASSERT_TRUE(popup->isVisible());
  // The shared popup records which grid opened it in TagString, so its items act on that table.
  EXPECT_EQ(popup->property("TagString").toString(), QStringLiteral("UserGrid"));
  // The menu opens just below the button's bottom-left corner, in global screen coordinates.
  EXPECT_EQ(popup->pos(), button->mapToGlobal(QPoint(0, button->height())));
  QAction* show = gui::findMenuAction(popup, QStringLiteral("OpenFiltersMI"));
  ASSERT_NE(show, nullptr);
  show->trigger();
  popup->hide();

  gui::FilterForm* form = rig.grids().filters().filterForm();
  EXPECT_TRUE(form->isVisible());
  // The rule table is bound to the Users table object itself, and its title uses the tab name
  // "People".
  EXPECT_EQ(form->grid(), &rig.grids().table(TableId::Users));
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("TitleLabel"))->text(), QStringLiteral("People"));
  form->hide();
}

// From the header picture to rows gone from the view, and the open rule table following tabs.
TEST_F(ResultsGridsTest, SavesHeaderPictureOpensTheNumberFilterThatHidesRowsInTheView) {
  test::fillPins(rig.pins());
  // Tab 3 holds PinGrid.
  showTab(3);
  GridView* view = pinView();
  ASSERT_EQ(view->gridModel()->rowCount(), 5);

  gui::GridHeader* header = view->gridHeader();
  const QRect picture = header->pictureRect(rig.col("Saves"));
  ASSERT_FALSE(picture.isNull());
  // The click lands in the filter picture's rectangle inside the header's Saves section, not on
  // the sort area.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, picture.center());
  gui::FilterNumberForm* number = rig.grids().filters().filterNumberForm();
  ASSERT_TRUE(number->isVisible());
  EXPECT_EQ(number->findChild<QLabel*>(QStringLiteral("TextColumnLabel"))->text(), QStringLiteral("Saves"));
  // No ready-made filter names "Saves": a typed condition is the way.
  EXPECT_EQ(number->findChild<QListWidget*>(QStringLiteral("FiltersListBox"))->count(), 0);
  EXPECT_TRUE(rig.pins().sortColumns().isEmpty());  // a picture click does not sort

  number->findChild<QLineEdit*>(QStringLiteral("FilterEdit"))->setText(QStringLiteral(">600"));
  // Button1 applies the condition typed in FilterEdit to the Saves column.
  number->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
  // Only the two rows above 600 remain in the view. The other three are still stored, as the Clear
  // test's row count of 6 shows.
  EXPECT_EQ(shown("Saves"), (QStringList{QStringLiteral("1,234"), QStringLiteral("987")}));
  number->hide();

  // The rule table open on the pins follows a switch to the People tab, and back.
  rig.grids().filters().showFilters(rig.pins());
  gui::FilterForm* form = rig.grids().filters().filterForm();
  ASSERT_EQ(form->filterGrid()->rowCount(), 1);
  EXPECT_EQ(form->filterGrid()->item(0, 0)->text(), QStringLiteral("Saves"));
  showTab(5);
  EXPECT_EQ(form->grid(), &rig.grids().table(TableId::Users));
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("TitleLabel"))->text(), QStringLiteral("People"));
  // People has no rules, so the first cell is either missing or blank, depending on how the grid
  // clears itself.
  EXPECT_TRUE(form->filterGrid()->item(0, 0) == nullptr || form->filterGrid()->item(0, 0)->text().isEmpty());
  // Rules are kept per table: returning to Pins brings back the Saves rule.
  showTab(3);
  EXPECT_EQ(form->grid(), &rig.pins());
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("TitleLabel"))->text(), QStringLiteral("Pins"));
  EXPECT_EQ(form->filterGrid()->item(0, 0)->text(), QStringLiteral("Saves"));

  // A closed rule table stays where it was.
  form->hide();
  // A hidden rule table ignores tab switches and stays bound to the pins.
  showTab(1);
  EXPECT_EQ(form->grid(), &rig.pins());
}

TEST_F(ResultsGridsTest, PinsClearAsksThenDropsFiltersAndRows) {
  test::fillPins(rig.pins());
  // Applies the same >600 rule straight through the filter commands, without opening any form.
  ASSERT_TRUE(FilterNumberApplyTyped(rig.pins(), rig.col("Saves"), QStringLiteral(">600"), rig.form->port()));
  auto* clear = rig.grids().button(QStringLiteral("PinsClearBtn"));

  // The fake port gives "No" to the next question, so Clear must leave the rows and the filter
  // untouched.
  rig.form->port().setNextAnswer(false);
  clear->click();
  EXPECT_EQ(confirms(), QStringList{QStringLiteral("Clear all data?")});
  // 6 rows means the header row plus the five pins; filtered rows count too.
  EXPECT_EQ(rig.pins().rowCount(), 6);
  EXPECT_TRUE(rig.pins().hasActiveFilter());

  rig.form->port().setNextAnswer(true);
  clear->click();
  EXPECT_TRUE(isGridEmpty(rig.pins()));
  EXPECT_FALSE(rig.pins().hasActiveFilter());
  // The filter engine must hold no rule items for the table after a confirmed Clear.
  EXPECT_TRUE(FilterEngine::itemsOf(rig.pins()).isEmpty());
  EXPECT_EQ(rig.pins().pictures().count(), 0);
  // Even after everything is dropped, the view still shows one blank row.
  EXPECT_EQ(pinView()->gridModel()->rowCount(), 1);  // the one blank row
}

TEST_F(ResultsGridsTest, ClosingAsksOnlyWhilePinGridHoldsData) {
  test::fillPins(rig.pins());
  rig.form->show();
  rig.form->port().setNextAnswer(true);
  // With pins loaded, close() asks the save question; with the answer set to yes, it returns false
  // and the window stays open.
  EXPECT_FALSE(rig.form->close());
  EXPECT_TRUE(rig.form->isVisible());
  EXPECT_EQ(confirms(), QStringList{MainForm::saveQuestion});

  // SetGrid resets PinGrid; after that, closing succeeds without asking a second question.
  rig.grids().SetGrid(QStringLiteral("PinGrid"));
  EXPECT_TRUE(rig.form->close());
  EXPECT_EQ(confirms().size(), 1);
}

TEST_F(ResultsGridsTest, KeywordTablesTakeDroppedFilesOnlyOnceAnImportIsWired) {
  ResultsTable& keywords = rig.grids().table(TableId::Keywords);
  // Putting one keyword in row 1 makes the keyword table non-empty, which the drop checks below
  // rely on.
  keywords.setCell(2, 1, QStringLiteral("garden ideas"));
  QWidget* viewport = rig.grids().view(TableId::Keywords)->viewport();
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(rig.data.path() + QStringLiteral("volumes.csv"))});

  // Returns whether the viewport accepted a drag entering with one file URL.
  const auto dragEnter = [&] {
    QDragEnterEvent e(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
    return e.isAccepted();
  };
  const auto drop = [&] {
    QDropEvent e(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
    return e.isAccepted();
  };

  // The window wires the search-volume import at start; taken away, the tables turn drops away.
  ASSERT_TRUE(bool(rig.grids().keywordImport));
  // Clearing the callback makes bool(keywordImport) false, so both the drag-enter and the drop are
  // refused.
  rig.grids().keywordImport = {};
  EXPECT_FALSE(dragEnter());
  EXPECT_FALSE(drop());

  QStringList received;
  QString receivedGrid;
  // Records which table received the drop and which files were passed on.
  rig.grids().keywordImport = [&](ResultsTable& grid, const QStringList& files) {
    receivedGrid = grid.name();
    received = files;
  };
  EXPECT_TRUE(dragEnter());
  EXPECT_TRUE(drop());
  EXPECT_EQ(receivedGrid, QStringLiteral("KeywordGrid"));
  // The callback gets local file paths taken from the dropped URLs, not the URLs themselves.
  EXPECT_EQ(received, QStringList{rig.data.path() + QStringLiteral("volumes.csv")});

  // An empty table still turns drops away.
  EXPECT_FALSE([&] {
    QWidget* trends = rig.grids().view(TableId::Trends)->viewport();
    QDragEnterEvent e(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(trends, &e);
    return e.isAccepted();
  }());
}

}  // namespace
