#pragma once
// What the user does with a filled table's rows: choosing rows (ticked, highlighted, all), the
// check-box commands, deleting rows, removing duplicates, the clipboard texts, the "Search" web
// addresses and how the context menus adapt to the table they open on. The window supplies what
// only it knows (the highlighted cells, the clipboard, the browser, the menus' widgets).
#include "table/FilterEngine.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace tessaly {

class ResultsTable;
class UserPort;
struct RunState;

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

// "Remove duplicates" on column `keyCol`: sorts up, empties the key of every row whose visible
// key equals the one above it exactly (case counts), sorts down and deletes the emptied rows now
// at the top. Progress every 2% through the port; stops marking when run.myabort is set (marked
// rows still go). The caller disables the table's view meanwhile. Returns the duplicates removed.
int RemoveGridDuplicates(ResultsTable& grid, int keyCol, UserPort& port, const RunState& run);

// DoGridCopyAction: the text of the chosen rows or highlighted items, tab between fields and
// CR LF between rows. data "ROWS" (columns 1..last), "ITEMS" (highlighted cells; "Dominant Color"
// gives its colour code) or a column title. Links give their visible text. A non-empty result is
// announced on status label 2; the caller puts it on the clipboard. "" when there is nothing.
QString DoGridCopyAction(const ResultsTable& grid, const QString& choice, const QString& data,
                         const HighlightedCells& highlighted, UserPort& port);

// What a copy puts on the clipboard for one cell: a "Dominant Color" cell gives its colour code
// ("#6fd6f0"), as the CSV export does; any other cell its visible text (ParseOutData).
QString CopiedCellText(const ResultsTable& grid, int col, int row);
// The colour code of a dominant-colour cell (the text from its last "#"); "" when it holds none.
QString ColourCodeOf(const QString& cell);

// The column copies of the context and File menus, by the item's caption ("Copy ALL pin links to
// clipboard", "Copy SELECTED hashtags to clipboard", "Copy HIGHLIGHTED Keywords", ...): one
// column's distinct values, one per line; status label 3 gets the message, warnings go through
// the port. "" when nothing is to be copied (or the caption is none of them).
QString DoColumnCopy(const ResultsTable& grid, const QString& caption, const HighlightedCells& highlighted,
                     UserPort& port);

// The "Search" submenu. A site's address is root + pathAndQuery + the search text; the text is
// percent-encoded (UTF-8) with blanks as "+", so a cell can never change the address's shape.
struct SearchSite {
  QString caption;       // "Google Search"
  QString root;          // "https://www.google.com"
  QString pathAndQuery;  // "/search?num=100&q="
};
QList<SearchSite> SearchSites();
QString SearchColumnTitle(const QString& gridName);
// The address for `text`; "" unless it is a valid http or https address.
QString SearchAddress(const SearchSite& site, const QString& text);
// The addresses for the SELECTED displayed rows with a non-empty search cell, at most 10; the
// window opens them 350 ms apart. Warns when there is none.
QStringList GridSearchAddresses(const ResultsTable& grid, const QString& caption, UserPort& port);
constexpr int kMaxSearchPages = 10;

// A context menu as data: the window mirrors its QMenu into this, lets the functions below decide,
// and copies visibility back. Separators have an empty caption.
struct MenuEntry {
  QString caption;
  bool separator = false;
  bool visible = true;
  bool enabled = true;
  QList<MenuEntry> children;
};
using MenuEntries = QList<MenuEntry>;

// Captions compared trimmed and in lower case. Without `subCaption` the first top-level item with
// `caption` is hidden; with one, the first top-level item with `caption` that has such a child
// gets that child hidden.
void HideMenuItem(MenuEntries& menu, const QString& caption, const QString& subCaption = {});
// GridPopup (pins, boards, people): everything shown, then the table's hidden items hidden
// wherever they stand in the menu.
void GridPopupPopup(MenuEntries& menu, const QString& gridName);
QStringList GridPopupHiddenCaptions(const QString& gridName);
// KeywordGridPopup (keywords, trends, Keywords Everywhere): everything shown, then the items the
// table does not offer hidden, with the separators at the given 1-based positions.
void KeywordGridPopupPopup(MenuEntries& menu, const QString& gridName);
QStringList KeywordGridPopupHiddenCaptions(const QString& gridName);
QList<int> KeywordGridPopupHiddenSeparators(const QString& gridName);
// The File menu's five keyword items as they read for the table: save CSV, save TXT, copy ALL,
// copy SELECTED, copy HIGHLIGHTED.
QStringList KeywordFilePopupCaptions(const QString& gridName);

}  // namespace tessaly
