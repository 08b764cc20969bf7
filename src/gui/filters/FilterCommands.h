#pragma once
// The main window's filter commands for every results table: the three filter dialogs (one
// instance each), the "Filters" button menu, the header "search" icons, and LoadFiltersTimer,
// which refreshes the open rule table after a quick dialog changed the filters.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <functional>

class QMenu;
class QWidget;

namespace tessaly {
class AppSettings;
class GridCatalogue;
class QuickFilters;
class ResultsTable;
class TableSet;
class UserPort;
}

namespace tessaly::gui {

class FilterForm;
class FilterNumberForm;
class FilterTextForm;
class GridView;

class FilterCommands : public QObject {
  Q_OBJECT
public:
  static constexpr int kLoadFiltersMs = 300;

  // Everything given must outlive this object; `window` owns the dialogs (the main window).
  FilterCommands(TableSet& tables, GridCatalogue& catalogue, AppSettings& settings, UserPort& port,
                 const QuickFilters& quickFilters, QWidget* window);
  ~FilterCommands() override;

  FilterForm* filterForm() const;
  FilterNumberForm* filterNumberForm() const;
  FilterTextForm* filterTextForm() const;
  QMenu* filtersPopup() const;
  QTimer* loadFiltersTimer() { return &LoadFiltersTimer; }

  // "Show filters": the rule table for `grid`, loaded from its filter list.
  void showFilters(ResultsTable& grid);
  // "Load filter file": the rule table for `grid` reads a file (without showing) and applies it
  // when a rule came in. True when the file was applied.
  bool loadFilterFile(ResultsTable& grid);
  // "Clear filters" / "Clear all filters": rule table reset, filters removed, blank rows deleted.
  void clearFilters(ResultsTable& grid);

  // The "Filters" buttons: FiltersPopup opens below `button` for the table named `gridName`
  // (kept in the menu's "TagString" property).
  void popupFiltersMenu(const QString& gridName, QWidget* button);
  // Same, at a screen point; tests call prepareFiltersPopup alone.
  void prepareFiltersPopup(const QString& gridName);

  // The header picture click of a view: hides the text dialog (and the number dialog unless it
  // stays open); column 0 opens the check-box menu through the opener below; a text column
  // opens the text search, a number column the quick number filter, at `globalPos`. Nothing for
  // other columns, while `isRunning`, or on an empty unfiltered table. True when something opened.
  bool openFilterDialogFor(GridView* view, int col, const QPoint& globalPos, bool isRunning);
  // Who opens ChecksPopup for column 0 (the context menus set it).
  void setChecksPopupOpener(std::function<void(GridView*, const QPoint&)> opener) { checksOpener_ = std::move(opener); }

  // Restarts LoadFiltersTimer when the rule table is visible.
  void scheduleRuleTableRefresh();

Q_SIGNALS:
  // A table's filter list changed through one of these commands.
  void filtersChanged(tessaly::ResultsTable* grid);
  // "Search text" of the Filters menu: the window opens the table's text search.
  void textSearchRequested(const QString& gridName);

private:
  void pointFormAt(ResultsTable& grid);
  void LoadFiltersTimerTimer();
  ResultsTable* taggedGrid() const;

  TableSet& tables_;
  GridCatalogue& catalogue_;
  AppSettings& settings_;
  UserPort& port_;
  const QuickFilters& quickFilters_;
  QPointer<QWidget> window_;

  // The window owns the dialogs when there is one; the pointers notice a window closed first.
  QPointer<FilterForm> FilterForm_;
  QPointer<FilterNumberForm> FilterNumberForm_;
  QPointer<FilterTextForm> FilterTextForm_;
  QPointer<QMenu> FiltersPopup;
  QTimer LoadFiltersTimer;
  std::function<void(GridView*, const QPoint&)> checksOpener_;
};

}  // namespace tessaly::gui
