#pragma once
// The grid file: the line format in which a whole results table is stored (project files,
// filter files). UTF-8 with a byte-order mark, CR LF line ends; a size line, one width line per
// column, the titles, then one line per non-empty cell.
#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace tessaly {

class ResultsTable;

class GridFile {
public:
  // UTF-8 bytes to insert into a row's hidden data (column 0) before its first "</Z>", or at its
  // start when it has none; empty for nothing. Lets project files add picture fields to the file
  // without ever putting them into the table.
  using HiddenDataFields = std::function<QByteArray(int row)>;
  // Sees the raw UTF-8 bytes of each column-0 cell line before they are decoded and returns the
  // bytes to keep, so bulky fields (pictures) can be taken out without becoming table text.
  using HiddenDataReader = std::function<QByteArray(int row, const QByteArray& utf8)>;

  enum class ReadStatus {
    Ok,
    NoData,   // size line missing, unreadable, or 0 columns or 0 rows
    TooLarge, // the cells' positions would make a table far larger than the file could fill
  };

  // How many table cells a file of `fileBytes` bytes may make a reader allocate. An empty cell
  // still costs its slot, so without this a single line with a far row and column index would
  // make a few bytes ask for gigabytes; files any version writes stay far below it.
  static qint64 cellBudget(qint64 fileBytes);

  // Writes `grid` to `device` (already open for writing). False when any write fails.
  static bool write(const ResultsTable& grid, QIODevice* device, const HiddenDataFields& fields = {});

  // Reads a grid file into `scratch`, replacing its contents. The size line is only a claim: the
  // table is sized by the widths and cells really present, bounded by that claim, so a lying size
  // line never makes the reader allocate for it. Cells outside the claimed size and lines of no
  // known form are skipped; a truncated file gives what it holds. `targetCols` is the width of
  // the table the rows will be copied into, counted in the budget as the rows will have it.
  static ReadStatus read(QIODevice* device, ResultsTable& scratch, const HiddenDataReader& reader = {},
                         int targetCols = 0);

  // Cell texts holding a line break are stored with CR and LF as the characters 9 and 8; texts
  // that also hold one of the code characters (NUL, 1, 8, 9) or a CR without an LF are escaped
  // instead, so every text comes back as it was written.
  static QString encodeCellText(const QString& text);
  static QString decodeCellText(const QString& text);
};

}  // namespace tessaly
