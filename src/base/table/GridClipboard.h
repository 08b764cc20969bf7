#pragma once
// The texts the copy commands put on the clipboard: whole rows, highlighted items, one column's
// distinct values. The caller owns the clipboard; this only builds the text and the notices.
#include "table/RowOperations.h"

#include <QString>

namespace tessaly {

class ResultsTable;
class UserPort;

// DoGridCopyAction: the text of the chosen rows or highlighted items, tab between fields and
// CR LF between rows. data "ROWS" (columns 1..last), "ITEMS" (highlighted cells; "Dominant Color"
// gives its colour code) or a column title. Links give their visible text. A non-empty result is
// announced on status label 2; the caller puts it on the clipboard. "" when there is nothing.
QString DoGridCopyAction(const ResultsTable& grid, const QString& choice, const QString& data,
                         const HighlightedCells& highlighted, UserPort& port);

// What a copy puts on the clipboard for one cell: a "Dominant Color" cell gives its colour code
// ("#6fd6f0"), as the CSV export does; any other cell the text the grid shows, trimmed.
QString CopiedCellText(const ResultsTable& grid, int col, int row);
// The colour code of a dominant-colour cell (the text from its last "#"); "" when it holds none.
QString ColourCodeOf(const QString& cell);

// The column copies of the context and File menus, by the item's caption ("Copy ALL pin links to
// clipboard", "Copy SELECTED hashtags to clipboard", "Copy HIGHLIGHTED Keywords", ...): one
// column's distinct values, one per line; status label 3 gets the message, warnings go through
// the port. "" when nothing is to be copied (or the caption is none of them).
QString DoColumnCopy(const ResultsTable& grid, const QString& caption, const HighlightedCells& highlighted,
                     UserPort& port);

}  // namespace tessaly
