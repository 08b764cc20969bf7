// The filter dialogs on real tables: quick number filters, the text search, the rule table with
// its checks, and filter files written by one table and applied to a fresh one.
#include "RecordingPort.h"
#include "TempDataDir.h"
#include "core/AppSettings.h"
#include "filters/FilterCommands.h"
#include "filters/FilterForm.h"
#include "filters/FilterNumberForm.h"
#include "filters/FilterTextForm.h"
#include "grid/GridView.h"
#include "table/FilterEngine.h"
#include "table/GridCatalogue.h"
#include "table/GridLookup.h"
#include "table/QuickFilters.h"
#include "table/ResultsTable.h"
#include "table/TableSet.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace tessaly;
using tessaly::gui::FilterCommands;
using tessaly::gui::FilterForm;
using tessaly::gui::GridView;

namespace {

struct Pin {
  const char* id;
  const char* title;
  const char* shares;
};

// Pins as the collectors leave them: a linked id, a title, a share count with commas.
const Pin kPins[] = {
    {"101", "DIY shelf ideas", "500"},
    {"102", "Garden party", "1,500"},
    {"103", "diy candles", "3,000"},
    {"104", "Kitchen makeover", "8,000"},
    {"105", "DIY wreath", "not-extracted"},
};

// One program's worth of tables and filter commands; a second instance is a "fresh table".
struct Program {
  explicit Program(test::RecordingPort& port) : filters(tables, catalogue, settings, port, quick, nullptr) {
    catalogue.SetGrid(tables, QStringLiteral("all"), settings);
    pins = tables.GetGridObjectByName(QStringLiteral("PinGrid"));
    for (const Pin& p : kPins) {
      const int r = pins->cell(2, 1).isEmpty() ? 1 : pins->addRow();
      pins->addCheckBox(r);
      InsertToGridFNC(*pins,
                      QStringLiteral("<a href=\"https://www.pinterest.com/pin/%1/\">%1</a>").arg(QLatin1String(p.id)),
                      QStringLiteral("Pin ID"), r);
      InsertToGridFNC(*pins, QLatin1String(p.title), QStringLiteral("Title"), r);
      InsertToGridFNC(*pins, QLatin1String(p.shares), QStringLiteral("Shares"), r);
    }
    view = std::make_unique<GridView>(pins);
  }
  ~Program() {
    view.reset();
  }

  // The ids of the rows left shown.
  QStringList shownIds() const {
    QStringList ids;
    for (int r = 1; r < pins->rowCount(); ++r)
      if (!pins->isRowHidden(r)) ids << pins->visibleText(GetColIndex(*pins, QStringLiteral("Pin ID")), r);
    return ids;
  }
  int col(const char* title) const { return GetColIndex(*pins, QLatin1String(title)); }

  AppSettings settings;
  TableSet tables;
  GridCatalogue catalogue;
  QuickFilters quick;
  FilterCommands filters;
  ResultsTable* pins = nullptr;
  std::unique_ptr<GridView> view;
};

class FilterDialogsTest : public ::testing::Test {
protected:
  void SetUp() override { QApplication::setQuitOnLastWindowClosed(false); }

