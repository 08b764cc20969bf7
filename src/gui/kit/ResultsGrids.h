#pragma once
// The six results tables of the main window: the tables themselves, their column catalogue,
// the views in the tool tabs, the bar of table commands under each tool's controls, and the
// filter, context and File menus wired to them.
#include "table/GridCatalogue.h"
#include "table/QuickFilters.h"
#include "table/TableSet.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QLabel;
class QSlider;

namespace tessaly {
class Workbench;
}

namespace tessaly::gui {

class ChartForm;
class FileMenus;
class FilterCommands;
class GridCommands;
class GridMenus;
class GridView;
class MessageBoxPort;
class TabStatus;
struct CommandBarNames;

// What the results grids need of the window that shows them, so a tab, a test or another window
// can hold them without the main window.
struct GridsWindow {
  QWidget* window;  // the parent of the dialogs and menus
  TabStatus& tabStatus;
  // Where a table's view and command bar go ("PinGrid" → its host widget); nullptr: not shown.
  std::function<QWidget*(const QString& gridName)> gridHost;
  // A notice in the window's third status label that clears itself, and that label's text now.
  std::function<void(const QString&)> showHint;
  std::function<QString(int label)> statusText;
  // The File menus' folder items.
  std::function<void()> openWorkingDir, openInstallFolder, openDataFolder;
};

class ResultsGrids : public QObject {
  Q_OBJECT
public:
  // Builds every table from the catalogue merged with the saved widths and puts each view into
  // its tab; also takes over the main window's close hooks (save question, column lines).
  ResultsGrids(Workbench& bench, MessageBoxPort& port, GridsWindow window, QObject* parent);
  ~ResultsGrids() override;

  TableSet& tables() { return tables_; }
  GridCatalogue& catalogue() { return catalogue_; }
  GridCommands& commands() { return *commands_; }
  FilterCommands& filters() { return *filters_; }
  GridMenus& menus() { return *menus_; }
  FileMenus& files() { return *files_; }
  const QuickFilters& quickFilters() const { return QuickFilters_; }
  ResultsTable& table(TableId id) const { return tables_.table(id); }
  GridView* view(TableId id) const { return views_.value(tableInfo(id).gridName); }
  // By name where a name comes from a widget, a file or a menu's target; nullptr for no table.
  ResultsTable* tableNamed(const QString& name) const { return tables_.GetGridObjectByName(name); }
  GridView* viewNamed(const QString& name) const { return views_.value(name); }
  // The buttons of a table's command bar by objectName ("PinsFileBtn", "PinColumnsBtn", ...).
  QAbstractButton* button(const QString& objectName) const;

  // The picture-size slider of a table with pictures (the rows' height); 25 for the others.
  int pictureSize(const QString& gridName) const;
  // Clears one table (or "all") back to its catalogue columns and the status labels.
  void SetGrid(const QString& name);
  void SetGrid(TableId id) { SetGrid(tableInfo(id).gridName); }
  // True when any tool table holds data: the close question is asked.
  bool anyNotEmpty() const;
  // True when the table holds data that was changed since it was last written whole to a file
  // (or loaded from one into a table with nothing unsaved).
  bool isUnsaved(const QString& gridName) const;
  // The table the user should save first: the one in view when it is unsaved, else the first
  // unsaved one in tab order, else the first that holds data; empty when all are empty.
  QString tableToSave(const QString& shownGrid) const;
  // Repaints the table of a tab (after a tab switch).
  void ResetGrid(const QString& name);
  // The tab switch: an open rule table follows the new tab's table and reloads its rules.
  void retargetFilterForm(const QString& gridName);
  // The Pins tab's "Clear": asks, then clears the filters and rebuilds PinGrid empty.
  void PinsClearBtnClick();
  // The trend chart of TrendGrid's rows, made on first use (a double click on a "Chart" cell).
  ChartForm* chartForm();

  // Files dropped on KeywordGrid or TrendGrid go here (the search-volume import). While it is
  // empty the tables do not accept drops.
  std::function<void(ResultsTable&, const QStringList&)> keywordImport;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildBar(const QString& gridName, const CommandBarNames& names);

  Workbench& bench_;
  MessageBoxPort& port_;
  GridsWindow window_;
  TableSet& tables_;          // the workbench's
  GridCatalogue& catalogue_;
  QuickFilters QuickFilters_;  // the ready-made number filters, built once at start-up
  GridCommands* commands_ = nullptr;
  FilterCommands* filters_ = nullptr;
  GridMenus* menus_ = nullptr;
  FileMenus* files_ = nullptr;
  QList<QObject*> dropViewports_;
  QHash<QString, GridView*> views_;
  QHash<QString, QAbstractButton*> buttons_;
  QPointer<ChartForm> chartForm_;
  // Each table's data revision when it was last saved whole; and whether it was unsaved just
  // before a load began.
  QHash<QString, quint64> savedRevision_;
  QHash<QString, bool> unsavedBeforeLoad_;
};

}  // namespace tessaly::gui
