/*
 * Builds the three filter dialogs and the Filters menu, then routes menu items and header clicks
 * to them for whichever table is named. The menu's TagString property holds the table name set by
 * prepareFiltersPopup, and each item looks the table up again when triggered. Any dialog's change
 * is passed on as filtersChanged. Changes made in the number and text dialogs also restart
 * LoadFiltersTimer, so an open rule table reloads once the burst settles. pointFormAt must run
 * before the rule dialog loads or applies anything, since it gives the form its table and columns.
 */
#include "filters/FilterCommands.h"

#include "core/AppSettings.h"
#include "core/UserPort.h"
#include "filters/FilterForm.h"
#include "filters/FilterNumberForm.h"
#include "filters/FilterTextForm.h"
#include "grid/GridView.h"
#include "table/FilterEngine.h"
#include "table/FilterFiles.h"
#include "table/GridCatalogue.h"
#include "table/QuickFilters.h"
#include "table/ResultsTable.h"
#include "table/TableSet.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace tessaly::gui {

FilterCommands::FilterCommands(TableSet& tables, GridCatalogue& catalogue, AppSettings& settings, UserPort& port,
                               const QuickFilters& quickFilters, QWidget* window)
    : QObject(window),
      tables_(tables),
      catalogue_(catalogue),
      settings_(settings),
      port_(port),
      quickFilters_(quickFilters),
      window_(window) {
  // Parented to `window`, which then deletes them; with a null window the destructor does so
  // instead.
  FilterForm_ = new FilterForm(settings_, port_, window);
  FilterNumberForm_ = new FilterNumberForm(port_, window);
  FilterTextForm_ = new FilterTextForm(window);

  FiltersPopup = new QMenu(window);
  FiltersPopup->setObjectName(QStringLiteral("FiltersPopup"));
  QAction* clear = FiltersPopup->addAction(QStringLiteral("Clear filters"));
  clear->setObjectName(QStringLiteral("ClearFiltersMI"));
  QAction* open = FiltersPopup->addAction(QStringLiteral("Show filters"));
  open->setObjectName(QStringLiteral("OpenFiltersMI"));
  QAction* load = FiltersPopup->addAction(QStringLiteral("Load filter file"));
  load->setObjectName(QStringLiteral("LoadFilterFileMI"));
  FiltersPopup->addSeparator();
  // The window's Ctrl+F does the same; the item shows the key.
  QAction* search = FiltersPopup->addAction(QStringLiteral("Search text"));
  search->setObjectName(QStringLiteral("SearchTextMI"));
  search->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  // Each handler resolves the table at trigger time from the tag, so it acts on the table last
  // prepared; a name no table matches does nothing.
  connect(search, &QAction::triggered, this, [this] {
    if (ResultsTable* g = taggedGrid()) Q_EMIT textSearchRequested(g->name());
  });
  connect(clear, &QAction::triggered, this, [this] {
    if (ResultsTable* g = taggedGrid()) clearFilters(*g);
  });
  connect(open, &QAction::triggered, this, [this] {
    if (ResultsTable* g = taggedGrid()) showFilters(*g);
  });
  connect(load, &QAction::triggered, this, [this] {
    if (ResultsTable* g = taggedGrid()) loadFilterFile(*g);
  });

  LoadFiltersTimer.setObjectName(QStringLiteral("LoadFiltersTimer"));
  // The timer repeats, but its slot stops it on the first timeout. Each start() within the 300 ms
  // pushes the reload back, so several quick changes reload the rule table once.
  LoadFiltersTimer.setInterval(kLoadFiltersMs);
  LoadFiltersTimer.setSingleShot(false);
  connect(&LoadFiltersTimer, &QTimer::timeout, this, &FilterCommands::LoadFiltersTimerTimer);

  // The rule dialog applies to its own table; no signal goes out when the form is gone or has no
  // table yet.
  connect(FilterForm_, &FilterForm::filtersApplied, this, [this] {
    if (FilterForm_ && FilterForm_->grid()) Q_EMIT filtersChanged(FilterForm_->grid());
  });
  // Quick dialogs change the filter list directly, so the rule table, if shown, is out of date
  // until the timer reloads it.
  connect(FilterNumberForm_, &FilterNumberForm::filtersChanged, this, [this] {
    scheduleRuleTableRefresh();
    if (FilterNumberForm_->grid()) Q_EMIT filtersChanged(FilterNumberForm_->grid());
  });
  connect(FilterTextForm_, &FilterTextForm::filtersChanged, this, [this] {
    scheduleRuleTableRefresh();
    if (FilterTextForm_->grid()) Q_EMIT filtersChanged(FilterTextForm_->grid());
  });
}

FilterCommands::~FilterCommands() {
  // Without a window the dialogs are ours.
  if (!window_) {
    delete FilterForm_.data();
    delete FilterNumberForm_.data();
    delete FilterTextForm_.data();
    delete FiltersPopup.data();
  }
}

