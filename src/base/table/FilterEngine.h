#pragma once
// A table's ordered filter list and the engine that gives its conditions their meaning. Rows that
// fail are hidden (never deleted) and come back when the list is cleared. The list lives as a
// child object of its table, so it survives sorting and everyone holding the table sees one list.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace tessaly {

class AppSettings;
class GridCatalogue;
class ResultsTable;
class TableSet;

// How an item's result joins the result of the items before it.
enum class FilterOperation { None, And };
// What text an item tests: the cell as stored, or what the user sees of it (markup rendered).
enum class FilterSource { Raw, Stripped };

struct FilterItem {
  int column = -1;
  // Condition grammar (quotes make their content literal; blanks around parts are ignored):
  //   "=v" equals, "!v" does not equal, "!" alone: not empty, ">v" "<v" ">=v" "<=v" compare,
  //   "*"..."?" wildcards ('*' any run, '?' one character), so *"v"* contains and !*"v"* does
  //   not contain; ";" and "|" or, "&" and, "^" exclusive or, "(" ")" grouping.
  // Comparisons read both sides as numbers (thousands separators removed) when both are numbers,
  // else as dates when both are dates, else as texts; case is always ignored.
  QString condition;
  FilterOperation operation = FilterOperation::And;
  FilterSource source = FilterSource::Raw;
  bool caseSensitive = false;  // kept for completeness; matching always ignores case
  QString prefix, suffix;      // removed from the (trimmed) cell before testing, e.g. "$", "%"

  bool operator==(const FilterItem&) const = default;
};

class FilterEngine : public QObject {
  Q_OBJECT
public:
  // The list of `grid`, created empty on first use.
  static FilterEngine& of(ResultsTable& grid);
  // The list of `grid` when it has one yet; nullptr reads as an empty list.
  static const FilterEngine* find(const ResultsTable& grid);
  static QList<FilterItem> itemsOf(const ResultsTable& grid);

  ResultsTable& grid() const { return *grid_; }
  const QList<FilterItem>& items() const { return items_; }
  int count() const { return int(items_.size()); }
  bool isEmpty() const { return items_.isEmpty(); }

  // AppendFilter: adds an item at the end (not applied until apply()).
  void append(const FilterItem& item) { items_.append(item); }
  void setItems(const QList<FilterItem>& items) { items_ = items; }
  // Removes the items of `col` whose condition contains `containing` (case ignored; an empty
  // text removes every item of the column). Returns how many went.
  int removeColumnItems(int col, const QString& containing = {});
  bool hasColumnItems(int col) const;
  // Whether an item of `col` has a condition containing `text` (case ignored).
  bool hasColumnCondition(int col, const QString& text) const;
  // The "unless present" test of the placeholder exclusions: hasColumnCondition(col, placeholder),
  // except that the exclusion of another placeholder does not count ("!not-given" holds "-", yet
  // "-" still needs its own exclusion).
  bool hasPlaceholderCondition(int col, const QString& placeholder) const;
  // Empties the list; rows and flags stay until apply() or removeFilter().
  void clear() { items_.clear(); }

  // Shows every row, then hides those the list rejects, in one update bracket; sets the table's
  // hasActiveFilter / isColumnFiltered flags from the list. Each condition is compiled once and
  // each tested cell read once. Items naming no column of the table are skipped. Call again after
  // sorting or after rows were added or deleted. Returns the number of data rows left shown.
  int apply();
  // "Show all rows, remove the filter, empty the filter list" and reset the column marks.
  void removeFilter();

  // One condition tested on one cell text: the cell is trimmed first, and an empty cell fails
  // every condition that holds no "*". Never throws, never hangs: nesting deeper than
  // maxNesting, unbalanced parentheses and stray operators make a condition that matches nothing.
  static bool evaluate(const QString& condition, const QString& cellText);
  // A typed text as one quoted operand: a double quote inside it is doubled, as in CSV, so a
  // search for 24" frame matches that text instead of breaking the condition.
  static QString quoteText(const QString& text);
  // The reverse: one pair of outer quotes removed and doubled quotes made single again.
  static QString unquoteText(const QString& quoted);
  // Whether `condition` is well formed for the engine (what evaluate() would not reject outright).
  static bool isWellFormed(const QString& condition);
  static constexpr int maxNesting = 32;
  // Whether `text` reads as a number once thousands separators are removed ("1,234", "-0.5").
  static bool readsAsNumber(const QString& text);

private:
  explicit FilterEngine(ResultsTable* grid);
  ResultsTable* grid_;
  QList<FilterItem> items_;
};

// Where a number filter finds the prefix and suffix to strip: the first data row whose cell in
// `col` is neither empty, nor "-", nor "not-extracted" (nor "page-not-found" when asked). When that
// cell does not read as a number, its leading and trailing runs of non-digit characters become the
// prefix and suffix ("$12.50" gives "$"). isLink: the sample holds "href=" (case ignored); the runs
// are then taken from what the cell shows, as a link cell is tested on its visible text.
struct NumberSample {
  QString prefix, suffix;
  bool isLink = false;
};
NumberSample NumberFilterSample(const ResultsTable& grid, int col, bool skipPageNotFound);

// Rebuilds a table empty from the column catalogue (SetGrid), emptying its filter list first so a
// rebuilt table never carries filters over. Row and filter commands take one of these so they
// need not know where the catalogue, the tables and the settings live.
// Commands take the rebuild as a function (a GridRebuilder in the program, a stand-in in tests).
using RebuildGrid = std::function<void(ResultsTable&)>;
struct GridRebuilder {
  GridCatalogue& catalogue;
  TableSet& tables;
  const AppSettings& settings;
  void operator()(ResultsTable& grid) const;
};

// The main window's "Clear filters" / "Clear all filters" (the dialog resets its own rule table):
// show all rows, remove the filter and its marks, then delete every row whose column 2 is blank
// after trimming; when only the title row is left the table is rebuilt.
void ClearFilters(ResultsTable& grid, const RebuildGrid& rebuild);
// The rule table's "Remove All Filters": the same, except that a table left without data rows
// keeps one empty row 1 instead of being rebuilt.
void ClearAllFilters(ResultsTable& grid);

}  // namespace tessaly
