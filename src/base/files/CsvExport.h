#pragma once
// The whole-table CSV and TXT exports (both formats share one comma-separated layout per kind of
// table): UTF-8 with a byte-order mark, CR LF line ends, a header line and one line per data row.
#include <QString>

class QIODevice;

namespace tessaly {

class ResultsTable;

struct CsvOptions {
  // Text cells a spreadsheet program would run as a formula get a leading apostrophe (setting
  // "CsvFormulaGuard", on unless turned off).
  bool formulaGuard = true;
};

class CsvExport {
public:
  // Pins, boards and people: every data column, link texts and picture addresses, plus the
  // item's "main link" when the table has its "<kind> ID" column. False when a write fails.
  static bool SaveGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options = {});
  static bool SaveKeywordGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options = {});
  static bool SaveTrendGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options = {});
  // KEGrid: the series text first ("Trend Data"), then the fourteen value columns.
  static bool SaveKEGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options = {});
  static bool SaveAnnotationGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options = {});
  // The layout that belongs to the table (by its name).
  static bool saveTable(const ResultsTable& grid, QIODevice* device, const CsvOptions& options = {});

  // One field as written: enclosed in double quotes when it holds a comma, a double quote or a
  // line break, inner double quotes doubled, so spreadsheet programs read every row whole.
  static QString field(const QString& text);
  // The cell text as a spreadsheet program should take it: a text starting with "=", "+", "-",
  // "@", TAB or CR gets a leading apostrophe so it is not run as a formula; numbers ("-1,234",
  // "+5", "-0.5") stay numbers.
  static QString guardFormula(const QString& text);
};

}  // namespace tessaly
