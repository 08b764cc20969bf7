/*
 * Gathers cell text from a results table for the keyword, trends and annotation tools, for memo
 * fields and for pin or board analysis. Row choice goes through ChosenRows with "ALL" or
 * "SELECTED", and columns are found by title with GetColIndex. Cell text is stripped of link
 * markup where a user-visible value is needed. Failures come back as empty results or
 * std::nullopt, and only the tool-list functions warn the user through UserPort.
 */
#include "table/Transfer.h"

#include "core/TextHelpers.h"
#include "core/Texts.h"
#include "core/UserPort.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QSet>

namespace tessaly {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kNoData = QStringLiteral("There is no data in the table");

// Maps the enum onto the mode strings ChosenRows takes.
QList<int> rowsOf(const ResultsTable& grid, TransferRows rows) {
  return ChosenRows(grid, rows == TransferRows::All ? QStringLiteral("ALL") : QStringLiteral("SELECTED"));
}

// Markup-free, trimmed: a linked id or name gives what the user reads.
QString visibleTrimmed(const QString& cell) {
  return TrimBlanks(cell.contains(u'>') ? ParseOutData(cell) : cell);
}

}  // namespace

// Row 0 and rows past the end are ignored, and 0 means no usable row. For example, highlighted y
// values 5, 0 and 3 give 3.
int FirstHighlightedRow(const ResultsTable& grid, const HighlightedCells& highlighted) {
  int first = 0;
  for (const QPoint& p : highlighted)
    if (p.y() >= 1 && p.y() < grid.rowCount() && (first == 0 || p.y() < first)) first = p.y();
  return first;
}

// Empty when nothing usable is highlighted or the table has no column with that title.
QString SelectedRowText(const ResultsTable& grid, const QString& title, const HighlightedCells& highlighted) {
  const int row = FirstHighlightedRow(grid, highlighted);
  const int col = GetColIndex(grid, title);
  if (row < 1 || col < 0) return {};
  return TrimBlanks(grid.cell(col, row));
}

// The annotations table supplies its "Annotation" column and every other table its "Keyword"
// column. A missing column gives no texts and ends in the no-data or no-selection warning.
QStringList KeywordListItems(const ResultsTable& grid, TransferRows rows, ListTool tool, UserPort& port) {
  if (isGridEmpty(grid)) {
    port.warning(kNoData);
    return {};
  }
  const bool annotations = isTable(grid.name(), TableId::Annotations);
  const int col = GetColIndex(grid, annotations ? QStringLiteral("Annotation") : QStringLiteral("Keyword"));
  // Only a whole-table send to Keywords Everywhere drops blank cells; otherwise they stay as empty
  // lines.
  const bool skipBlanks = rows == TransferRows::All && tool == ListTool::KeywordsEverywhere;
  QStringList texts;
  if (col >= 0)
    for (int r : rowsOf(grid, rows)) {
      const QString text = TrimBlanks(grid.cell(col, r));
      if (!text.isEmpty() || !skipBlanks) texts.append(text);
    }
  // Blank cells at either end vanish with the trim; those between keywords stay empty lines.
  const QString joined = TrimBlanks(texts.join(kCrLf));
  // For example, the cells "", "a", "", "b", "" give the items "a", "" and "b".
  if (joined.isEmpty()) {
    if (rows == TransferRows::All) {
      port.warning(kNoData);
    } else {
      port.warning(QStringLiteral("There are no selected rows. Select the checkboxes for the ") +
                   (annotations ? QStringLiteral("annotations") : QStringLiteral("keywords")) +
                   (tool == ListTool::Trends ? QStringLiteral(" you want to send to the trends tool.")
                                             : QStringLiteral(" you want to send to the keywords everywhere tool.")));
    }
    return {};
  }
  return joined.split(kCrLf);
}

// Takes the text between the first pair of double quotes after "href". For example, <a
// href="p/1">x</a> gives "p/1". It is empty when there is no href or the quotes are unmatched.
QString HrefTarget(const QString& cell) {
  const qsizetype href = cell.indexOf(QLatin1String("href"));
  if (href < 0) return {};
  const qsizetype open = cell.indexOf(u'"', href + 4);
  const qsizetype close = open < 0 ? -1 : cell.indexOf(u'"', open + 1);
  return close < 0 ? QString() : cell.mid(open + 1, close - open - 1);
}

// The added trailing comma ends the last piece too. For example, "cake (food, sweet), tea" gives
// "cake" and "tea". Empty names are dropped.
QStringList CommaNames(const QString& cell) {
  const QString s = TrimBlanks(cell) + u',';
  QStringList names;
  qsizetype pos = 0;
  while (pos < s.size()) {
    const qsizetype comma = s.indexOf(u',', pos);
    if (comma < 0) break;
    const QString piece = s.mid(pos, comma - pos);
    const qsizetype paren = piece.indexOf(u'(');
    if (paren < 0) {
      names.append(TrimBlanks(piece));
      pos = comma + 1;
      continue;
    }
    // A suffix such as "(food, sweet)" may hold commas of its own: skip to the comma after ")".
    names.append(TrimBlanks(piece.left(paren)));
    const qsizetype close = s.indexOf(u')', pos + paren);
    const qsizetype next = close < 0 ? -1 : s.indexOf(u',', close);
    // An unclosed "(" or no comma after ")" ends the scan with the name already taken.
    if (next < 0) break;
    pos = next + 1;
  }
  names.removeAll(QString());
  return names;
}

