/*
 * Owns the four context menus, connects each grid view to them and runs a chosen command against
 * the table that opened the menu. When a view asks for a menu, prepareContextMenu picks it by the
 * table's name, records that name in target_, adapts visibility and enables the sends. When an
 * action is triggered, handleTriggered reads its command, finds the table through target_ (for
 * ChecksPopup, through its "TagString" property) and hands it to runCommand. views_ keeps the last
 * view seen for each table name, for the selection and column commands. A grid search opens at
 * most kMaxSearchPages pages, the first at once and the rest one per timer tick.
 */
#include "menus/GridMenus.h"

#include "core/AppSettings.h"
#include "core/RunState.h"
#include "core/Shell.h"
#include "core/UserPort.h"
#include "filters/FilterCommands.h"
#include "grid/GridCommands.h"
#include "grid/GridView.h"
#include "menus/Clipboard.h"
#include "menus/GridMenuBuilder.h"
#include "menus/TransferCommands.h"
#include "table/FilterEngine.h"
#include "table/GridClipboard.h"
#include "table/GridLookup.h"
#include "table/GridModel.h"
#include "table/GridPopups.h"
#include "table/ResultsTable.h"
#include "table/RowDuplicates.h"
#include "table/RowOperations.h"
#include "table/TableSet.h"
#include "table/WebSearches.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QWidget>

namespace tessaly::gui {

namespace {

// The view's selected cells as (column, stored row): what "HIGHLIGHTED" means to the commands.
HighlightedCells highlightedCells(const GridView* view) {
  // Each selected index's view row is mapped to the table's stored row, and only mapped rows of 1
  // or more are kept. Without a view or selection model the list is empty, so HIGHLIGHTED commands
  // then see no cells.
  HighlightedCells cells;
  if (!view || !view->selectionModel()) return cells;
  const GridModel* model = view->gridModel();
  for (const QModelIndex& i : view->selectionModel()->selectedIndexes()) {
    const int row = model->mapToTableRow(i.row());
    if (row >= 1) cells.append(QPoint(i.column(), row));
  }
  return cells;
}

}  // namespace

GridMenus::GridMenus(TableSet& tables, GridCatalogue& catalogue, AppSettings& settings, RunState& run, UserPort& port,
                     FilterCommands* filters, GridCommands* columns, QWidget* window)
    : QObject(window),
      tables_(tables),
      catalogue_(catalogue),
      settings_(settings),
      run_(run),
      port_(port),
      filters_(filters),
      columns_(columns),
      window_(window) {
  // Without a supplied GridCommands, one is created, parented to this object and kept in
  // ownColumns_, so columns_ is never null afterwards; runCommand relies on this.
  if (!columns_) columns_ = ownColumns_ = new GridCommands(catalogue_, tables_, settings_, this);

  GridPopup = buildGridPopup(window);
  KeywordGridPopup = buildKeywordGridPopup(window);
  AnnotationsGridPopup = buildAnnotationsGridPopup(window);
  ChecksPopup = buildChecksPopup(window);
  for (QMenu* menu : {GridPopup.data(), KeywordGridPopup.data(), AnnotationsGridPopup.data(), ChecksPopup.data()}) {
    // One connection per menu tree: a submenu's triggered() reaches its parent menu too.
    connect(menu, &QMenu::triggered, this, [this, menu](QAction* a) { handleTriggered(a, menu); });
  }

  // The timer paces the grid-search pages; openSearchPages and openNextSearchPage start and stop
  // it.
  searchTimer_.setInterval(kSearchPageMs);
  connect(&searchTimer_, &QTimer::timeout, this, &GridMenus::openNextSearchPage);

  // Lets the filter tool open the check-box menu through this object, so the menu's table name
  // gets recorded.
  if (filters_) filters_->setChecksPopupOpener([this](GridView* view, const QPoint& pos) { openChecksPopup(view, pos); });
}

GridMenus::~GridMenus() {
  // With a window, the menus are its children and Qt deletes them. Without one they have no parent
  // and are deleted here. A QPointer gives null for a menu already gone, and deleting null does
  // nothing.
  if (!window_) {
    delete GridPopup.data();
    delete KeywordGridPopup.data();
    delete AnnotationsGridPopup.data();
    delete ChecksPopup.data();
  }
}

QMenu* GridMenus::gridPopup() const { return GridPopup; }
QMenu* GridMenus::keywordGridPopup() const { return KeywordGridPopup; }
QMenu* GridMenus::annotationsGridPopup() const { return AnnotationsGridPopup; }
QMenu* GridMenus::checksPopup() const { return ChecksPopup; }

QAction* GridMenus::action(const QString& objectName) const {
  for (QMenu* menu : {GridPopup.data(), KeywordGridPopup.data(), AnnotationsGridPopup.data(), ChecksPopup.data()})
    if (QAction* a = findMenuAction(menu, objectName)) return a;
  return nullptr;
}

GridView* GridMenus::viewFor(const QString& gridName) const { return views_.value(gridName); }

void GridMenus::install(GridView* view) {
  // Views without a table are ignored. The view is registered under its table's name, replacing
  // any earlier view for that name.
  if (!view || !view->table()) return;
  views_.insert(view->table()->name(), view);
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
    if (QMenu* menu = prepareContextMenu(view)) menu->popup(view->viewport()->mapToGlobal(pos));
  });
  connect(view, &GridView::headerPictureClicked, this, [this, view](int col, const QPoint& globalPos) {
    // With a filter tool, a click on any header picture opens the filter dialog. Without one, only
    // column 0 does anything, and it opens the check-box menu.
    if (filters_) filters_->openFilterDialogFor(view, col, globalPos, run_.isRunning);
    else if (col == 0) openChecksPopup(view, globalPos);
  });
}

