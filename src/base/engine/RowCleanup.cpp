/*
 * Row-level helpers a run applies to a ResultsTable whose row 0 holds the titles. ChooseRunRows
 * picks the data rows to queue, MarkRowExtracting and DeletePageExtracting add and strip the
 * in-flight marker, and the DeletePage routines remove rows whose cells still hold a placeholder
 * text. The DeletePage routines all go through deleteMatching, and the row tests share
 * anyCellEquals. Every change to the table happens between beginUpdate and endUpdate.
 */
#include "engine/RowCleanup.h"

#include "core/Texts.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include <QSet>

#include <functional>

namespace tessaly {
namespace {

// Column 0 is never tested; only columns 1 onward can make a row match.
bool anyCellEquals(const ResultsTable& grid, int row, const QString& text) {
  for (int c = 1; c < grid.colCount(); ++c)
    if (grid.cell(c, row) == text) return true;
  return false;
}

// The shared body of the three deleting routines: the one-row rule, then one pass that removes
// every matching row (the same rows a scan that re-tests an index after each deletion removes).
int deleteMatching(ResultsTable& grid, const std::function<bool(int)>& matches) {
  grid.beginUpdate();
  // With no data rows (rowCount 1) the else branch's loop does not run and nothing is removed.
  const int dataRows = grid.rowCount() - 1;
  int affected = 0;
  if (dataRows == 1) {
    if (matches(1)) {
      // Emptied whole, pictures included, so the table reads as empty again.
      for (int c = 0; c < grid.colCount(); ++c) {
        grid.setCell(c, 1, QString());
        grid.setCellPicture(c, 1, QString());
      }
      affected = 1;
    }
  } else {
    // Indices are gathered before any removal, so a removal cannot shift a later row past the
    // test.
    QList<int> doomed;
    for (int r = 1; r < grid.rowCount(); ++r)
      if (matches(r)) doomed << r;
    grid.removeRows(doomed);
    affected = int(doomed.size());
  }
  grid.endUpdate();
  return affected;
}

}  // namespace

QList<int> ChooseRunRows(const ResultsTable& grid, const QString& mode, const QList<QPoint>& highlighted) {
  QList<int> rows;
  if (mode == QLatin1String("HIGHLIGHTED")) {
    // The set drops duplicate highlights of one row, and walking the rows afterwards returns them
    // in ascending order whatever the order of the points.
    QSet<int> marked;
    for (const QPoint& p : highlighted)
      if (p.x() >= 1 && p.y() >= 1 && p.y() < grid.rowCount()) marked.insert(p.y());
    for (int r = 1; r < grid.rowCount(); ++r)
      if (marked.contains(r)) rows << r;
    return rows;
  }
  for (int r = 1; r < grid.rowCount(); ++r) {
    // The mode is compared by exact, case-sensitive text.
    if (mode == QLatin1String("NOT-EXTRACTED")) {
      if (anyCellEquals(grid, r, notExtractedText)) rows << r;
    } else if (mode == QLatin1String("SELECTED")) {
      if (grid.isChecked(r)) rows << r;
    } else {
      rows << r;
    }
  }
  return rows;
}

void MarkRowExtracting(ResultsTable& grid, int row, int mediaCol) {
  if (row < 1 || row >= grid.rowCount()) return;
  // Built once, on the first call: the marker followed by kExtractingPadding blanks.
  static const QString prefix = extractingText + QString(kExtractingPadding, QLatin1Char(' '));
  grid.beginUpdate();
  for (int c = 1; c < grid.colCount(); ++c) {
    if (c == mediaCol) continue;
    const QString& old = grid.cell(c, row);
    // A cell already carrying the marker is left alone.
    if (old.contains(extractingText)) continue;
    grid.setCell(c, row, prefix + old);
  }
  grid.endUpdate();
}

void DeletePageExtracting(ResultsTable& aGrid, int aRow) {
  aGrid.beginUpdate();
  // For aRow 0 on a table with rowCount 5, rows 1 through 4 are cleaned.
  const int first = aRow == 0 ? 1 : aRow;
  const int last = aRow == 0 ? aGrid.rowCount() - 1 : aRow;
  for (int r = first; r <= last && r < aGrid.rowCount(); ++r) {
    for (int c = 1; c < aGrid.colCount(); ++c) {
      const QString& text = aGrid.cell(c, r);
      if (!text.contains(extractingText, Qt::CaseInsensitive)) continue;
      QString cleaned = text;
      cleaned.remove(extractingText, Qt::CaseInsensitive);
      // Trimming drops the padding blanks, and any blanks at either end of the earlier text too.
      aGrid.setCell(c, r, cleaned.trimmed());
    }
  }
  aGrid.endUpdate();
}

bool RowHasPageNotFound(const ResultsTable& grid, int row) { return anyCellEquals(grid, row, pageNotFoundText); }
bool RowHasNotExtracted(const ResultsTable& grid, int row) { return anyCellEquals(grid, row, notExtractedText); }
bool RowHasImageNotGiven(const ResultsTable& grid, int row, int imageCol) {
  // An imageCol of 0 or less never matches, so a missing column removes nothing.
  return imageCol > 0 && grid.cell(imageCol, row) == notGivenText;
}

int DeletePageNotFound(ResultsTable& aGrid) {
  return deleteMatching(aGrid, [&](int r) { return RowHasPageNotFound(aGrid, r); });
}

int DeletePageNotExtracted(ResultsTable& aGrid) {
  const int n = deleteMatching(aGrid, [&](int r) { return RowHasNotExtracted(aGrid, r); });
  // Only the title row is left; the empty row added keeps a data row in the table. A row emptied
  // by the one-row rule keeps rowCount at 2, so nothing is added then.
  if (aGrid.rowCount() < 2) aGrid.addRow();
  return n;
}

int DeletePageNotGiven(ResultsTable& aGrid) {
  const int imageCol = ColExists(aGrid, QStringLiteral("Image"));
  // A negative column from ColExists returns before deleteMatching, so the table gets no update
  // bracket at all.
  if (imageCol < 0) return 0;
  return deleteMatching(aGrid, [&](int r) { return RowHasImageNotGiven(aGrid, r, imageCol); });
}

}  // namespace tessaly