// The lower-cased, trimmed title decides the split: "pin id" takes the link target, "annotations"
// and "related interests" take the comma names, and any other title takes the whole cell.
QStringList AnnotationItemsOfCell(const QString& cell, const QString& columnTitle) {
  const QString title = columnTitle.trimmed().toLower();
  QStringList items;
  if (title == QLatin1String("pin id")) items << TrimBlanks(HrefTarget(cell));
  else if (title == QLatin1String("annotations") || title == QLatin1String("related interests")) items = CommaNames(cell);
  else items << TrimBlanks(cell);
  items.removeAll(QString());
  return items;
}

QStringList AnnotationToolItems(const ResultsTable& grid, const QString& columnTitle, TransferRows rows,
                                UserPort& port) {
  if (isGridEmpty(grid)) {
    port.warning(kNoData);
    return {};
  }
  const int col = GetColIndex(grid, columnTitle);
  // A missing column returns nothing without a warning, unlike an empty table.
  if (col < 0) return {};
  QStringList items;
  for (int r : rowsOf(grid, rows)) items += AnnotationItemsOfCell(grid.cell(col, r), columnTitle);
  return items;
}

QString AppendedMemoText(const QString& memo, const QStringList& items, const QString& lineBreak) {
  // Trimming the whole removes the leading or trailing break when the memo or the items are empty.
  return TrimBlanks(TrimBlanks(memo) + lineBreak + TrimBlanks(items.join(lineBreak)));
}

// Items are compared case-folded against the memo and against items already added, so "cake" after
// a memo line "Cake" is skipped. Order is kept, and `added`, when given, receives the number
// appended.
QStringList MergedMemoLines(const QStringList& memoLines, const QStringList& items, int* added) {
  QStringList lines = memoLines;
  QSet<QString> present;
  for (const QString& line : memoLines) present.insert(line.toCaseFolded());
  int count = 0;
  for (const QString& item : items) {
    if (item.isEmpty() || present.contains(item.toCaseFolded())) continue;
    present.insert(item.toCaseFolded());
    lines.append(item);
    ++count;
  }
  if (added) *added = count;
  return lines;
}

// The thousands separator is removed before parsing, so "1,234" with a comma separator gives 1234.
// Text that is not a whole number, and negative numbers, give std::nullopt.
std::optional<int> WholeCount(const QString& text) {
  QString s = TrimBlanks(ParseOutData(text));
  s.remove(MyFormatSettings.thousandsSeparator);
  bool ok = false;
  const int n = s.toInt(&ok);
  if (!ok || n < 0) return std::nullopt;
  return n;
}

// The id column comes from the table's pinSourceColumn, and the row must lie between 1 and
// rowCount()-1. The result holds a non-empty visible id and a valid "Pin Count".
std::optional<AnalysisSource> PinAnalysisSource(const ResultsTable& grid, int row) {
  const TableInfo* info = tableInfoByName(grid.name());
  const QString idTitle = info ? info->pinSourceColumn : QString();
  if (idTitle.isEmpty()) return std::nullopt;
  const int idCol = GetColIndex(grid, idTitle);
  const int countCol = GetColIndex(grid, QStringLiteral("Pin Count"));
  if (row < 1 || row >= grid.rowCount() || idCol < 0 || countCol < 0) return std::nullopt;
  const QString id = visibleTrimmed(grid.cell(idCol, row));
  const std::optional<int> count = WholeCount(grid.cell(countCol, row));
  if (id.isEmpty() || !count) return std::nullopt;
  return AnalysisSource{id, *count};
}

// Works like PinAnalysisSource, but uses boardSourceColumn and "Board Count".
std::optional<AnalysisSource> BoardAnalysisSource(const ResultsTable& grid, int row) {
  const TableInfo* info = tableInfoByName(grid.name());
  if (!info || info->boardSourceColumn.isEmpty()) return std::nullopt;
  const int idCol = GetColIndex(grid, info->boardSourceColumn);
  const int countCol = GetColIndex(grid, QStringLiteral("Board Count"));
  if (row < 1 || row >= grid.rowCount() || idCol < 0 || countCol < 0) return std::nullopt;
  const QString id = visibleTrimmed(grid.cell(idCol, row));
  const std::optional<int> count = WholeCount(grid.cell(countCol, row));
  if (id.isEmpty() || !count) return std::nullopt;
  return AnalysisSource{id, *count};
}

}  // namespace tessaly
