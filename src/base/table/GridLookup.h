#pragma once
// Finding and filling columns by their title, the only way tools address columns.
#include <QString>

namespace tessaly {

class ResultsTable;

// Index of the first column 0..last whose title equals `title` (both trimmed, case ignored); -1 if none.
int GetColIndex(const ResultsTable& grid, const QString& title);
// The same over columns 1..last; -1 at once when the table has fewer than 2 columns.
int ColExists(const ResultsTable& grid, const QString& title);
// Writes `value` into (column titled `title`, row); nothing when no data column has the title.
void InsertToGridFNC(ResultsTable& grid, const QString& value, const QString& title, int row);
// Fewer than 3 rows and every cell of row 1 blank after trimming.
bool isGridEmpty(const ResultsTable& grid);

}  // namespace tessaly
