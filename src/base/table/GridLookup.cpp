#include "GridLookup.h"

#include "table/ResultsTable.h"

namespace tessaly {
namespace {

// Collectors look a column up for every value they write, so the titles are read through one
// reused buffer rather than a new text each.
int findColumn(const ResultsTable& grid, const QString& title, int from) {
  const QStringView wanted = QStringView(title).trimmed();
  thread_local QString scratch;
  for (int c = from; c < grid.colCount(); ++c)
    if (grid.cellView(c, 0, scratch).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return c;
  return -1;
}

}  // namespace

int GetColIndex(const ResultsTable& grid, const QString& title) { return findColumn(grid, title, 0); }

int ColExists(const ResultsTable& grid, const QString& title) {
  if (grid.colCount() < 2) return -1;
  return findColumn(grid, title, 1);
}

void InsertToGridFNC(ResultsTable& grid, const QString& value, const QString& title, int row) {
  const int c = ColExists(grid, title);
  if (c > 0 && row >= 0 && row < grid.rowCount()) grid.setCell(c, row, value);
}

bool isGridEmpty(const ResultsTable& grid) {
  if (grid.rowCount() >= 3) return false;
  if (grid.rowCount() < 2) return true;
  for (int c = 0; c < grid.colCount(); ++c)
    if (!grid.cell(c, 1).trimmed().isEmpty()) return false;
  return true;
}

}  // namespace tessaly