  template <class T>
  static T* child(QObject* parent, const char* name) {
    T* w = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static QListWidgetItem* listItem(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
  }

  test::TempDataDir data;
  test::RecordingPort port;
  Program program{port};
};

// Each quick choice from the list is applied to the rows at once, and each is added to the
// column's filters rather than replacing them.
TEST_F(FilterDialogsTest, QuickNumberFilterKeepsRangeAndTypedEqualityReplacesIt) {
  const int shares = program.col("Shares");
  ASSERT_TRUE(program.filters.openFilterDialogFor(program.view.get(), shares, QPoint(40, 60), false));
  auto* form = program.filters.filterNumberForm();
  ASSERT_TRUE(form->isVisible());
  EXPECT_EQ(child<QLabel>(form, "TextColumnLabel")->text(), QStringLiteral("Shares"));
  EXPECT_EQ(child<QPushButton>(form, "Button1")->text(), QStringLiteral("    Apply"));
  EXPECT_EQ(child<QPushButton>(form, "ClearFiltersBtn")->text(), QStringLiteral("Clear column filters"));
  EXPECT_FALSE(child<QWidget>(form, "StayOpenCB")->isVisibleTo(form));
  auto* list = child<QListWidget>(form, "FiltersListBox");
  EXPECT_EQ(list->property("Tag").toInt(), shares);
  ASSERT_EQ(list->count(), 30);  // fifteen "Greater", fifteen "Less"

  // The rule table is open, so each quick change reaches it through LoadFiltersTimer.
  program.filters.showFilters(*program.pins);
  // With only this filter, shares above 1,000 keep 1,500, 3,000 and 8,000, so rows 102, 103 and
  // 104 stay; 500 and the unparsed "not-extracted" row are hidden.
  Q_EMIT list->itemClicked(listItem(list, QStringLiteral("Greater > 1,000")));
  EXPECT_EQ(program.shownIds(), (QStringList{QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("104")}));
  // This second quick filter is added to the first, not swapped in: between 1,000 and 5,000 only
  // 1,500 and 3,000 remain, so 104 drops out.
  Q_EMIT list->itemClicked(listItem(list, QStringLiteral("Less < 5,000")));
  EXPECT_EQ(program.shownIds(), (QStringList{QStringLiteral("102"), QStringLiteral("103")}));
  // The rule table is filled later, not at once: the timer is still running right after the click,
  // and the rows appear only once it has fired, which is waited for up to 3000 ms.
  EXPECT_TRUE(program.filters.loadFiltersTimer()->isActive());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !program.filters.loadFiltersTimer()->isActive(); }, 3000));
  auto* rules = program.filters.filterForm()->filterGrid();
  // One rule per quick click, in the order the items were clicked.
  ASSERT_EQ(rules->rowCount(), 2);
  EXPECT_EQ(rules->item(0, 1)->text(), QStringLiteral("Greater than"));
  EXPECT_EQ(rules->item(1, 1)->text(), QStringLiteral("Less than"));

  // A typed condition with "=" replaces every filter of the column.
  auto* edit = child<QLineEdit>(form, "FilterEdit");
  // Replacing is what lets 104 back in: "=> 1,500" on its own keeps 1,500, 3,000 and 8,000, while
  // the earlier "Less < 5,000" would still have hidden 8,000.
  edit->setText(QStringLiteral("=> 1,500"));
  child<QPushButton>(form, "Button1")->click();
  EXPECT_EQ(program.shownIds(), (QStringList{QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("104")}));

  // Invalid input changes nothing and shows the examples.
  edit->setText(QStringLiteral(">10<50"));
  child<QPushButton>(form, "Button1")->click();
  ASSERT_EQ(port.warnings.size(), 1);
  EXPECT_TRUE(port.warnings.first().startsWith(
      QStringLiteral("The filter input you entered is not valid. Here are some examples:")));
  EXPECT_EQ(program.shownIds().size(), 3);

  // Clearing takes the column's items out of the filter engine as well as showing all five rows
  // again.
  child<QPushButton>(form, "ClearFiltersBtn")->click();
  EXPECT_EQ(program.shownIds().size(), 5);
  EXPECT_FALSE(FilterEngine::find(*program.pins)->hasColumnItems(shares));
}

TEST_F(FilterDialogsTest, HeaderIconOpensNothingWhileRunningOrOnPictureColumns) {
  // The last argument marks a run in progress; both calls return false and neither form is shown.
  EXPECT_FALSE(program.filters.openFilterDialogFor(program.view.get(), program.col("Shares"), {}, true));
  EXPECT_FALSE(program.filters.openFilterDialogFor(program.view.get(), program.col("Image"), {}, false));
  EXPECT_FALSE(program.filters.filterNumberForm()->isVisible());
  EXPECT_FALSE(program.filters.filterTextForm()->isVisible());

  // Without an opener for the check-box menu, column 0 has nothing to open.
  EXPECT_FALSE(program.filters.openFilterDialogFor(program.view.get(), 0, {}, false));
  int opened = 0;
  // The opener only counts its calls, so the check below shows it ran exactly once for column 0.
  program.filters.setChecksPopupOpener([&](GridView*, const QPoint&) { ++opened; });
  EXPECT_TRUE(program.filters.openFilterDialogFor(program.view.get(), 0, {}, true));  // even during a run
  EXPECT_EQ(opened, 1);
}

