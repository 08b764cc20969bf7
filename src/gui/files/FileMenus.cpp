/*
 * Builds three file popups (grid, keyword and written-only tables) that all results tables share,
 * and routes each item to a save, export or load handler for the table named on the menu.
 * prepareFileMenu, or popupFileMenu through it, must run first: it picks the popup by the table's
 * FileMenuFamily and stores the grid name in the "TagString" property, which the item handlers
 * read back through taggedGrid. Saves get a file name from chooseFiles, or from a queued test
 * answer, write through the format's writer, put the row count in the table's status line and emit
 * tableSaved. Loads emit tableLoading and tableLoaded around ProjectFiles::load. qtFilter turns
 * the pipe-separated filters into Qt dialog filters.
 */
#include "files/FileMenus.h"

#include "kit/MessageBoxPort.h"
#include "kit/ResultsGrids.h"
#include "kit/TabStatus.h"
#include "kit/ToolInfo.h"
#include "kit/TabStatus.h"
#include "core/AppSettings.h"
#include "core/RecentFiles.h"
#include "core/Shell.h"
#include "core/TextHelpers.h"
#include "files/CsvExport.h"
#include "files/ExportRows.h"
#include "files/JsonLinesExport.h"
#include "files/ListFiles.h"
#include "files/XlsxExport.h"
#include "menus/GridMenuBuilder.h"
#include "menus/GridMenus.h"
#include "table/GridCatalogue.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"
#include "table/TableSet.h"
#include "table/GridLookup.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QRegularExpression>
#include <QWidget>

namespace tessaly::gui {

namespace {

// Name of the dynamic property on each popup that holds the table name. It is set in
// prepareFileMenu and read by taggedGrid and by the keyword popup's aboutToShow.
constexpr const char* kTag = "TagString";
// The window's own shortcuts act on the table in view (a popup menu's keys never fire); the
// items show them.
const QKeySequence kSaveKeys(Qt::CTRL | Qt::Key_S);
const QKeySequence kOpenKeys(Qt::CTRL | Qt::Key_O);
const QKeySequence kExportKeys(Qt::CTRL | Qt::Key_E);
constexpr int kExcelSheetRows = 1048575;  // rows below the header that one Excel sheet holds

// The object name lets action() and the save handlers find and tell items apart.
QAction* item(QMenu* menu, const char* name, const QString& caption) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(QLatin1String(name));
  return a;
}

// "changes.csv": the default name of a table that has no project file.
QString writtenFileName(const QString& gridName, const QString& ext) {
  // The caption is lowercased, for example caption "Changes" with ext "csv" gives "changes.csv".
  // An unknown grid uses gridName itself.
  const TableInfo* info = tableInfoByName(gridName);
  return (info ? info->caption.toLower() : gridName) + QLatin1Char('.') + ext;
}

// The name goes on both the submenu and its action, so a lookup by object name can reach either
// one.
QMenu* submenu(QMenu* menu, const char* name, const QString& caption) {
  QMenu* sub = menu->addMenu(caption);
  sub->setObjectName(QLatin1String(name));
  sub->menuAction()->setObjectName(QLatin1String(name));
  return sub;
}

}  // namespace

// All three popups are parented to the window and built once here. prepareFileMenu only retags
// them later.
FileMenus::FileMenus(AppSettings& settings, MessageBoxPort& port, const GridsWindow& window, TableSet& tables,
                     GridCatalogue& catalogue, GridMenus* menus, QObject* parent)
    : QObject(parent),
      settings_(settings),
      port_(port),
      window_(window),
      tables_(tables),
      catalogue_(catalogue),
      menus_(menus) {
  setObjectName(QStringLiteral("FileMenus"));
  GridFilePopup = buildGridFilePopup(window.window);
  KeywordFilePopup = buildKeywordFilePopup(window.window);
  WrittenFilePopup = buildWrittenFilePopup(window.window);
}

FileMenus::~FileMenus() = default;

QMenu* FileMenus::gridFilePopup() const { return GridFilePopup; }
QMenu* FileMenus::keywordFilePopup() const { return KeywordFilePopup; }

