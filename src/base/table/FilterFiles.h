#pragma once
// The filter dialog's rule table as data: reading it from a table's filter list, turning it back
// into filter items, the checks on what the user types, the filter file kinds per table and the
// filter file format (the rule table in the grid-file line format, UTF-16 LE with BOM).
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace tessaly {

class ResultsTable;

// One row of the rule table: column title, compare type label, value.
struct FilterRule {
  QString column;
  QString compareType;  // "Contains", "Does not contain", "Equal to", "Greater than", ...
  QString value;
  bool operator==(const FilterRule&) const = default;
};

// The columns a table offers the rule table, from its catalogue line: text columns (tested with
// "Contains" / "Does not contain") and the others (number comparisons). Picture columns ("none",
// "image") cannot be filtered and are left out.
struct FilterColumns {
  QStringList textCols;
  QStringList numberCols;
  QStringList numberTypeCols;  // the subset typed "number", whose cells may carry a prefix/suffix
  static FilterColumns fromCatalogueLine(const QString& line);
  bool isText(const QString& title) const;  // case ignored
};

// The compare types the "Compare Type" list offers for `title`.
QStringList CompareTypesFor(const FilterColumns& cols, const QString& title);
// The compare type a condition stands for ("" when none fits).
QString CompareTypeOfCondition(const QString& condition);

// Checks a typed rule value: "" when it is fine, else the warning to show ("Invalid Character",
// "Invalid number, please enter numbers only"); the dialog empties the value on a warning.
QString ValidateRuleValue(const FilterColumns& cols, const QString& title, const QString& value);

// LoadFiltersToGrid: the rule rows that stand for `grid`'s filter list (exclusions and repeats
// left out). Never empty: a list without rules gives one empty rule row.
QList<FilterRule> LoadFiltersToGrid(const ResultsTable& grid, const FilterColumns& cols);

// True when "Apply"/"Done" should clear the filters instead: a single rule row with no value.
bool RulesMeanClear(const QList<FilterRule>& rules);

// SetGridFilters: replaces `grid`'s filter list by the rules (rows without compare type dropped;
// `rules` keeps one empty row when none is left), with the exclusions each rule brings, shows a
// hidden filtered column at the default width, and applies. Returns the number of rows shown.
int SetGridFilters(ResultsTable& grid, QList<FilterRule>& rules, const FilterColumns& cols);

// A filter file kind: "KeywordGrid:keywords-filters:qkff:Tessaly Keywords Filter File (*QKFF)|*QKFF".
struct FilterFileSpec {
  QString grid, defaultName, extension, dialogFilter;
};
QStringList FilterFileSpecs();                            // the six lines, in catalogue order
bool FilterFileSpecFor(const QString& gridName, FilterFileSpec& fileKind);  // false: no kind (annotations)

// Writes the rule rows as a filter file. False when a write fails.
bool WriteFilterFile(QIODevice* device, const QList<FilterRule>& rules);
// Reads a filter file (encoding from its byte-order mark: UTF-8, UTF-16 LE or BE; none: UTF-8).
// False when it holds no size line; cells outside the claimed size are ignored, and rules keep
// their row order without gaps.
bool ReadFilterFile(QIODevice* device, QList<FilterRule>& rules);

// The save-dialog warning for an empty rule table.
QString NoFiltersToSaveWarning();

}  // namespace tessaly
