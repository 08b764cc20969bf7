#pragma once
// How many rows an export of a table writes and how many of them a filter hides, in the words a
// save uses to say so ("44 rows, 26 of them hidden by the filter").
#include <QString>

namespace tessaly {

class ResultsTable;

struct ExportRows {
  int total = 0;   // data rows the table holds (0 for an empty table)
  int hidden = 0;  // of them, rows a filter hides

  static ExportRows of(const ResultsTable& grid);
  int shown() const { return total - hidden; }
  // "44 rows, 26 of them hidden by the filter"; "1 row" when none is hidden.
  QString text() const;
};

}  // namespace tessaly
