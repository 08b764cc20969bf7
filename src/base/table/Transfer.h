#pragma once
// What the "Send to …" and "Analyze … for SELECTED …" commands read out of a results table and how
// a receiving memo takes it in. Widget-free: the window only routes the results to the tool that
// owns the receiving input.
#include "table/RowOperations.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tessaly {

class ResultsTable;
class UserPort;

// Which rows a list command reads: the ticked ones or every displayed one.
enum class TransferRows { Selected, All };
// The two tools that take keyword lists and run their own import step on them.
enum class ListTool { Trends, KeywordsEverywhere };

// The first row of the table's cell selection (lowest stored row); 0 when nothing is highlighted.
int FirstHighlightedRow(const ResultsTable& grid, const HighlightedCells& highlighted);
// The trimmed text of column `title` in that row; "" when there is none.
QString SelectedRowText(const ResultsTable& grid, const QString& title, const HighlightedCells& highlighted);

// The keyword lines for the Trends or Keywords Everywhere import memo, from "Keyword" ("Annotation"
// on AnnotationGrid). A blank cell stays an empty line inside the list, except that ALL rows sent
// to Keywords Everywhere skip it. Empty after a warning through `port` when there is nothing.
QStringList KeywordListItems(const ResultsTable& grid, TransferRows rows, ListTool tool, UserPort& port);

// The items one cell gives the Annotations memos, by the column it stands in: "Pin ID" the link
// target, "Annotations" and "Related Interests" the names, anything else the trimmed text.
// Empty items are dropped.
QStringList AnnotationItemsOfCell(const QString& cell, const QString& columnTitle);
// The address after "href" between the next two double quotes; "" when the cell has none.
QString HrefTarget(const QString& cell);
// Comma-separated names, each cut before a parenthesised suffix ("Cake (food, sweet), Pie").
QStringList CommaNames(const QString& cell);
// The items of column `columnTitle` over the chosen rows, in row order (repeats kept: the memo
// decides). Warns "There is no data in the table" and gives nothing for an empty table.
QStringList AnnotationToolItems(const ResultsTable& grid, const QString& columnTitle, TransferRows rows,
                                UserPort& port);

// A memo taking a list: its text trimmed, a line break, the new lines, trimmed again. Nothing is
// de-duplicated, so sending twice appends twice. `lineBreak` is what the memo writes between lines.
QString AppendedMemoText(const QString& memo, const QStringList& items,
                         const QString& lineBreak = QStringLiteral("\r\n"));
// A memo taking names: each non-empty item becomes a new line unless a line equal to it, ignoring
// letter case, is already there (items added earlier in the same call count). `added` gets the
// number of new lines.
QStringList MergedMemoLines(const QStringList& memoLines, const QStringList& items, int* added = nullptr);

// A count cell read as a whole number once its thousands separators are gone ("1,234" is 1234);
// nothing for blank, fractional, negative or other text.
std::optional<int> WholeCount(const QString& text);

// What the pin analysis of the selected board or user starts from.
struct AnalysisSource {
  QString id;     // board id (BoardGrid) or user name (UserGrid), markup removed
  int count = 0;  // "Pin Count"
};
// Read from `row` of BoardGrid ("Board ID") or UserGrid ("Username"); nothing when the id is empty,
// the count is not a whole number or the table is neither.
std::optional<AnalysisSource> PinAnalysisSource(const ResultsTable& grid, int row);
// The board list of a user: "Username" and "Board Count" of `row` of UserGrid; nothing otherwise.
std::optional<AnalysisSource> BoardAnalysisSource(const ResultsTable& grid, int row);

}  // namespace tessaly