QMenu* GridMenus::prepareContextMenu(GridView* view) {
  if (!view || !view->table()) return nullptr;
  const QString name = view->table()->name();
  const QString menuName = contextMenuNameFor(name);
  // The same selection as contextMenuNameFor's result. A table without a menu family gets no menu.
  QMenu* menu = menuName == QLatin1String("GridPopup")          ? GridPopup.data()
                : menuName == QLatin1String("KeywordGridPopup") ? KeywordGridPopup.data()
                : menuName == QLatin1String("AnnotationsGridPopup") ? AnnotationsGridPopup.data()
                                                                    : nullptr;
  if (!menu) return nullptr;
  views_.insert(name, view);
  // target_ is shared by the three table menus, so it always names the table whose menu was
  // prepared last.
  target_ = name;
  if (menu == AnnotationsGridPopup) {
    // Opening the annotations menu shows every keyword-menu item again; its own items stay.
    adaptKeywordGridPopup(KeywordGridPopup, QString());
  } else {
    adaptContextMenu(menu, name);
  }
  // Sends are enabled only after adapting, because adapting writes visibility alone and leaves
  // enabled states to this step.
  enableSends(menu, targets_);
  return menu;
}

QMenu* GridMenus::prepareChecksPopup(const QString& gridName) {
  // The table name is stored on the menu itself, because ChecksPopup also opens from header clicks
  // that never pass through prepareContextMenu, so target_ could name another table.
  ChecksPopup->setProperty("TagString", gridName);
  return ChecksPopup;
}

void GridMenus::openChecksPopup(GridView* view, const QPoint& globalPos) {
  if (!view || !view->table()) return;
  views_.insert(view->table()->name(), view);
  prepareChecksPopup(view->table()->name())->popup(globalPos);
}

void GridMenus::handleTriggered(QAction* action, QMenu* menu) {
  const QString command = action->property(MenuCommand::kProperty).toString();
  // Actions without a command, and later items, do nothing.
  if (command.isEmpty() || command == QLatin1String(MenuCommand::Later)) return;
  const QString gridName = menu == ChecksPopup ? ChecksPopup->property("TagString").toString() : target_;
  ResultsTable* grid = tables_.GetGridObjectByName(gridName);
  if (!grid) {
    // Tables that live outside the set (none today) are found through their view.
    if (GridView* v = viewFor(gridName)) grid = v->table();
  }
  // A name found neither in the table set nor among the views runs nothing.
  if (grid) runCommand(command, action->text(), *grid);
}

