#pragma once
// How the results tables compare and sort cells (numbers with thousands separators, dates,
// links) and the header click that picks the sort columns.
#include <QString>

namespace tessaly {

class ResultsTable;

// Compares two texts of column `col` the way the table sorts them: negative when `a` sorts first
// ascending. Numeric when the column's tag is number, or its title is "Created", "Last Modified"
// or "Last Pin" (dates, compared as date serials); everything else as text without markup or case.
int PinGridRawCompare(const ResultsTable& grid, int col, const QString& a, const QString& b);
// Markup stripped, lower-cased, code unit by code unit: -1, 0 or 1.
int MyHTMLCompare(const QString& a, const QString& b);
// StripNumber of both: -1, 0 or 1.
int MyCompare(const QString& a, const QString& b);
// Markup stripped and read as a decimal number; -1 for anything that is not one (also "").
double StripNumber(const QString& text);
// The number a cell of a numeric column sorts by: StripNumber of the link-cut, separator-free
// text; for a date column (isDate) of its date serial. Gives exactly what PinGridRawCompare
// compares, so a view may cache it as the cell's raw sort value.
double numericSortKey(const QString& text, bool isDate);
// Order of "number=value" lines: the larger leading number (64-bit, 0 when none) first.
bool MySortProc(const QString& a, const QString& b);

// Sorts data rows 1..last by the table's sortColumns() (first key first); empty cells first in
// both directions; stable; each cell's key computed once per sort.
void sortGrid(ResultsTable& grid);
// The header click: direction rules with and without Shift; updates sortColumns() and the header
// pictures and sorts. Returns false when refused (a run is on, column 0 or out of range, a none
// column, an empty and unfiltered table). The caller starts its 2-second restore timer on true.
bool PinGridFixedCellClick(ResultsTable& grid, int col, bool shiftDown, bool isRunning);
// What the restore timer does: "search" back on every column that can be filtered.
void RestoreSortPictures(ResultsTable& grid);

}  // namespace tessaly