FilterForm* FilterCommands::filterForm() const { return FilterForm_; }
FilterNumberForm* FilterCommands::filterNumberForm() const { return FilterNumberForm_; }
FilterTextForm* FilterCommands::filterTextForm() const { return FilterTextForm_; }
QMenu* FilterCommands::filtersPopup() const { return FiltersPopup; }

void FilterCommands::pointFormAt(ResultsTable& grid) {
  // The column list comes from the catalogue line for the table's name.
  FilterForm_->setGrid(&grid, FilterColumns::fromCatalogueLine(catalogue_.lineFor(grid.name())));
}

void FilterCommands::showFilters(ResultsTable& grid) {
  pointFormAt(grid);
  FilterForm_->LoadFiltersToGrid();
  FilterForm_->show();
  FilterForm_->raise();
}

bool FilterCommands::loadFilterFile(ResultsTable& grid) {
  pointFormAt(grid);
  FilterForm_->LoadFiltersToGrid();
  // The rules are applied only when FilterOpenBtnClick returned true and the first rule read in
  // has a non-empty value.
  if (!FilterForm_->FilterOpenBtnClick()) return false;
  const QList<FilterRule> rules = FilterForm_->rules();
  if (rules.isEmpty() || rules.first().value.isEmpty()) return false;
  FilterForm_->OkBtnClick();
  return true;
}

void FilterCommands::clearFilters(ResultsTable& grid) {
  // The rule table is reset before the filters go, and filtersChanged is sent even when the table
  // had no filter.
  FilterForm_->SetFilterGrid();
  ClearFilters(grid, GridRebuilder{catalogue_, tables_, settings_});
  Q_EMIT filtersChanged(&grid);
}

ResultsTable* FilterCommands::taggedGrid() const {
  return tables_.GetGridObjectByName(FiltersPopup->property("TagString").toString());
}

void FilterCommands::prepareFiltersPopup(const QString& gridName) {
  FiltersPopup->setProperty("TagString", gridName);
}

void FilterCommands::popupFiltersMenu(const QString& gridName, QWidget* button) {
  prepareFiltersPopup(gridName);
  // Maps the button's bottom-left corner to the screen; without a button the menu opens at the
  // screen origin.
  const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : QPoint();
  FiltersPopup->popup(at);
}

bool FilterCommands::openFilterDialogFor(GridView* view, int col, const QPoint& globalPos, bool isRunning) {
  // Both quick dialogs are hidden before any check, so a click that opens nothing still closes
  // them; a number dialog set to stay open is kept.
  FilterTextForm_->hide();
  if (!FilterNumberForm_->stayOpen()) FilterNumberForm_->hide();
  if (!view || !view->table()) return false;
  ResultsTable& grid = *view->table();

  if (col == 0) {
    // The check-box menu stays available during a run.
    if (!checksOpener_) return false;
    checksOpener_(view, globalPos);
    return true;
  }
  // Column 0 was handled above, so col < 1 here only rejects negative columns.
  if (isRunning || col < 1 || col >= grid.colCount()) return false;
  const int tag = grid.colTag(col);
  if (tag == TagNone) return false;
  // A blank cell at column 3 of row 1 counts as an empty table, but an active filter still lets
  // the dialog open.
  if (grid.cell(3, 1).isEmpty() && !grid.hasActiveFilter()) return false;
  const QString title = grid.cell(col, 0);

  if (tag == TagText) {
    FilterTextForm_->setColumn(&grid, col, title);
    FilterTextForm_->move(globalPos);
    FilterTextForm_->show();
    FilterTextForm_->raise();
    FilterTextForm_->activateWindow();
    return true;
  }
  if (tag == TagNumber) {
    QStringList items;
    // Only quick-filter items whose lower-case text holds "greater", "less" or "equal" reach the
    // number dialog: "Greater than 100" passes, an item with none of these words is dropped.
    for (const QString& item : quickFilters_.itemsFor(grid.name(), title)) {
      const QString lower = item.toLower();
      if (lower.contains(QLatin1String("greater")) || lower.contains(QLatin1String("less")) ||
          lower.contains(QLatin1String("equal")))
        items.append(item);
    }
    // A dialog that stays open keeps its place; only a closed one moves to the click point.
    if (!FilterNumberForm_->stayOpen()) FilterNumberForm_->move(globalPos);
    FilterNumberForm_->setColumn(&grid, col, title, items);
    FilterNumberForm_->show();
    FilterNumberForm_->raise();
    FilterNumberForm_->activateWindow();
    return true;
  }
  return false;  // dates and pictures have no filter dialog
}

void FilterCommands::scheduleRuleTableRefresh() {
  // Nothing is scheduled while the rule dialog is hidden; it loads the list itself when shown.
  if (FilterForm_ && FilterForm_->isVisible()) LoadFiltersTimer.start();
}

void FilterCommands::LoadFiltersTimerTimer() {
  LoadFiltersTimer.stop();
  if (FilterForm_) FilterForm_->LoadFiltersToGrid();
}

}  // namespace tessaly::gui