void GridMenus::runCommand(const QString& command, const QString& caption, ResultsTable& grid) {
  namespace C = MenuCommand;
  GridView* view = viewFor(grid.name());
  const HighlightedCells highlighted = highlightedCells(view);
  const GridRebuilder rebuild{catalogue_, tables_, settings_};
  const auto is = [&command](const char* c) { return command == QLatin1String(c); };
  // The highlighted cells are taken once, before anything changes. Sends are tried first, and
  // runSend returning true means the command was handled.
  if (runSend(command, grid, highlighted, port_, targets_)) return;

  if (is(C::SelectChecksHighlighted) || is(C::UnSelectChecksHighlighted)) {
    DoCheckboxesHighlighted(grid, is(C::SelectChecksHighlighted), highlighted, port_);
  } else if (is(C::SelectChecksAll) || is(C::UnselectChecksAll)) {
    DoCheckboxes(grid, is(C::SelectChecksAll), port_);
  } else if (is(C::DeleteSelectedRows) || is(C::DeleteUnSelectedRows) || is(C::DeleteHighlightedRows)) {
    const QString kind = is(C::DeleteSelectedRows)     ? QStringLiteral("SELECTED")
                         : is(C::DeleteUnSelectedRows) ? QStringLiteral("UNSELECTED")
                                                       : QStringLiteral("HIGHLIGHTED");
    DeleteGridRows(grid, KeyColumnTitle(grid.name()), kind, highlighted, port_, rebuild);
  } else if (is(C::RemoveDuplicates)) {
    const int keyCol = GetColIndex(grid, KeyColumnTitle(grid.name()));
    // A key column index below 1 is treated as missing, and nothing is removed.
    if (keyCol < 1) return;
    // The table must not be touched while the marking loop lets events through.
    if (view) view->setEnabled(false);
    RemoveGridDuplicates(grid, keyCol, port_, run_);
    if (view) view->setEnabled(true);
  } else if (is(C::ClearAll)) {
    // An empty table or a declined confirmation returns before any change. Otherwise the filters
    // are cleared, the table is rebuilt, and only then is gridCleared emitted.
    if (isGridEmpty(grid) || !port_.confirm(QStringLiteral("Clear all data?"))) return;
    if (filters_) filters_->clearFilters(grid);
    else ClearFilters(grid, rebuild);
    rebuild(grid);
    Q_EMIT gridCleared(&grid);
  } else if (is(C::CopySelectedRows)) {
    copyToClipboard(DoGridCopyAction(grid, QStringLiteral("SELECTED"), QStringLiteral("ROWS"), highlighted, port_));
  } else if (is(C::CopyAllRows)) {
    copyToClipboard(DoGridCopyAction(grid, QStringLiteral("ALL"), QStringLiteral("ROWS"), highlighted, port_));
  } else if (is(C::CopyHighlightedItems)) {
    copyToClipboard(DoGridCopyAction(grid, QStringLiteral("HIGHLIGHTED"), QStringLiteral("ITEMS"), highlighted, port_));
  } else if (is(C::ColumnCopy)) {
    copyToClipboard(DoColumnCopy(grid, caption, highlighted, port_));
  } else if (is(C::GridSearch)) {
    openSearchPages(GridSearchAddresses(grid, caption, port_));
  } else if (is(C::ShowFilters)) {
    if (filters_) filters_->showFilters(grid);
  } else if (is(C::LoadFilters)) {
    if (filters_) filters_->loadFilterFile(grid);
  } else if (is(C::DeleteFilters)) {
    if (filters_) filters_->clearFilters(grid);
  } else if (is(C::ResetColWidths)) {
    columns_->resetColumnWidths(grid);
  } else if (is(C::AutoFitColWidths)) {
    // Auto-fit needs the view, so it does nothing when no view is registered for the table; reset
    // works on the table alone.
    if (view) columns_->autoFitColumnWidths(*view);
  }
}

void GridMenus::copyToClipboard(const QString& text) {
  // Empty text is neither copied nor followed by the hint; startHint_ is optional.
  if (text.isEmpty()) return;
  CopyToClip(text);
  if (startHint_) startHint_();
}

void GridMenus::openSearchPages(const QStringList& addresses) {
  // Any pending queue is replaced and capped at kMaxSearchPages. The timer is stopped so that the
  // first page opens now and the interval restarts from it.
  searchQueue_ = addresses.mid(0, kMaxSearchPages);
  searchTimer_.stop();
  openNextSearchPage();
}

void GridMenus::openNextSearchPage() {
  // Opens one page per call. The timer stops once the queue is empty and starts only while pages
  // remain, so a single address never starts it.
  if (searchQueue_.isEmpty()) {
    searchTimer_.stop();
    return;
  }
  // ShowWebpage refuses anything but http and https, whatever a cell held.
  ShowWebpage(searchQueue_.takeFirst());
  if (searchQueue_.isEmpty()) searchTimer_.stop();
  else if (!searchTimer_.isActive()) searchTimer_.start();
}

}  // namespace tessaly::gui