// An unknown grid or FileMenuFamily::None gives no menu. The trailing return covers values outside
// the enum.
QMenu* FileMenus::menuFor(const QString& gridName) const {
  const TableInfo* info = tableInfoByName(gridName);
  if (!info) return nullptr;
  switch (info->fileMenu) {
    case FileMenuFamily::Grid: return GridFilePopup;
    case FileMenuFamily::Keyword: return KeywordFilePopup;
    case FileMenuFamily::Written: return WrittenFilePopup;
    case FileMenuFamily::None: return nullptr;
  }
  return nullptr;
}

// Searches the grid popup, then the keyword popup, then the written popup; the first match wins.
QAction* FileMenus::action(const QString& objectName) const {
  if (QAction* a = findMenuAction(GridFilePopup, objectName)) return a;
  if (QAction* a = findMenuAction(KeywordFilePopup, objectName)) return a;
  return findMenuAction(WrittenFilePopup, objectName);
}

// The action's object name goes to SaveToFileMIClick, where formatForCommand derives the format
// from it. Renaming an item therefore changes what it writes.
QAction* FileMenus::addSaveItem(QMenu* menu, const char* name, const QString& caption) {
  QAction* a = item(menu, name, caption);
  connect(a, &QAction::triggered, this, [this, menu, a] {
    if (ResultsTable* grid = taggedGrid(menu)) SaveToFileMIClick(grid->name(), a->objectName());
  });
  return a;
}

QAction* FileMenus::addLoadItem(QMenu* menu, const char* name) {
  QAction* a = item(menu, name, QStringLiteral("Load project file"));
  connect(a, &QAction::triggered, this, [this, menu] {
    if (ResultsTable* grid = taggedGrid(menu)) LoadFileMIClick(grid->name());
  });
  return a;
}

void FileMenus::addJsonLinesItem(QMenu* menu) {
  connect(item(menu, "SaveToJSONLMI", QStringLiteral("Save to JSON Lines")), &QAction::triggered, this, [this, menu] {
    if (ResultsTable* grid = taggedGrid(menu)) SaveToJsonLinesMIClick(grid->name());
  });
}

// Silent when no row is hidden. With onlyShown the message gives the shown and hidden counts;
// otherwise it gives rows.text().
void FileMenus::tellFilteredRows(const ResultsTable& grid, bool onlyShown) {
  const ExportRows rows = ExportRows::of(grid);
  if (rows.hidden == 0) return;
  port_.information(onlyShown ? QStringLiteral("Saved the ") + QString::number(rows.shown()) +
                                           QStringLiteral(" rows shown; ") + QString::number(rows.hidden) +
                                           QStringLiteral(" rows hidden by the filter were left out.")
                                     : QStringLiteral("Saved ") + rows.text() + QLatin1Char('.'));
}

// Each callback is copied into its lambda when the menu is built. A callback assigned on the
// window afterwards is not seen, and an empty one makes the item do nothing.
void FileMenus::addFolderItems(QMenu* menu, const char* working, const char* install, const char* data) {
  const auto call = [](const std::function<void()>& f) {
    return [f] {
      if (f) f();
    };
  };
  connect(item(menu, working, QStringLiteral("Open last working folder")), &QAction::triggered, this,
          call(window_.openWorkingDir));
  connect(item(menu, install, QStringLiteral("Open install folder")), &QAction::triggered, this,
          call(window_.openInstallFolder));
  connect(item(menu, data, QStringLiteral("Open data folder")), &QAction::triggered, this,
          call(window_.openDataFolder));
}

