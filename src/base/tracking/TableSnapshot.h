#pragma once
// The bridge between results tables and tracking: what a pins, boards, people, keywords, trends,
// Keywords Everywhere or annotations table shows, read as one run's snapshot (each row's rank is
// its place in the table), and a diff written into the changes table.
#include "tracking/RunDiff.h"

#include <optional>

namespace tessaly {
class ResultsTable;
enum class TableId;
}  // namespace tessaly

namespace tessaly::tracking {

class MineRules;

// Where a table keeps an item's id, its readable name and its figures.
struct TableFacts {
  ItemKind kind;
  QString keyColumn;
  QString labelColumn;                            // may be empty
  QString qualifierColumn;                        // joined to the key when set ("Country")
  QList<std::pair<Figure, QString>> figureColumns;  // figure, column title
};
// std::nullopt for a table that holds no trackable items (the changes table itself).
std::optional<TableFacts> tableFacts(TableId id);

// The table's rows as one complete run; rows without an id are skipped. Numbers are read as the
// tools write them ("1,234"); a cell that is no number leaves the figure unknown.
Snapshot snapshotOfTable(const ResultsTable& table, TableId id, const MineRules& mine);
std::optional<double> readNumber(const QString& text);
// A cell as a person reads it: a link cell's text without its markup, whether or not the
// column parses markup.
QString cellPlainText(const ResultsTable& table, int col, int row);

// Fills `changes` (a table laid out by the changes table's catalogue) with one row per change.
void writeChanges(const QList<ItemChange>& changes, ResultsTable& table);
// The changes table's column titles for one figure: "Saves Before", "Saves After",
// "Saves Change", "Saves Change %".
QStringList changeColumnTitles(Figure f);

}  // namespace tessaly::tracking
