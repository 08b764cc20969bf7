#pragma once
// A results row that waits for its detail run: the table's blank first row when it is still
// blank (a fresh table has one), else a new row; every cell but the kept ones reads
// "not-extracted" until the run fills it, and the row gets its height and an unticked box.
#include "core/Texts.h"
#include "table/ResultsTable.h"

#include <initializer_list>

namespace tessaly {

inline int AddPendingRow(ResultsTable& grid, int rowHeight, std::initializer_list<int> keptColumns) {
  bool reuse = grid.rowCount() == 2;
  for (int c = 1; reuse && c < grid.colCount(); ++c)
    if (!grid.cell(c, 1).isEmpty()) reuse = false;
  const int row = reuse ? 1 : grid.addRow();
  grid.beginUpdate();
  for (int c = 1; c < grid.colCount(); ++c) {
    bool kept = false;
    for (int k : keptColumns) kept |= k == c;
    if (!kept) grid.setCell(c, row, notExtractedText);
  }
  grid.setRowHeight(row, rowHeight);
  grid.addCheckBox(row, false);
  grid.endUpdate();
  return row;
}

}  // namespace tessaly