QMenu* FileMenus::buildGridFilePopup(QWidget* window) {
  auto* m = new QMenu(window);
  m->setObjectName(QStringLiteral("GridFilePopup"));
  addSaveItem(m, "SaveToProjectFileMI", QStringLiteral("Save to project file"))->setShortcut(kSaveKeys);
  addLoadItem(m, "PI_LoadProjectFileMI")->setShortcut(kOpenKeys);
  m->addSeparator();
  addSaveItem(m, "PI_SaveToCSVMI", QStringLiteral("Save to CSV"))->setShortcut(kExportKeys);
  addSaveItem(m, "PI_SaveToTXTMI", QStringLiteral("Save to TXT"));
  connect(item(m, "SaveToXLSXMI", QStringLiteral("Save to Excel (XLSX)")), &QAction::triggered, this, [this, m] {
    if (ResultsTable* grid = taggedGrid(m)) SaveToXlsxMIClick(grid->name());
  });
  addJsonLinesItem(m);
  m->addSeparator();
  QMenu* preview = submenu(m, "PreviewMI", QStringLiteral("Preview"));
  QMenu* exportMenu = submenu(m, "ExportMI", QStringLiteral("Export"));
  // exporting picks the file-export handler; otherwise the preview handler runs.
  const auto report = [this, m](QMenu* parent, const char* name, const QString& caption, bool exporting,
                                ReportKind kind) {
    connect(item(parent, name, caption), &QAction::triggered, this, [this, m, exporting, kind] {
      if (ResultsTable* grid = taggedGrid(m)) exporting ? ExportHtmlMIClick(grid->name(), kind) : PreviewHtmlMIClick(grid->name(), kind);
    });
  };
  report(preview, "PreviewHtmlTableMI", QStringLiteral("Preview in HTML Table"), false, ReportKind::Table);
  report(preview, "PreviewHtmlFeedMI", QStringLiteral("Preview in HTML Feed"), false, ReportKind::Feed);
  report(exportMenu, "ExportTableHTMLFileMI", QStringLiteral("Interactive HTML Table file"), true, ReportKind::Table);
  report(exportMenu, "ExportFeedHTMLFileMI", QStringLiteral("Interactive HTML Feed file"), true, ReportKind::Feed);
  m->addSeparator();
  addFolderItems(m, "OpenLastWorkingFolderMI", "OpenInstallFolderMI", "OpenDataFolderMI");
  return m;
}

QMenu* FileMenus::buildKeywordFilePopup(QWidget* window) {
  auto* m = new QMenu(window);
  m->setObjectName(QStringLiteral("KeywordFilePopup"));
  addSaveItem(m, "KeywordSaveProjectFileMI", QStringLiteral("Save to project file"))->setShortcut(kSaveKeys);
  addLoadItem(m, "KeywordLoadProjectFileMI")->setShortcut(kOpenKeys);
  m->addSeparator();
  addSaveItem(m, "SaveToCSVMI", QStringLiteral("Save to CSV"))->setShortcut(kExportKeys);
  addSaveItem(m, "SaveToTXTMI", QStringLiteral("Save to TXT"));
  addJsonLinesItem(m);
  m->addSeparator();
  // Captioned per table when the menu opens (KeywordFilePopupPopup).
  for (const auto& [name, caption] : {std::pair{"SaveKeywordsToCSVMI", "Save keywords to CSV"},
                                      std::pair{"SaveKeywordsToTXTMI", "Save keywords to TXT"}}) {
    QAction* a = item(m, name, QLatin1String(caption));
    connect(a, &QAction::triggered, this, [this, m, a] {
      if (ResultsTable* grid = taggedGrid(m)) SaveKeywordsMIClick(grid->name(), a->objectName());
    });
  }
  for (const auto& [name, caption] : {std::pair{"CopyAllKeywordsKeywordGridMI", "Copy ALL Keywords"},
                                      std::pair{"CopySelectedKeywordsKeywordGridMI", "Copy SELECTED Keywords"},
                                      std::pair{"CopyHighlightedKeywordsMI", "Copy HIGHLIGHTED Keywords"}}) {
    QAction* a = item(m, name, QLatin1String(caption));
    // The ColumnCopy property marks these items as column-copy commands for the grid menus.
    a->setProperty(MenuCommand::kProperty, QLatin1String(MenuCommand::ColumnCopy));
    connect(a, &QAction::triggered, this, [this, m, a] {
      // The caption names the table's kind ("Copy ALL Annotations"), so it follows the tag.
      ResultsTable* grid = taggedGrid(m);
      if (!grid || !menus_) return;
      // Captions are refreshed for the tagged table before runCommand, because the action's
      // current text is passed as the command argument.
      KeywordFilePopupPopup(m, grid->name());
      menus_->runCommand(QLatin1String(MenuCommand::ColumnCopy), a->text(), *grid);
    });
  }
  m->addSeparator();
  addFolderItems(m, "MenuItem4", "MenuItem6", "DataFolderMI2");
  // Captions follow the tag each time the menu opens, which also covers openings that skipped
  // prepareFileMenu.
  connect(m, &QMenu::aboutToShow, this, [m] { KeywordFilePopupPopup(m, m->property(kTag).toString()); });
  return m;
}

