#pragma once
// The column catalogue `GridCols`: one line per table naming its columns, widths and types, the
// building of a table from it, the user's saved widths in the settings file, and the column
// commands (Columns dialog, reset widths, wrap text, picture size) the window only wires up.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tessaly {

class AppSettings;
class ResultsTable;
class TableSet;

// One entry of a catalogue line: "title|width|type,".
struct GridColEntry {
  QString title;
  QString width;  // as written; may fail to parse
  QString type;
};

class GridCatalogue {
public:
  QStringList lines;  // one line per grid, default order

  GridCatalogue();  // filled with the defaults
  static QStringList defaultLines();
  // Without a name all lines become the defaults; with one, only that grid's line (matched by
  // position, as the catalogue always keeps the default order).
  void SetDefaultGridCols(const QString& gridName = {});
  QString lineFor(const QString& gridName) const;  // "" when none
  static QString defaultLineFor(const QString& gridName);
  // The catalogue's columns in its order; saved width/type per title where the saved line has it.
  static QString CheckColsUpdates(const QString& defaultLine, const QString& savedLine);
  // Merges the settings file into the catalogue (only when the file exists).
  void SetGridColsIni(const AppSettings& settings);
  // Merges the settings file, then builds one grid, or every grid for "all", clearing its data,
  // its picture store and its sort state.
  void SetGrid(TableSet& tables, const QString& name, const AppSettings& settings);
  // The same for one table that is not in a TableSet (a scheduled run's own table), by its name.
  void SetGrid(ResultsTable& grid, const AppSettings& settings);
  // Applies titles, widths and types to the grids' present columns; data stays.
  void SetGridCols(TableSet& tables);
  // Rebuilds the catalogue from the grids' state and writes each line to the settings file;
  // lines of grids that do not exist are dropped.
  void SaveGridCols(TableSet& tables, const AppSettings& settings);
  // Type word of `title` (taken from row 0 of `col` when empty) in the grid's line; exact match;
  // "" when the grid or title is not in the catalogue.
  QString GetColType(const ResultsTable& grid, int col, const QString& title) const;

  // Columns whose cells the tools fill with their own markup (item links, colour swatches); only
  // these render markup, every other column shows its text as it is.
  static bool holdsOwnMarkup(const QString& title);

  static int tagForTypeWord(const QString& word, int current);  // unknown word -> current
  static QString typeWordForTag(int tag);                       // unknown tag -> ""

  // Line helpers: the grid name before the first "|", and the entries after it.
  static QString gridNameOf(const QString& line);
  static QList<GridColEntry> entriesOf(const QString& line);
  // A catalogue width as a whole number; `fallback` when it is not one.
  static int parseWidth(const QString& width, int fallback);
};

// --- column commands -------------------------------------------------------------------------

// "Reset column widths": default widths back; a column hidden by default stays hidden when hidden
// now and gets defaultColWidth when the user had shown it. Saves the catalogue.
void ResetColumnWidths(ResultsTable& grid, GridCatalogue& catalogue, TableSet& tables,
                       const AppSettings& settings);

// The Columns dialog's list: (title, shown) for each data column that is neither none nor image.
QList<QPair<QString, bool>> SetCheckboxList(const ResultsTable& grid);
// One item checked or unchecked: defaultColWidth or 0, then the catalogue is saved.
void ColumnCheckChanged(ResultsTable& grid, const QString& title, bool checked, GridCatalogue& catalogue,
                        TableSet& tables, const AppSettings& settings);
// "Check": every listed column gets its default width (defaultColWidth when that is 0 or no number).
void ColumnsCheckAll(ResultsTable& grid, GridCatalogue& catalogue, TableSet& tables,
                     const AppSettings& settings);
// "Uncheck": every listed column hidden.
void ColumnsUncheckAll(ResultsTable& grid, GridCatalogue& catalogue, TableSet& tables,
                       const AppSettings& settings);
// "Defaults": this grid's default line restored and applied; returns the refilled list.
QList<QPair<QString, bool>> ColumnsDefaults(ResultsTable& grid, GridCatalogue& catalogue, TableSet& tables,
                                            const AppSettings& settings);

// "Wrap text in cells": on wraps columns 2..last unless one of rows 1..11 holds "http"; off
// unwraps columns 1..last.
void WrapTextInCells(ResultsTable& grid, bool on);
// The picture-size slider: every data row's height, and the "Image" column's width (never
// below its catalogue width); returns the label text ("25 px").
QString SetPictureSize(ResultsTable& grid, double value);

}  // namespace tessaly
