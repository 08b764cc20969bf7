/*
 * Maps each column title in a detail table's header row to its column, and writes one row's values
 * and picture through that map; any column the table lacks is skipped.
 */
#include "collectors/DetailKind.h"

namespace tessaly {

RowColumns::RowColumns(const ResultsTable& grid) {
  cols_.reserve(grid.colCount());
  // Column 0 is left out. Titles come from row 0, trimmed and lowercased. A later column with the
  // same title never replaces the first, so put() always writes to the leftmost match.
  for (int c = 1; c < grid.colCount(); ++c) {
    const QString key = grid.cell(c, 0).trimmed().toLower();
    if (!cols_.contains(key)) cols_.insert(key, c);
  }
}

void RowColumns::put(ResultsTable& grid, int row, const char* title, const QString& value) const {
  const int c = index(QString::fromLatin1(title));
  if (c > 0) grid.setCell(c, row, value);
}

void RowColumns::putPicture(ResultsTable& grid, int row, const QString& pictureName) const {
  const int c = index(QStringLiteral("Image"));
  if (c <= 0) return;
  if (pictureName == notGivenText) {
    grid.setCellPicture(c, row, QString());
    grid.setCell(c, row, notGivenText);
  } else {
    grid.setCell(c, row, QString());
    grid.setCellPicture(c, row, pictureName);
  }
}

}  // namespace tessaly