// The tables only ever written out (changes, ranks): every format the table has but a project file.
QMenu* FileMenus::buildWrittenFilePopup(QWidget* window) {
  auto* m = new QMenu(window);
  m->setObjectName(QStringLiteral("WrittenFilePopup"));
  addSaveItem(m, "WrittenSaveToCSVMI", QStringLiteral("Save to CSV"))->setShortcut(kExportKeys);
  addSaveItem(m, "WrittenSaveToTXTMI", QStringLiteral("Save to TXT"));
  connect(item(m, "WrittenSaveToXLSXMI", QStringLiteral("Save to Excel (XLSX)")), &QAction::triggered, this, [this, m] {
    if (ResultsTable* grid = taggedGrid(m)) SaveToXlsxMIClick(grid->name());
  });
  connect(item(m, "WrittenSaveToJSONLMI", QStringLiteral("Save to JSON Lines")), &QAction::triggered, this, [this, m] {
    if (ResultsTable* grid = taggedGrid(m)) SaveToJsonLinesMIClick(grid->name());
  });
  connect(item(m, "WrittenExportHtmlMI", QStringLiteral("Save to interactive HTML table")), &QAction::triggered, this,
          [this, m] {
            if (ResultsTable* grid = taggedGrid(m)) ExportHtmlMIClick(grid->name(), ReportKind::Table);
          });
  m->addSeparator();
  addFolderItems(m, "WrittenOpenWorkingFolderMI", "WrittenOpenInstallFolderMI", "WrittenOpenDataFolderMI");
  return m;
}

// A null menu, a missing tag or an unknown name gives null, and every item handler then does
// nothing.
ResultsTable* FileMenus::taggedGrid(const QMenu* menu) const {
  return menu ? tables_.GetGridObjectByName(menu->property(kTag).toString()) : nullptr;
}

QMenu* FileMenus::prepareFileMenu(const QString& gridName) {
  QMenu* menu = menuFor(gridName);
  if (!menu) return nullptr;
  menu->setProperty(kTag, gridName);
  if (menu == KeywordFilePopup) KeywordFilePopupPopup(menu, gridName);
  return menu;
}

void FileMenus::popupFileMenu(const QString& gridName, QWidget* button) {
  QMenu* menu = prepareFileMenu(gridName);
  if (!menu) return;
  // With no button the popup opens at QPoint(), the screen origin.
  menu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QPoint());
}

// Worked cases: a table with no project kind and item "PI_SaveToCSVMI" is saved as CSV named after
// its caption. A project-file item for such a table, or an unknown grid, returns false.
bool FileMenus::SaveToFileMIClick(const QString& gridName, const QString& itemName) {
  ResultsTable* grid = tables_.GetGridObjectByName(gridName);
  const ProjectKind* kind = ProjectFiles::kindForGrid(gridName);
  const SaveFormat format = ProjectFiles::formatForCommand(itemName);
  if (grid && !kind && format != SaveFormat::Project) {
    // A table without a project file is still saved as text, named after its caption.
    const QString ext = format == SaveFormat::Txt ? QStringLiteral("txt") : QStringLiteral("csv");
    return SaveValues(*grid, ProjectFiles::filterFor(ProjectKind{}, format), writtenFileName(gridName, ext), format);
  }
  if (!grid || !kind) return false;
  return SaveValues(*grid, ProjectFiles::filterFor(*kind, format), ProjectFiles::defaultFileNameFor(*kind, format),
                    format);
}

// No dialog is shown: the report goes to the fixed ReportsHTMLFile path from the settings, is
// overwritten on each preview, and is then opened.
bool FileMenus::PreviewHtmlMIClick(const QString& gridName, ReportKind kind) {
  ResultsTable* grid = tables_.GetGridObjectByName(gridName);
  // A Feed report is refused for tables that have no feed.
  if (!grid || (kind == ReportKind::Feed && !HtmlReport::hasFeed(gridName))) return false;
  const QString target = settings_.ReportsHTMLFile;
  if (!HtmlReport::save(*grid, kind, target, port_, ReportOptions{settings_.hosts().pinterest})) return false;
  ShellOpen(target);
  return true;
}

