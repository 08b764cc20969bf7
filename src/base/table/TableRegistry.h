#pragma once
// Everything that differs between the results tables, kept in one place so that tools ask
// the registry rather than compare table names. Names ("PinGrid", ...) remain only where the
// program meets files, settings and widgets: ini keys, project files, objectNames.
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>

namespace tessaly {

// Catalogue order: the order TableSet creates the tables and the settings file lists their columns.
enum class TableId { Pins, Boards, Users, Keywords, Trends, KE, Annotations, Changes, Ranks };
inline constexpr int kTableCount = 9;

// One column of a table's default catalogue line: "title|width|type,".
struct DefaultColumn {
  const char* title;
  int width;
  const char* type;  // "text", "number", "none", ...
};

// How CsvExport lays out the table's CSV/TXT file.
enum class CsvLayout { Generic, Keywords, Trends, KeywordsEverywhere, Annotations };

// The context menu the table opens on a right click.
enum class ContextMenuFamily {
  Grid,         // GridPopup: pins, boards, people
  Keyword,      // KeywordGridPopup: keywords, trends, Keywords Everywhere
  Annotations,  // AnnotationsGridPopup
};

// The menu the table's "File" button opens; the Keywords Everywhere table has no such button.
// Written: a table only ever written out (the tracking tables), saved but never loaded.
enum class FileMenuFamily { None, Grid, Keyword, Written };

struct TableInfo {
  TableId id;
  QString gridName;  // table name, objectName of its view, ini key of its catalogue line
  QString caption;   // how the table is titled (tab caption, Filter dialog title)
  std::span<const DefaultColumn> defaultColumns;
  bool hasPictures;      // keeps a picture store (row pictures or charts)
  QString keyColumn;     // the column delete and remove-duplicates go by
  QString searchColumn;  // the column whose text the "Search" submenu looks up

  // Project file: extension (lower case, no dot), default file name without extension, and the
  // open/save dialog filter ("description|pattern").
  QString projectExtension;
  QString projectDefaultName;
  QString projectFilter;
  // Rows loaded from a project file keep the columns they were written with instead of being
  // brought up to the present catalogue.
  bool keepsFileColumns;
  // The picture column ("Chart") also carries a text that a loaded project file restores.
  bool chartText;
  // Every filled row shows a chart and takes its height; the chart column is sized to fit it.
  bool chartRows;

  // Filter file of the Filter dialog: extension, default name, dialog filter; all empty for a
  // table whose filters cannot be saved.
  QString filterFileExtension;
  QString filterFileDefaultName;
  QString filterFileDialogFilter;

  CsvLayout csvLayout;
  ContextMenuFamily contextMenu;
  FileMenuFamily fileMenu;
  // A double click on this column opens the annotation viewer for the cell ("" when none).
  QString annotationViewerColumn;
  // The table has a feed report page (cards with pictures) besides the plain table page.
  bool hasFeed = false;

  // Its context menu: the captions hidden for this table (wherever they sit in the menu) and,
  // for the keyword menu, the separators hidden by position.
  QStringList hiddenMenuCaptions;
  QList<int> hiddenMenuSeparators;
  // The column naming the board or account a row's pins can be collected for ("Analyze Pins for
  // SELECTED …"), and the one naming the account whose boards can be; "" where none.
  QString pinSourceColumn;
  QString boardSourceColumn;
};

const TableInfo& tableInfo(TableId id);
// Exact name match; std::nullopt for a name that is no table.
std::optional<TableId> tableIdByName(const QString& gridName);
// The info of a table by name; nullptr for a name that is no table.
const TableInfo* tableInfoByName(const QString& gridName);
// Every table, in catalogue order.
const std::array<TableId, kTableCount>& allTables();

// True when `gridName` names table `id`.
inline bool isTable(const QString& gridName, TableId id) { return tableIdByName(gridName) == id; }

}  // namespace tessaly
