#pragma once
// A results table as an Excel workbook: one sheet named after the table, the columns and rows the
// user sees, the header frozen and filterable, numbers, dates and links as their Excel kinds and
// the rows' thumbnails in their cells.
//
// Each column is written as its kind (ColumnKinds) asks: counts as numbers, sums as numbers with
// their currency's format, dates as date serials with a date format, links and item ids as
// hyperlinks showing their visible text, colours as their code, charts as their history in text.
// A cell that is not what its column promises ("not-given", a date of no known form) stays the
// text the table shows.
//
// Safe forms: every other cell is written as a string (never as a formula, and without the CSV
// export's apostrophe, since a string cell is never run); only http/https targets become
// hyperlinks; characters XML cannot carry are escaped or replaced; texts beyond Excel's cell limit
// are cut to it at a character boundary, and the save says how many.
//
// The writer streams: pictures are copied into the archive as the bytes they came in, sized from
// their PNG/JPEG/GIF header without being decoded, and the sheet goes out in chunks.
#include <QString>
#include <QStringList>

class QIODevice;

namespace tessaly {

class ResultsTable;
class UserPort;

struct XlsxOptions {
  // Off for speed measurements and callers that want the figures alone.
  bool pictures = true;
  // The height in pixels of a picture row that has no height of its own (a table loaded by the
  // command-line tool): the picture size the tables start with.
  int pictureSize = 25;
};

// What a write had to leave out or shorten; notes() turns it into the sentences a save shows.
struct XlsxReport {
  qint64 rowsShown = 0;    // data rows the table shows (not hidden by a filter)
  qint64 rowsWritten = 0;  // of them, the rows a sheet could hold
  qint64 cutCells = 0;     // cells cut to Excel's 32,767 characters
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
  // refused its bytes. `report`, when given, is filled in.
  static bool write(const ResultsTable& grid, QIODevice* device, const XlsxOptions& options = {},
                    XlsxReport* report = nullptr);
  // The sentences a finished save owes its user about `fileName`: rows past a sheet's end, cells
  // cut. Empty when nothing was left out.
  static QStringList notes(const XlsxReport& report, const QString& fileName);
  // The commands' common path: refuses an empty table ("The data table is empty"), then writes
  // to `fileName` through a temporary file renamed on success; the port is told of failures and,
  // as a warning, of the notes.
  static bool save(const ResultsTable& grid, const QString& fileName, UserPort& port);
};

}  // namespace tessaly
