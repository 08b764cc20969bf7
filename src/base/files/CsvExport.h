#pragma once
// The whole-table CSV and TXT exports (both formats share one comma-separated layout per kind of
// table): UTF-8 with a byte-order mark, CR LF line ends, a header line and one line per data row
// (an empty table is its header line alone). Fields are quoted as CsvExport::field says.
#include <QString>

class QIODevice;

namespace tessaly {

class AppSettings;

class ResultsTable;

struct CsvOptions {
  // Text cells a spreadsheet program would run as a formula get a leading apostrophe (setting
  // "CsvFormulaGuard", on unless turned off).
  bool formulaGuard = true;
  // Counts of number columns without their thousands commas ("185659" for "185,659"), so a
  // spreadsheet in any locale reads them as the same number (setting "CsvPlainNumbers", off).
  bool plainNumbers = false;
  // No byte-order mark: for standard output, where the reader is a pipe, not a spreadsheet.
  bool byteOrderMark = true;
};

class CsvExport {
public:
  // The user's export choices from the settings file; the safe defaults without settings.
  static CsvOptions optionsFrom(const AppSettings* settings);

  // Pins, boards, people, changes and ranks: every data column, link texts and picture addresses,
  // plus the item's "main link" when the table has its "<kind> ID" column. False when a write fails.
  static bool SaveGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options = {});
  static bool SaveKeywordGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options = {});
  static bool SaveTrendGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options = {});
  // KEGrid: the series text first ("Trend Data"), then the fourteen value columns.
  static bool SaveKEGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options = {});
  static bool SaveAnnotationGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options = {});
  // The layout that belongs to the table (by its name).
  static bool saveTable(const ResultsTable& grid, QIODevice* device, const CsvOptions& options = {});

  // The keyword (or annotation) column alone, one line per data row and no header, with the same
  // guard and quoting as the table export; `csv` false writes the cells bare (the TXT list).
  static bool writeColumn(const ResultsTable& grid, int col, bool csv, QIODevice* device,
                          const CsvOptions& options = {});

  // One field as every layout writes it (RFC 4180): enclosed in double quotes when it holds a
  // comma, a double quote or a line break or has a blank at either edge, inner double quotes
  // doubled, so every reader gets the cell's characters back and each row whole. A NUL is left out.
  static QString field(const QString& text);
  // The cell text as a spreadsheet program should take it: a text starting with "=", "+", "-",
  // "@", TAB or CR gets a leading apostrophe so it is not run as a formula; numbers ("-1,234",
  // "+5", "-0.5") stay numbers, and so do texts too short to be a formula ("-", "+", "@" alone).
  static QString guardFormula(const QString& text);
  static bool needsFormulaGuard(QStringView text);
  // "185,659" and "-1,234,567": a whole number grouped by thousands commas.
  static bool isGroupedCount(QStringView text);
};

}  // namespace tessaly
