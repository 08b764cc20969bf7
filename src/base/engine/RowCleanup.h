#pragma once
// The row-level routines of a detail run: which rows a run starter takes, the being-fetched
// marker, and the clean-up that removes rows left unfilled when a run ends.
#include <QList>
#include <QPoint>
#include <QString>

namespace tessaly {

class ResultsTable;

// Cells of a row in flight read extractingText, these blanks, then their previous text.
inline constexpr int kExtractingPadding = 45;

// Data rows a run starter queues, by its mode: "NOT-EXTRACTED" (a cell of columns 1.. holds
// notExtractedText), "SELECTED" (ticked), "HIGHLIGHTED" (a highlighted cell in columns 1.., given as
// (column, table row) points), anything else every data row. Stored order, hidden rows included.
QList<int> ChooseRunRows(const ResultsTable& grid, const QString& mode, const QList<QPoint>& highlighted = {});

// Puts the being-fetched marker into columns 1..last of `row`, skipping `mediaCol` (-1: none) and
// cells that already carry it, so a row queued again is never marked twice.
void MarkRowExtracting(ResultsTable& grid, int row, int mediaCol);

// Removes every occurrence of extractingText (case ignored) from columns 1..last of `aRow`, or of
// every data row when `aRow` is 0, and trims those cells: the row's previous texts come back.
void DeletePageExtracting(ResultsTable& aGrid, int aRow);

// Each removes the data rows that match it: a cell of columns 1.. equal to pageNotFoundText
// (NotFound) or notExtractedText (NotExtracted); an "Image" cell equal to notGivenText (NotGiven; no
// row matches in a grid without "Image"). A grid whose only data row matches keeps that row with
// every cell (column 0 too) emptied. DeletePageNotExtracted leaves one empty data row when none is
// left. Each returns the number of rows removed or emptied.
int DeletePageNotFound(ResultsTable& aGrid);
int DeletePageNotExtracted(ResultsTable& aGrid);
int DeletePageNotGiven(ResultsTable& aGrid);

// The tests the clean-up routines apply to one row.
bool RowHasPageNotFound(const ResultsTable& grid, int row);
bool RowHasNotExtracted(const ResultsTable& grid, int row);
bool RowHasImageNotGiven(const ResultsTable& grid, int row, int imageCol);

}  // namespace tessaly
