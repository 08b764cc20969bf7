/*
 * Sorts the table up by the key column, empties the key of each row whose key text equals the row
 * just above it, then sorts down and deletes the emptied rows. The begin/end bracket around the
 * marking pass means the table announces one change instead of one per emptied cell.
 */
#include "table/RowDuplicates.h"

#include "core/RunState.h"
#include "core/UserPort.h"
#include "table/CellMarkup.h"
#include "table/GridCompare.h"
#include "table/ResultsTable.h"

#include <algorithm>
#include <cmath>

namespace tessaly {

int RemoveGridDuplicates(ResultsTable& grid, int keyCol, UserPort& port, const RunState& run) {
  if (keyCol < 0 || keyCol >= grid.colCount()) return 0;
  const int rows = grid.rowCount();
  port.progress(rows, 0);
  port.status(2, QStringLiteral("sorting data"));
  grid.sortColumns() = {SortColumn{keyCol, true}};
  sortGrid(grid);

  port.status(2, QStringLiteral("finding duplicates"));
  // Progress is shown about every 2% of rows, and at least every row. For 1000 rows, lround(20.0)
  // gives step 20. For 10 rows, lround(0.2) is 0, so max makes the step 1.
  const int step = std::max(1, int(std::lround(rows / 50.0)));
  int duplicates = 0;
  grid.beginUpdate();
  // Row 1 is the first data row and has nothing above it, so comparing starts at row 2. Row 0
  // holds the titles.
  QString prev = cellLinkText(grid.cell(keyCol, 1));
  for (int r = 2; r < rows; ++r) {
    if (run.myabort.load()) break;
    const QString key = cellLinkText(grid.cell(keyCol, r));
    if (key == prev) {
      grid.setCell(keyCol, r, QString());
      ++duplicates;
    }
    // prev takes the row's original key, not the emptied one. A run of three equal keys therefore
    // marks the second and third rows, and keeps the first.
    prev = key;
    if (r % step == 0) {
      port.progress(rows, r);
      port.status(2, QStringLiteral("Processing ") + QString::number(r) + QStringLiteral(" of ") + QString::number(rows));
      port.processEvents();
    }
  }
  grid.endUpdate();

  port.status(2, QStringLiteral("removing duplicates"));
  grid.sortColumns() = {SortColumn{keyCol, false}};
  sortGrid(grid);
  if (duplicates > 0) {
    // Emptied keys sort first in either direction, so the marked rows now lead the table.
    QList<int> marked;
    for (int r = 1; r < grid.rowCount() && grid.cell(keyCol, r).trimmed().isEmpty(); ++r) marked.append(r);
    grid.removeRows(marked);
  }
  port.status(2, QString::number(duplicates) + QStringLiteral(" duplicates removed"));
  port.progress(-1, 0);
  return duplicates;
}

}  // namespace tessaly
