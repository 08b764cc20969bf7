#pragma once
// The File menus of the results tables: GridFilePopup (pins, boards, people) and KeywordFilePopup
// (keywords, trends, annotations) with project files, CSV/TXT exports, keyword copies and folders.
// One menu serves several tables: the File button puts its table's name in the menu's tag.
#include "files/ProjectFiles.h"
#include "reports/HtmlReport.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace tessaly {
class GridCatalogue;
class ResultsTable;
class AppSettings;
class TableSet;
}

namespace tessaly::gui {

class GridMenus;
class MessageBoxPort;
struct GridsWindow;

class FileMenus : public QObject {
  Q_OBJECT
public:
  // `menus` serves the keyword copy items (may be null: they then do nothing). The menus belong
  // to `window.window`; everything given must outlive this object.
  FileMenus(AppSettings& settings, MessageBoxPort& port, const GridsWindow& window, TableSet& tables,
            GridCatalogue& catalogue, GridMenus* menus, QObject* parent);
  ~FileMenus() override;

  QMenu* gridFilePopup() const;
  QMenu* keywordFilePopup() const;
  // GridFilePopup for PinGrid, BoardGrid, UserGrid; KeywordFilePopup for the other tool tables.
  QMenu* menuFor(const QString& gridName) const;
  // The action with this objectName in either menu (submenus included).
  QAction* action(const QString& objectName) const;

  // What a File button does before the menu shows: tags the table's menu with `gridName` and
  // names the keyword items for it. nullptr for a table without a File menu.
  QMenu* prepareFileMenu(const QString& gridName);
  // The File buttons: the menu opens just below `button`, left edges in line.
  void popupFileMenu(const QString& gridName, QWidget* button);

  // Every save item: the format from the item's objectName (lower case holds "csv" -> CSV, else
  // "txt" -> TXT, else the table's project file). False when nothing was written.
  bool SaveToFileMIClick(const QString& gridName, const QString& itemName);
  // "Preview in HTML Table/Feed": the page to ReportsHTMLFile in the data folder, then opened in
  // the default browser. "Interactive HTML Table/Feed file": the page to a file the user names
  // (".html" forced; WorkingDir follows). False when nothing was written.
  bool PreviewHtmlMIClick(const QString& gridName, ReportKind kind);
  bool ExportHtmlMIClick(const QString& gridName, ReportKind kind);
  // "Save to Excel (XLSX)": the workbook to a file the user names (".xlsx" forced; WorkingDir
  // follows). False when nothing was written.
  bool SaveToXlsxMIClick(const QString& gridName);
  // "Save to JSON Lines": one JSON object per row to a file the user names (".jsonl" forced;
  // WorkingDir follows). With rows hidden by a filter the user chooses between every row and
  // only the rows shown. False when nothing was written.
  bool SaveToJsonLinesMIClick(const QString& gridName);
  // "Save keywords to CSV/TXT" (captions per table): the table's keyword or annotation column as
  // a one-column list (SaveKeywordsToCSVMI: CSV, else TXT; extension forced; WorkingDir follows).
  bool SaveKeywordsMIClick(const QString& gridName, const QString& itemName);
  // The save dialog in WorkingDir offering `defaultFileName`, then the writer.
  bool SaveValues(ResultsTable& grid, const QString& filter, const QString& defaultFileName, SaveFormat format);
  // Both "Load project file" items.
  ProjectFiles::LoadResult LoadFileMIClick(const QString& gridName);
  // The open dialog in WorkingDir (several files at once), then the reader; rows are appended.
  ProjectFiles::LoadResult LoadValues(ResultsTable& grid, const QString& filter);
  // The reader without a dialog: rows are appended, the files join the recent-files list.
  ProjectFiles::LoadResult loadFiles(ResultsTable& grid, const QStringList& names);
  // A project file into the table its extension belongs to (the Home page's recent files).
  // nullptr when no table takes that extension.
  ResultsTable* openProjectFile(const QString& fileName);

  // A dialog filter written as description "|" pattern pairs, in the form Qt's dialogs take:
  // "Comma Seperated File (*.csv)|*.CSV|All Files|*.*" -> "Comma Seperated File (*.csv *.CSV);;All Files (*)".
  static QString qtFilter(const QString& filter);
  // The status line of a save: "Saved 44 rows to boho.csv".
  static QString savedText(int rows, const QString& fileName);

  // The file dialog every file command of the window runs: in WorkingDir, `filter` in the
  // description "|" pattern form, a save dialog offering `defaultFileName` or an open dialog for
  // several files. Empty when the user cancelled.
  QStringList chooseFiles(bool save, const QString& filter, const QString& defaultFileName);

  // Test hooks in place of the file dialogs: the next dialog answers `names` (empty: the user
  // cancelled) without being shown; lastDialog() tells what it would have offered.
  void setNextFileNames(const QStringList& names) { nextFileNames_ = names; }
  struct DialogRequest {
    bool save = false;
    QString directory;
    QString fileName;  // the default file name of a save dialog
    QString filter;    // in Qt's form
  };
  const DialogRequest& lastDialog() const { return lastDialog_; }

Q_SIGNALS:
  // The table was written whole to a file the user chose (project file, CSV, TXT, workbook, page).
  void tableSaved(tessaly::ResultsTable* grid, const QString& fileName);
  void tableLoaded(tessaly::ResultsTable* grid);
  // Files are about to be read into the table (tableLoaded follows when any was).
  void tableLoading(tessaly::ResultsTable* grid);

private:
  QMenu* buildGridFilePopup(QWidget* window);
  QMenu* buildKeywordFilePopup(QWidget* window);
  QMenu* buildWrittenFilePopup(QWidget* window);
  void addFolderItems(QMenu* menu, const char* working, const char* install, const char* data);
  void addJsonLinesItem(QMenu* menu);
  // After a save of every row: says how many of them a filter hides (nothing when none is).
  void tellFilteredRows(const ResultsTable& grid, bool onlyShown);
  QAction* addSaveItem(QMenu* menu, const char* name, const QString& caption);
  QAction* addLoadItem(QMenu* menu, const char* name);
  ResultsTable* taggedGrid(const QMenu* menu) const;
  // "Loaded N rows from <file>" in the table's tab, whose older status lines are cleared.
  void reportLoaded(ResultsTable& grid, int rows, const QStringList& fileNames);
  // Says what a save wrote in the table's status line and announces tableSaved.
  void reportSaved(ResultsTable& grid, int rows, const QString& fileName);

  AppSettings& settings_;
  MessageBoxPort& port_;
  const GridsWindow& window_;
  TableSet& tables_;
  GridCatalogue& catalogue_;
  QPointer<GridMenus> menus_;
  QPointer<QMenu> GridFilePopup;
  QPointer<QMenu> KeywordFilePopup;
  QPointer<QMenu> WrittenFilePopup;
  std::optional<QStringList> nextFileNames_;
  DialogRequest lastDialog_;
};

}  // namespace tessaly::gui
