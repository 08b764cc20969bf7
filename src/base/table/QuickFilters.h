#pragma once
// The filters a column header offers: the catalogue of ready-made number filters, what the quick
// number dialog does with a chosen or typed condition, and the text search of a text column.
// The dialogs only gather input and call these; everything here re-applies the table's filter.
#include <QString>
#include <QStringList>

namespace tessaly {

class ResultsTable;
class UserPort;

class QuickFilters {
public:
  // Lines "Grid:Column: Greater > 1,000" / "Grid:Column: Less < 10", 1,043 of them, grouped by
  // grid and column, "Greater" lines before "Less" lines.
  QStringList lines;

  QuickFilters();  // filled with the defaults
  void SetDefaultQuickFilters();
  static QStringList defaultLines();

  // The list a column's quick dialog shows: "Greater > 1,000", ... (empty for columns without any).
  QStringList itemsFor(const QString& gridName, const QString& columnTitle) const;
};

// A ready-made filter chosen from the list ("Greater > 1,000") for column `col`. Replaces the
// column's filters of the same direction (">" or "<"), adds the condition (prefix and suffix taken
// from the column's first real value) and the placeholder exclusions, applies. Returns the
// condition text the dialog shows in its input ("> 1,000").
QString FilterNumberListItemClick(ResultsTable& grid, int col, const QString& itemText);

// A typed condition ("Apply" or Enter). Blanks and "," are dropped, "=>" / "=<" read as ">=" /
// "<=". Invalid input (anything but digits, ".", "<", "=", ">", or both "<" and ">") shows the
// examples warning through `port`, changes nothing and returns false. A condition with "=" replaces
// every filter of the column, one with only ">" or "<" replaces the filters of that direction.
bool FilterNumberApplyTyped(ResultsTable& grid, int col, const QString& input, UserPort& port);
// The typed input cleaned as above (what is validated and stored).
QString CleanTypedNumberCondition(const QString& input);
// The warning an invalid typed condition shows.
QString TypedNumberExamplesWarning();

// "Clear column filters": every filter of the column removed, then re-applied.
void FilterNumberClearColumn(ResultsTable& grid, int col);

// The text search dialog: the text to show when it opens (the column's current "contains" search,
// quotes and "*" removed; empty when the table has no filters).
QString FilterTextInitialText(const ResultsTable& grid, int col);
// Each change of the search input: the column's "contains" filters are replaced by one for `text`
// (none when `text` is blank) and the filter re-applied. The clear button calls it with "".
void FilterTextChanged(ResultsTable& grid, int col, const QString& text);

}  // namespace tessaly
