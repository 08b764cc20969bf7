#pragma once
// A results table as an Excel workbook: one sheet named after the table, the columns and rows the
// user sees, the header frozen and filterable, numbers, dates and links as their Excel kinds and
// the rows' thumbnails in their cells.
//
// Safe forms: every other cell is written as a string (never as a formula, and without the CSV
// export's apostrophe, since a string cell is never run); only the program's own link markup with
// an http/https target becomes a hyperlink; texts beyond Excel's cell limit are cut to it.
#include <QString>

class QIODevice;

namespace tessaly {

class ResultsTable;
class UserPort;

struct XlsxOptions {
  // Off for speed measurements and callers that want the figures alone.
  bool pictures = true;
};

class XlsxExport {
public:
  // The caption as Excel takes a sheet name: []:*?/\ dropped, at most 31 characters, no leading
  // or trailing apostrophe; "Sheet1" when nothing is left.
  static QString sheetName(const QString& caption);
  // A number cell's text as a number: "1,234" and "-0.5" are numbers, "1.2K", "12 pins" and
  // "1,23" are not. False when the text is no plain number.
  static bool parseNumber(const QString& text, double* value);

  // Writes the workbook to `device`. False when the workbook could not be made or the device
  // refused its bytes.
  static bool write(const ResultsTable& grid, QIODevice* device, const XlsxOptions& options = {});
  // The commands' common path: refuses an empty table ("The data table is empty"), then writes
  // to `fileName` through a temporary file renamed on success; the port is told of failures.
  static bool save(const ResultsTable& grid, const QString& fileName, UserPort& port);
};

}  // namespace tessaly
