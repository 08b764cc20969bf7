#pragma once
// The results tables' context menus and the check-box menu, wired to the row, clipboard, search
// and filter commands. Each command works on the table the menu was opened on (ChecksPopup: the
// table named in its "TagString" property).
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace tessaly {
class AppSettings;
class GridCatalogue;
class ResultsTable;
class TableSet;
class UserPort;
struct RunState;
}

namespace tessaly::gui {

class FilterCommands;
class GridCommands;
class GridView;
class SendTargets;

class GridMenus : public QObject {
  Q_OBJECT
public:
  static constexpr int kSearchPageMs = 350;

  // `filters` may be null (the Filters items then do nothing); `columns` may be null (a private
  // GridCommands serves the column-width items). All given must outlive this object.
  GridMenus(TableSet& tables, GridCatalogue& catalogue, AppSettings& settings, RunState& run, UserPort& port,
            FilterCommands* filters, GridCommands* columns, QWidget* window);
  ~GridMenus() override;

  // Gives a view its context menu and routes its header picture clicks (column 0: ChecksPopup;
  // others: the filter dialogs). The main window calls this once per results table.
  void install(GridView* view);
  GridView* viewFor(const QString& gridName) const;

  QMenu* gridPopup() const;
  QMenu* keywordGridPopup() const;
  QMenu* annotationsGridPopup() const;
  QMenu* checksPopup() const;
  // The action with this objectName in any of the four menus (for wiring the later tools).
  QAction* action(const QString& objectName) const;

  // The context menu of `view`, adapted to its table and aimed at it (what a right click does
  // before the menu pops up); nullptr for a table without one.
  QMenu* prepareContextMenu(GridView* view);
  // The table the context menu was last opened on (for the later tools' own handlers).
  QString targetGridName() const { return target_; }
  // ChecksPopup aimed at the table `gridName`.
  QMenu* prepareChecksPopup(const QString& gridName);
  void openChecksPopup(GridView* view, const QPoint& globalPos);

  // Runs one menu command on a table (the action's "command" property; caption for the column
  // copies and the search sites). Used by the menus and by the File menus' copy items.
  void runCommand(const QString& command, const QString& caption, ResultsTable& grid);

  // Where the "Send …" and "Analyze Pins …" items deliver; null (the default) leaves them disabled.
  // Must outlive this object.
  void setSendTargets(const SendTargets* targets) { targets_ = targets; }

  // Called after each copy that put text on the clipboard, to start HintTimer.
  void setHintStarter(std::function<void()> start) { startHint_ = std::move(start); }
  // The pause between two search pages (tests shorten it).
  void setSearchPageInterval(int ms) { searchTimer_.setInterval(ms); }
  // Addresses still waiting to be opened.
  QStringList pendingSearchPages() const { return searchQueue_; }

Q_SIGNALS:
  // The table was rebuilt empty by "Clear All".
  void gridCleared(tessaly::ResultsTable* grid);

private:
  void handleTriggered(QAction* action, QMenu* menu);
  void copyToClipboard(const QString& text);
  void openSearchPages(const QStringList& addresses);
  void openNextSearchPage();

  TableSet& tables_;
  GridCatalogue& catalogue_;
  AppSettings& settings_;
  RunState& run_;
  UserPort& port_;
  QPointer<FilterCommands> filters_;
  GridCommands* columns_;
  GridCommands* ownColumns_ = nullptr;
  QPointer<QWidget> window_;

  QPointer<QMenu> GridPopup;
  QPointer<QMenu> KeywordGridPopup;
  QPointer<QMenu> AnnotationsGridPopup;
  QPointer<QMenu> ChecksPopup;

  QHash<QString, QPointer<GridView>> views_;
  QString target_;  // the table the context menu was opened on
  const SendTargets* targets_ = nullptr;
  std::function<void()> startHint_;
  QTimer searchTimer_;
  QStringList searchQueue_;
};

}  // namespace tessaly::gui