bool FileMenus::ExportHtmlMIClick(const QString& gridName, ReportKind kind) {
  ResultsTable* grid = tables_.GetGridObjectByName(gridName);
  if (!grid || (kind == ReportKind::Feed && !HtmlReport::hasFeed(gridName))) return false;
  // An empty table is refused before the dialog opens.
  if (isGridEmpty(*grid)) return HtmlReport::save(*grid, kind, QString(), port_);
  const QStringList names =
      chooseFiles(true, QStringLiteral("HTML Website Files (*.HTML)|*.HTML|All Files|*.*"),
                  kind == ReportKind::Table ? QStringLiteral("table-report.html") : QStringLiteral("feed-report.html"));
  if (names.isEmpty() || names.first().trimmed().isEmpty()) return false;
  const QString name = ForceExtension(names.first(), QStringLiteral("html"));
  if (!HtmlReport::save(*grid, kind, name, port_, ReportOptions{settings_.hosts().pinterest})) return false;
  tellFilteredRows(*grid, false);
  // rowCount() - 1 leaves out header row 0.
  reportSaved(*grid, grid->rowCount() - 1, name);
  settings_.WorkingDir = QFileInfo(name).absolutePath() + QLatin1Char('/');
  settings_.SaveWorkingDir();
  return true;
}

bool FileMenus::SaveToXlsxMIClick(const QString& gridName) {
  ResultsTable* grid = tables_.GetGridObjectByName(gridName);
  const ProjectKind* kind = ProjectFiles::kindForGrid(gridName);
  if (!grid) return false;
  // An empty table is refused before the dialog opens.
  if (isGridEmpty(*grid)) return XlsxExport::save(*grid, QString(), port_);
  const QStringList names =
      chooseFiles(true, QStringLiteral("Excel Workbook (*.xlsx)|*.XLSX|All Files|*.*"),
                  kind ? kind->defaultName + QStringLiteral(".xlsx") : writtenFileName(gridName, QStringLiteral("xlsx")));
  if (names.isEmpty() || names.first().trimmed().isEmpty()) return false;
  const QString name = ForceExtension(names.first(), QStringLiteral("xlsx"));
  if (!XlsxExport::save(*grid, name, port_)) return false;
  // The workbook holds the rows on show, up to what one sheet takes (the writer warns beyond).
  int shown = 0;
  // Data rows start at 1, because row 0 is the header. Only rows not hidden are counted, then
  // capped at one sheet.
  for (int r = 1; r < grid->rowCount(); ++r) shown += !grid->isRowHidden(r);
  reportSaved(*grid, std::min(shown, kExcelSheetRows), name);
  settings_.WorkingDir = QFileInfo(name).absolutePath() + QLatin1Char('/');
  settings_.SaveWorkingDir();
  return true;
}

bool FileMenus::SaveToJsonLinesMIClick(const QString& gridName) {
  ResultsTable* grid = tables_.GetGridObjectByName(gridName);
  if (!grid) return false;
  if (isGridEmpty(*grid)) return JsonLinesExport::save(*grid, QString(), port_);
  const ProjectKind* kind = ProjectFiles::kindForGrid(gridName);
  const QStringList names = chooseFiles(true, QStringLiteral("JSON Lines (*.jsonl)|*.JSONL|All Files|*.*"),
                                        kind ? kind->defaultName + QStringLiteral(".jsonl")
                                             : writtenFileName(gridName, QStringLiteral("jsonl")));
  if (names.isEmpty() || names.first().trimmed().isEmpty()) return false;
  JsonLinesOptions options;
  const ExportRows rows = ExportRows::of(*grid);
  // The question comes only after a name was chosen and only when the filter hides rows; otherwise
  // options keeps its default.
  if (rows.hidden > 0)
    options.onlyShown = port_.confirm(QStringLiteral("The table holds ") + rows.text() +
                                             QStringLiteral(".\nSave only the rows shown?"));
  const QString name = ForceExtension(names.first(), QStringLiteral("jsonl"));
  if (!JsonLinesExport::save(*grid, name, port_, options)) return false;
  tellFilteredRows(*grid, options.onlyShown);
  // The reported count matches what was written: the shown rows, or all data rows.
  reportSaved(*grid, options.onlyShown ? rows.shown() : grid->rowCount() - 1, name);
  settings_.WorkingDir = QFileInfo(name).absolutePath() + QLatin1Char('/');
  settings_.SaveWorkingDir();
  return true;
}