TEST_F(FilterDialogsTest, TextSearchFiltersAsYouTypeAndReopensWithTheSearch) {
  const int title = program.col("Title");
  ASSERT_TRUE(program.filters.openFilterDialogFor(program.view.get(), title, QPoint(10, 10), false));
  auto* form = program.filters.filterTextForm();
  EXPECT_EQ(child<QLabel>(form, "TextColumnLabel")->text(), QStringLiteral("Search Column: Title"));
  EXPECT_EQ(form->size(), QSize(263, 60));
  auto* edit = child<QLineEdit>(form, "TextSearchEdit");
  // The search runs on every key and ignores case: "diy" finds "DIY shelf ideas", "diy candles"
  // and "DIY wreath".
  QTest::keyClicks(edit, QStringLiteral("diy"));
  EXPECT_EQ(program.shownIds(), (QStringList{QStringLiteral("101"), QStringLiteral("103"), QStringLiteral("105")}));
  // The text is now "diy c", which only "diy candles" contains.
  QTest::keyClicks(edit, QStringLiteral(" c"));
  EXPECT_EQ(program.shownIds(), QStringList{QStringLiteral("103")});

  // Opened again, the box shows the column's search and the search stays.
  form->hide();
  ASSERT_TRUE(program.filters.openFilterDialogFor(program.view.get(), title, QPoint(10, 10), false));
  EXPECT_EQ(edit->text(), QStringLiteral("diy c"));
  EXPECT_EQ(program.shownIds(), QStringList{QStringLiteral("103")});

  // An empty search takes the column's item out of the engine, which leaves the engine with no
  // items at all.
  edit->clear();  // what the clear button does
  EXPECT_EQ(program.shownIds().size(), 5);
  EXPECT_TRUE(FilterEngine::itemsOf(*program.pins).isEmpty());
}

TEST_F(FilterDialogsTest, RuleTableChecksWhatIsTyped) {
  // Opened for a table with no filters, the rule table starts with one empty row.
  program.filters.showFilters(*program.pins);
  FilterForm* form = program.filters.filterForm();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Filters"));
  EXPECT_EQ(child<QLabel>(form, "TitleLabel")->text(), QStringLiteral("Pins"));
  QTableWidget* grid = form->filterGrid();
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Compare Type"));
  EXPECT_EQ(grid->columnWidth(0), 150);

  // Nothing may be chosen to the right of an empty cell.
  grid->item(0, 1)->setText(QStringLiteral("Greater than"));
  EXPECT_TRUE(grid->item(0, 1)->text().isEmpty());

  struct Case {
    const char* column;
    const char* compare;
    const char* value;
    const char* warning;  // "" when accepted
  } cases[] = {
      {"Shares", "Greater than", "12x", "Invalid number, please enter numbers only"},
      {"Shares", "Greater than", "1,000", ""},
      {"Title", "Contains", "a*b", "Invalid Character"},
      {"Title", "Contains", "a=b", "Invalid Character"},
      {"Title", "Does not contain", "diy", ""},
  };
  // Each case sets column, compare type and value in that order, since a cell is refused while a
  // cell to its left is empty; warnings are cleared first so each case sees only its own.
  for (const Case& c : cases) {
    port.warnings.clear();
    grid->item(0, 0)->setText(QLatin1String(c.column));
    grid->item(0, 1)->setText(QLatin1String(c.compare));
    grid->item(0, 2)->setText(QLatin1String(c.value));
    const QString warning = QLatin1String(c.warning);
    // A rejected value raises its warning once and is wiped from the cell; an accepted value stays
    // as typed.
    EXPECT_EQ(port.warnings, warning.isEmpty() ? QStringList{} : QStringList{warning}) << c.value;
    EXPECT_EQ(grid->item(0, 2)->text(), warning.isEmpty() ? QLatin1String(c.value) : QString()) << c.value;
  }
  // Choosing another column empties the compare type and the value.
  grid->item(0, 0)->setText(QStringLiteral("Shares"));
  EXPECT_TRUE(grid->item(0, 1)->text().isEmpty());
  EXPECT_TRUE(grid->item(0, 2)->text().isEmpty());

  // "Add" appends a row only once the last one is complete.
  child<QPushButton>(form, "AddBtn")->click();
  EXPECT_EQ(grid->rowCount(), 1);
  grid->item(0, 1)->setText(QStringLiteral("Less than"));
  grid->item(0, 2)->setText(QStringLiteral("5000"));
  child<QPushButton>(form, "AddBtn")->click();
  EXPECT_EQ(grid->rowCount(), 2);
  // The status line counts one item although the grid now shows two rows.
  EXPECT_EQ(child<QLabel>(form, "StatusLabel1")->text(), QStringLiteral("Total Items: 1"));

  // "Done" applies (the empty second row is dropped) and closes.
  child<QPushButton>(form, "OkBtn")->click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(program.shownIds(), (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}));
}

