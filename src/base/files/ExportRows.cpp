/*
 * Counts the data rows an export of a table writes and how many of them a filter hides, and puts
 * both counts into words.
 */
#include "files/ExportRows.h"

#include "table/GridLookup.h"
#include "table/ResultsTable.h"

namespace tessaly {

ExportRows ExportRows::of(const ResultsTable& grid) {
  ExportRows rows;
  // An empty table counts as 0 rows and 0 hidden, so its placeholder row is never counted.
  if (isGridEmpty(grid)) return rows;
  // Row 0 holds the column titles, so data rows are 1 to rowCount() - 1.
  rows.total = grid.rowCount() - 1;
  for (int r = 1; r < grid.rowCount(); ++r)
    if (grid.isRowHidden(r)) ++rows.hidden;
  return rows;
}

QString ExportRows::text() const {
  QString s = QString::number(total) + (total == 1 ? QStringLiteral(" row") : QStringLiteral(" rows"));
  if (hidden > 0) s += QStringLiteral(", ") + QString::number(hidden) + QStringLiteral(" of them hidden by the filter");
  return s;
}

}  // namespace tessaly
