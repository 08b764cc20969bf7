#pragma once
// Choosing a filled table's rows (ticked, highlighted, all), the check-box commands and deleting
// rows. The window supplies what only it knows (the highlighted cells). Duplicates, clipboard
// texts, web searches and the context menus' shapes have files of their own beside this one.
#include "table/FilterEngine.h"

#include <QList>
#include <QPoint>
#include <QSet>
#include <QString>

namespace tessaly {

class ResultsTable;
class UserPort;

// Highlighted cells as (column, table row) pairs: QPoint::x() the column, y() the stored row
// (GridModel::mapToTableRow of the view's selection).
using HighlightedCells = QList<QPoint>;

// Data rows as the table shows them: stored order, hidden rows skipped.
QList<int> DisplayedRows(const ResultsTable& grid);
// The displayed rows of a choice word: "SELECTED" (ticked), "UNSELECTED", "HIGHLIGHTED" (a cell
// of the row highlighted), "ALL"; an unknown word chooses nothing.
QList<int> ChosenRows(const ResultsTable& grid, const QString& word, const HighlightedCells& highlighted = {});
// The number of SELECTED rows (GetNumSelected is the same count).
int GetSelectedRows(const ResultsTable& grid);
int GetNumSelected(const ResultsTable& grid);
// The rows 1..last with a highlighted cell in column `firstCol` or later.
QSet<int> HighlightedRows(const ResultsTable& grid, const HighlightedCells& cells, int firstCol = 0);

// The key column of delete and remove-duplicates ("Pin ID", "Keyword", ...); "" for none.
QString KeyColumnTitle(const QString& gridName);

// ChecksPopup: tick or clear the rows with a highlighted cell / every displayed row, recolour
// them, and report "Selected rows: N" on status label 3.
void DoCheckboxesHighlighted(ResultsTable& grid, bool state, const HighlightedCells& highlighted, UserPort& port);
void DoCheckboxes(ResultsTable& grid, bool state, UserPort& port);

// "Delete SELECTED/UNSELECTED/HIGHLIGHTED row(s)": deletes the chosen displayed rows. With a filter
// on, every row is shown first and the filter applied again afterwards; a table left without data
// rows (or whose every row was chosen, unfiltered) is rebuilt. Warns when nothing is chosen.
// `keyTitle` is accepted for the callers' sake and not used. Returns the number of rows deleted.
int DeleteGridRows(ResultsTable& grid, const QString& keyTitle, const QString& kind,
                   const HighlightedCells& highlighted, UserPort& port, const RebuildGrid& rebuild);

}  // namespace tessaly