bool FileMenus::SaveKeywordsMIClick(const QString& gridName, const QString& itemName) {
  ResultsTable* grid = tables_.GetGridObjectByName(gridName);
  const std::optional<KeywordList> list = ListFiles::keywordListFor(gridName);
  if (!grid || !list) return false;
  // Any item name other than "SaveKeywordsToCSVMI" writes TXT.
  const bool csv = itemName == QLatin1String("SaveKeywordsToCSVMI");
  const QString ext = csv ? QStringLiteral("csv") : QStringLiteral("txt");
  const QStringList names =
      chooseFiles(true,
                  csv ? QStringLiteral("Comma Delimited Files (*.csv)|*.CSV|All Files|*.*")
                      : QStringLiteral("Text Files (*.txt)|*.TXT|All Files|*.*"),
                  list->defaultName + QLatin1Char('.') + ext);
  if (names.isEmpty() || names.first().trimmed().isEmpty()) return false;
  const QString name = ForceExtension(names.first(), ext);
  if (!ListFiles::saveKeywordList(*grid, csv, name, port_, CsvExport::optionsFrom(&settings_)))
    return false;
  // A list of one column is not the table kept: the table still counts as unsaved.
  window_.tabStatus.write(toolTabIndex(gridName), 3, savedText(grid->rowCount() - 1, name));
  settings_.WorkingDir = QFileInfo(name).absolutePath() + QLatin1Char('/');
  settings_.SaveWorkingDir();
  return true;
}

// Emptiness is judged by cell (3, 1). The dialog gets the default name as given and no forced
// extension. The writer reports the name it actually used in written, which is what the recent
// list and the status show.
bool FileMenus::SaveValues(ResultsTable& grid, const QString& filter, const QString& defaultFileName,
                           SaveFormat format) {
  // An empty table is refused before the dialog opens; the writer says so.
  if (grid.cell(3, 1).isEmpty()) return ProjectFiles::save(grid, QString(), format, port_);
  const QStringList names = chooseFiles(true, filter, defaultFileName);
  if (names.isEmpty() || names.first().trimmed().isEmpty()) return false;
  QString written;
  if (!ProjectFiles::save(grid, names.first(), format, port_, &settings_, &written)) return false;
  // Project saves join the recent files; text formats instead report any rows the filter hid.
  if (format == SaveFormat::Project) RecentFiles::add(settings_, written);
  else tellFilteredRows(grid, false);
  reportSaved(grid, grid.rowCount() - 1, written);
  return true;
}