TEST_F(FilterDialogsTest, FilterFileCarriesTheRulesToAFreshTable) {
  program.filters.showFilters(*program.pins);
  FilterForm* form = program.filters.filterForm();
  QTableWidget* grid = form->filterGrid();

  // An empty rule table is not saved.
  child<QPushButton>(form, "FilterSaveBtn")->click();
  EXPECT_EQ(port.warnings,
            QStringList{QStringLiteral("There are no filters to save, you must enter filters before saving.")});

  // Both rules must hold: the "diy" titles are 101, 103 and 105, and of those only 103 has shares
  // over 1000.
  form->setRules({{QStringLiteral("Title"), QStringLiteral("Contains"), QStringLiteral("diy")},
                  {QStringLiteral("Shares"), QStringLiteral("Greater than"), QStringLiteral("1000")}});
  child<QPushButton>(form, "ApplyBtn")->click();
  const QStringList shown = program.shownIds();
  EXPECT_EQ(shown, QStringList{QStringLiteral("103")});

  const QString folder = data.path() + QStringLiteral("filters/");
  ASSERT_TRUE(QDir().mkpath(folder));
  // The file name is set ahead so the save runs without a prompt; "my-pins" is written as
  // "my-pins.qpff", and the working folder becomes the folder saved to.
  form->setNextFileName(folder + QStringLiteral("my-pins"));
  child<QPushButton>(form, "FilterSaveBtn")->click();
  ASSERT_TRUE(QFile::exists(folder + QStringLiteral("my-pins.qpff")));
  EXPECT_EQ(program.settings.WorkingDir, folder);

  // A second program loads the file through "Load filter file" and hides the same rows.
  test::RecordingPort port2;
  // A second Program with its own port stands for the fresh table and keeps its warnings apart
  // from the first program's.
  Program fresh{port2};
  ASSERT_EQ(fresh.shownIds().size(), 5);
  fresh.filters.filterForm()->setNextFileName(folder + QStringLiteral("my-pins.qpff"));
  // The Filters menu is prepared for PinGrid before its load item is triggered.
  fresh.filters.prepareFiltersPopup(QStringLiteral("PinGrid"));
  child<QAction>(fresh.filters.filtersPopup(), "LoadFilterFileMI")->trigger();
  // Loading applies the saved rules, leaves the rule form hidden and raises no warning.
  EXPECT_EQ(fresh.shownIds(), shown);
  EXPECT_FALSE(fresh.filters.filterForm()->isVisible());
  EXPECT_TRUE(port2.warnings.isEmpty());

  // A file of another kind is refused before it is read.
  fresh.filters.filterForm()->setNextFileName(folder + QStringLiteral("my-pins.qkff"));
  // The extension is checked first, so the load returns false and warns.
  EXPECT_FALSE(fresh.filters.loadFilterFile(*fresh.pins));
  EXPECT_EQ(port2.warnings,
            QStringList{QStringLiteral("Unrecognized file. You must load a file with the following extention: qpff")});

  // "Clear filters" from the Filters button shows every row again.
  child<QAction>(fresh.filters.filtersPopup(), "ClearFiltersMI")->trigger();
  EXPECT_EQ(fresh.shownIds().size(), 5);
  EXPECT_EQ(grid->rowCount(), 2);  // the first program's rule table is its own
}

TEST_F(FilterDialogsTest, RemoveMenuClearsSelectedOrAllRules) {
  program.filters.showFilters(*program.pins);
  FilterForm* form = program.filters.filterForm();
  form->setRules({{QStringLiteral("Title"), QStringLiteral("Contains"), QStringLiteral("diy")},
                  {QStringLiteral("Shares"), QStringLiteral("Greater than"), QStringLiteral("1000")}});
  // Called directly, it does the same as clicking Apply.
  form->ApplyBtnClick();
  ASSERT_EQ(program.shownIds().size(), 1);

  // Row 1 is the second rule, the shares rule; removing it leaves only the "diy" title rule, which
  // shows 101, 103 and 105.
  form->filterGrid()->selectRow(1);
  child<QAction>(form, "RemoveSelectedFilterMI")->trigger();
  EXPECT_EQ(form->filterGrid()->rowCount(), 1);
  EXPECT_EQ(program.shownIds(), (QStringList{QStringLiteral("101"), QStringLiteral("103"), QStringLiteral("105")}));

  // This sets the answer the port gives to the next confirm; declining is asked once and keeps all
  // rules and rows.
  port.nextAnswer = false;
  child<QAction>(form, "RemoveAllFiltersMI")->trigger();
  EXPECT_EQ(port.confirms, QStringList{QStringLiteral("Clear all filters?")});
  EXPECT_EQ(program.shownIds().size(), 3);
  port.nextAnswer = true;
  child<QAction>(form, "RemoveAllFiltersMI")->trigger();
  EXPECT_EQ(program.shownIds().size(), 5);
  // Removing all leaves one empty rule row, equal to a default FilterRule.
  EXPECT_TRUE(form->rules().first() == FilterRule{});
}

}  // namespace