// Example: 1 row to "/x/a.csv" gives "Saved 1 row to a.csv". The two-argument arg fills %2 and %3.
QString FileMenus::savedText(int rows, const QString& fileName) {
  return QStringLiteral("Saved %1 %2 to %3")
      .arg(rows)
      .arg(rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"), QFileInfo(fileName).fileName());
}

void FileMenus::reportSaved(ResultsTable& grid, int rows, const QString& fileName) {
  // In the table's own status line, where it stays until the tab's next notice: a save that
  // vanished after three seconds could pass unseen.
  const int tab = toolTabIndex(grid.name());
  const QString text = savedText(rows, fileName);
  // Tables with a tool tab (index above 0) show the notice there; any other table uses the window
  // status line.
  if (tab > 0) window_.tabStatus.write(tab, 3, text);
  else port_.status(3, text);
  Q_EMIT tableSaved(&grid, fileName);
}

// An unknown grid or a table with no project kind returns a default LoadResult without any dialog.
ProjectFiles::LoadResult FileMenus::LoadFileMIClick(const QString& gridName) {
  ResultsTable* grid = tables_.GetGridObjectByName(gridName);
  const ProjectKind* kind = ProjectFiles::kindForGrid(gridName);
  if (!grid || !kind) return {};
  return LoadValues(*grid, kind->filter);
}

ProjectFiles::LoadResult FileMenus::LoadValues(ResultsTable& grid, const QString& filter) {
  return loadFiles(grid, chooseFiles(false, filter, QString()));
}

ProjectFiles::LoadResult FileMenus::loadFiles(ResultsTable& grid, const QStringList& chosen) {
  QStringList names = chosen;
  // Blank names are dropped, so a cancelled dialog loads nothing and emits nothing.
  names.removeAll(QString());
  if (names.isEmpty()) return {};
  // Emitted before loading, even if no file then loads.
  Q_EMIT tableLoading(&grid);
  const ProjectFiles::LoadResult result =
      ProjectFiles::load(grid, names, catalogue_, port_, &settings_);
  // Only when at least one file loaded: names still on disk join the recent files, the report
  // names the first filesLoaded entries, and tableLoaded follows.
  if (result.filesLoaded > 0) {
    for (const QString& name : names)
      if (QFileInfo::exists(name)) RecentFiles::add(settings_, name);
    reportLoaded(grid, result.rowsLoaded, names.mid(0, result.filesLoaded));
    Q_EMIT tableLoaded(&grid);
  }
  return result;
}

void FileMenus::reportLoaded(ResultsTable& grid, int rows, const QStringList& fileNames) {
  // One file shows its file name; more show a count, for example "Loaded 30 rows from 2 files".
  const QString from = fileNames.size() == 1 ? QFileInfo(fileNames.first()).fileName()
                                             : QStringLiteral("%1 files").arg(fileNames.size());
  const QString text = QStringLiteral("Loaded %1 %2 from %3")
                           .arg(rows)
                           .arg(rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"), from);
  const int tab = toolTabIndex(grid.name());
  if (tab <= 0) {
    port_.status(3, text);
    return;
  }
  // What the tab said before (a sign-in notice, the last run's counts) was about rows no longer
  // in front of the user.
  for (int label : {1, 2}) window_.tabStatus.write(tab, label, QString());
  window_.tabStatus.write(tab, 3, text);
}

ResultsTable* FileMenus::openProjectFile(const QString& fileName) {
  // Matched in lower case against each kind's extension; the first kind with the same extension
  // decides the table.
  const QString extension = QFileInfo(fileName).suffix().toLower();
  for (const ProjectKind& kind : ProjectFiles::kinds()) {
    if (kind.extension != extension) continue;
    ResultsTable* grid = tables_.GetGridObjectByName(kind.gridName);
    if (!grid) return nullptr;
    if (!QFileInfo::exists(fileName)) {
      // A missing file leaves the recent list before the warning appears.
      RecentFiles::remove(settings_, fileName);
      port_.warning(QStringLiteral("The file no longer exists:\n") + fileName);
      return nullptr;
    }
    loadFiles(*grid, {fileName});
    // The grid is returned even if the load itself failed.
    return grid;
  }
  return nullptr;
}

QStringList FileMenus::chooseFiles(bool save, const QString& filter, const QString& defaultFileName) {
  // The request is recorded even when a queued answer is used. The queued answer is used for one
  // call, then cleared.
  lastDialog_ = DialogRequest{save, settings_.WorkingDir, defaultFileName, qtFilter(filter)};
  if (nextFileNames_) {
    QStringList names = *nextFileNames_;
    nextFileNames_.reset();
    return names;
  }
  QWidget* parent = window_.window;
  if (save) {
    const QString name =
        QFileDialog::getSaveFileName(parent, QString(), lastDialog_.directory + defaultFileName, lastDialog_.filter);
    return name.isEmpty() ? QStringList() : QStringList{name};
  }
  return QFileDialog::getOpenFileNames(parent, QString(), lastDialog_.directory, lastDialog_.filter);
}

// Worked example: "Text Files (*.txt)|*.TXT|All Files|*.*" gives "Text Files (*.txt *.TXT);;All
// Files (*)". The lowered "*.txt" matches the pattern from the parentheses and is skipped as a
// duplicate.
QString FileMenus::qtFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  static const QRegularExpression inParens(QStringLiteral("\\(([^)]*)\\)"));
  QStringList entries;
  // Parts are read in description/pattern pairs; a trailing description without a pattern is
  // dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts.at(i);
    QStringList patterns;
    const auto addPattern = [&patterns](QString p) {
      p = p.trimmed();
      if (p.isEmpty()) return;
      // "*.*" would leave out files without an extension on systems where names need no dot.
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
      if (!patterns.contains(p)) patterns.append(p);
    };
    // The description's own "(*.csv)" and the pattern "*.CSV": both cases, since names are
    // case-sensitive on most systems and users write either.
    const QRegularExpressionMatch m = inParens.match(description);
    if (m.hasMatch()) {
      for (const QString& p : m.captured(1).split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts))
        addPattern(p);
      // The parenthesised patterns leave the description, since the pattern list is appended again
      // in one set of parentheses.
      description.remove(m.capturedStart(0), m.capturedLength(0));
    }
    for (const QString& p : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      addPattern(p.toLower());
      addPattern(p);
    }
    entries.append(description.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
  }
  return entries.join(QStringLiteral(";;"));
}

}  // namespace tessaly::gui
