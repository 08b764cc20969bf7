/*
 * Converts between a table's filter list and the filter dialog's rule rows, and stores those rows
 * in filter files. LoadFiltersToGrid reads the engine's items back into rules and skips the
 * placeholder exclusions. SetGridFilters goes the other way: it rebuilds the list from the rules,
 * adds each rule's exclusions and applies it. WriteFilterFile and ReadFilterFile store the rules
 * as "column,row,value" lines under a "columns,rows" size line. The compare-type labels are shared
 * by both directions, so a label only round-trips when its text matches exactly.
 */
#include "table/FilterFiles.h"

#include "core/Texts.h"
#include "table/FilterEngine.h"
#include "table/GridCatalogue.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QIODevice>
#include <QStringDecoder>
#include <map>

namespace tessaly {
namespace {

// The Compare Type labels; rules and conditions are recognised by these exact texts, so changing
// one changes what LoadFiltersToGrid, SetGridFilters and saved files understand.
const QString kContains = QStringLiteral("Contains");
const QString kNotContains = QStringLiteral("Does not contain");
const QString kEqual = QStringLiteral("Equal to");
const QString kGreater = QStringLiteral("Greater than");
const QString kLess = QStringLiteral("Less than");
const QString kGreaterEq = QStringLiteral("Greater or equal to");
const QString kLessEq = QStringLiteral("Less or equal to");
const QString kNotEqual = QStringLiteral("Not equal to");

// Indexes 0 to 4 select the five placeholder texts; callers loop with i < 5, so this table and
// those loops must grow together.
const QString& exclusionTexts(int i) {
  static const QString* const texts[] = {&notGivenText, &notFoundText, &notExtractedText, &pageNotFoundText,
                                         &nothingText};
  return *texts[i];
}

// Both sides are trimmed and compared without case, so " Price " matches "price".
bool containsCI(const QStringList& list, const QString& title) {
  const QString t = title.trimmed();
  for (const QString& s : list)
    if (s.trimmed().compare(t, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Filter files keep line breaks inside a cell as the characters 9 (CR), 8 (LF) and 1 (NUL).
QString encodeCell(const QString& text) {
  // Only an LF ends a line for the reader, so a value needs the coding when it holds one. A CR
  // without an LF is written as it is: the coding would leave no character 8 for the reader to
  // recognise it by, and the reader drops only the CR of the line end itself.
  if (!text.contains(u'\n')) return text;
  // Traced: "a\r\nb" becomes "a", character 9, character 8, "b".
  QString s = text;
  s.replace(u'\r', QChar(9)).replace(u'\n', QChar(8)).replace(QChar(0), QChar(1));
  return s;
}
QString decodeCell(const QString& text) {
  // Decoding only happens when a character 8 is present, the mark every encoded value carries;
  // otherwise tabs and character 1 stay as they are.
  if (!text.contains(QChar(8))) return text;
  QString s = text;
  s.replace(QChar(9), u'\r').replace(QChar(8), u'\n').replace(QChar(1), QChar(0));
  return s;
}

}  // namespace

// Types are trimmed and lowercased first, so " Number " goes into both numberCols and
// numberTypeCols, while "none" and "image" go into neither list.
FilterColumns FilterColumns::fromCatalogueLine(const QString& line) {
  FilterColumns cols;
  for (const GridColEntry& e : GridCatalogue::entriesOf(line)) {
    const QString type = e.type.trimmed().toLower();
    if (type == QLatin1String("text")) {
      cols.textCols.append(e.title);
    } else if (type != QLatin1String("none") && type != QLatin1String("image")) {
      cols.numberCols.append(e.title);
      if (type == QLatin1String("number")) cols.numberTypeCols.append(e.title);
    }
  }
  return cols;
}

bool FilterColumns::isText(const QString& title) const { return containsCI(textCols, title); }

// Any title not in textCols, including an unknown one, gets the six number comparisons.
QStringList CompareTypesFor(const FilterColumns& cols, const QString& title) {
  if (cols.isText(title)) return {kContains, kNotContains};
  return {kEqual, kGreater, kLess, kGreaterEq, kLessEq, kNotEqual};
}

QString CompareTypeOfCondition(const QString& condition) {
  // The search is by substring, so the longer operators must come first: ">=5" gives "Greater or
  // equal to", not "Greater than", and a not-contains condition such as !*"red"* hits "!*" before
  // "!" or "*".
  static const std::pair<const char*, const QString*> order[] = {
      {">=", &kGreaterEq}, {"<=", &kLessEq}, {"!*", &kNotContains}, {">", &kGreater},
      {"<", &kLess},       {"=", &kEqual},   {"*", &kContains},     {"!", &kNotEqual}};
  for (const auto& [op, label] : order)
    if (condition.contains(QLatin1String(op))) return *label;
  return {};
}

QString ValidateRuleValue(const FilterColumns& cols, const QString& title, const QString& value) {
  // The character check runs before the number check; only a non-blank value for a non-text column
  // must read as a number, so "12abc" warns there but an empty value passes.
  for (QChar c : value)
    if (QStringView(u"*?^<>=;!&").contains(c)) return QStringLiteral("Invalid Character");
  if (!cols.isText(title) && !value.trimmed().isEmpty() && !FilterEngine::readsAsNumber(value))
    return QStringLiteral("Invalid number, please enter numbers only");
  return {};
}

QList<FilterRule> LoadFiltersToGrid(const ResultsTable& grid, const FilterColumns& cols) {
  QList<FilterRule> rules;
  for (const FilterItem& it : FilterEngine::itemsOf(grid)) {
    const QString& cond = it.condition;
    // The placeholder exclusions are the program's own items, not the user's rules. Only those
    // exact items are left out: a rule such as "Contains t-shirt" holds "-" and must survive.
    const QString trimmed = cond.trimmed();
    // A bare "!" is the not-empty exclusion, and "!" followed by a placeholder (blanks allowed) is
    // a placeholder exclusion.
    bool exclusion = trimmed == QLatin1String("!");
    for (int i = 0; i < 5 && !exclusion; ++i)
      exclusion = trimmed.startsWith(QLatin1Char('!')) && trimmed.mid(1).trimmed() == exclusionTexts(i);
    if (exclusion) continue;
    FilterRule rule;
    // The rule names its column by the title in row 0.
    rule.column = grid.cell(it.column, 0);
    rule.compareType = CompareTypeOfCondition(cond);
    if (rule.compareType == kContains || rule.compareType == kNotContains) {
      // Traced for *"red"*: the first star is at index 0, the last star follows the closing quote,
      // and the inner text "red" in quotes unquotes to red; with a single star, everything after
      // it is taken.
      const qsizetype a = cond.indexOf(u'*');
      const qsizetype b = cond.lastIndexOf(u'*');
      const QString inner = b > a ? cond.mid(a + 1, b - a - 1) : cond.mid(a + 1);
      rule.value = FilterEngine::unquoteText(inner.trimmed());  // the quotes are the engine's, not the user's
    } else {
      // A number condition keeps only its digits and dots, so "<=12.50" gives the value 12.50.
      for (QChar c : cond)
        if (c.isDigit() || c == u'.') rule.value.append(c);
    }
    // Identical rules, for example from two equal conditions, appear once.
    if (!rules.contains(rule)) rules.append(rule);
  }
  // The dialog always gets at least one row to edit.
  if (rules.isEmpty()) rules.append(FilterRule{});
  return rules;
}

bool RulesMeanClear(const QList<FilterRule>& rules) {
  // Example: one row with a column and a compare type but no value counts as clearing.
  return rules.isEmpty() || (rules.size() == 1 && rules.first().value.isEmpty());
}

int SetGridFilters(ResultsTable& grid, QList<FilterRule>& rules, const FilterColumns& cols) {
  FilterEngine& engine = FilterEngine::of(grid);
  if (RulesMeanClear(rules)) {
    ClearAllFilters(grid);
    rules = {FilterRule{}};
    // Row 0 is the title row, so rowCount() - 1 is the number of data rows.
    return grid.rowCount() - 1;
  }
  // removeFilter empties the list and shows every row, so the items appended below replace the old
  // list instead of adding to it.
  engine.removeFilter();
  rules.removeIf([](const FilterRule& r) { return r.compareType.trimmed().isEmpty(); });
  if (rules.isEmpty()) {
    rules.append(FilterRule{});
    return grid.rowCount() - 1;
  }
  for (qsizetype r = 0; r < rules.size(); ++r) {
    const FilterRule& rule = rules.at(r);
    const int col = GetColIndex(grid, rule.column);
    // Only columns from index 1 on get items.
    if (col < 1) continue;  // a column the table no longer has: nothing to test
    // A width of 0 hides the column, so a filtered column is made visible at the default width.
    if (grid.colWidth(col) == 0) grid.setColWidth(col, defaultColWidth);
    QString v = rule.value;
    // Operator characters are removed so the typed value cannot change the condition's meaning;
    // "a*b?c" becomes "abc".
    for (const char* bad : {"*", "?", "^", "<", "=<", ">", ">=", "&", ";", "!"})
      v.remove(QLatin1String(bad), Qt::CaseInsensitive);

    FilterItem it;
    it.column = col;
    // The first item starts the chain and each later one is joined with And, so a row must pass
    // every rule.
    it.operation = r == 0 ? FilterOperation::None : FilterOperation::And;
    it.source = FilterSource::Stripped;
    // Contains builds *"v"* and the other text type builds !*"v"*; quoteText keeps a value such as
    // red or 24" frame a literal.
    if (cols.isText(rule.column)) {
      it.condition = (rule.compareType == kContains ? QStringLiteral("*") : QStringLiteral("!*")) +
                     FilterEngine::quoteText(v) + QLatin1Char('*');
    } else {
      QString op;
      if (rule.compareType == kEqual) op = QStringLiteral("=");
      else if (rule.compareType == kGreater) op = QStringLiteral(">");
      else if (rule.compareType == kLess) op = QStringLiteral("<");
      else if (rule.compareType == kGreaterEq) op = QStringLiteral(">=");
      else if (rule.compareType == kLessEq) op = QStringLiteral("<=");
      else if (rule.compareType == kNotEqual) op = QStringLiteral("!");
      it.condition = op + v;
      // Only columns typed "number" get a prefix and suffix from a sample cell, so cells like
      // "$12.50" are tested as 12.50.
      if (containsCI(cols.numberTypeCols, rule.column)) {
        const NumberSample sample = NumberFilterSample(grid, col, false);
        it.prefix = sample.prefix;
        it.suffix = sample.suffix;
      }
    }
    engine.append(it);

    // The placeholder exclusions hide rows whose cell is a placeholder; hasPlaceholderCondition
    // skips one already in the list, so two rules on a column add each only once.
    for (int i = 0; i < 5; ++i) {
      const QString& text = exclusionTexts(i);
      if (engine.hasPlaceholderCondition(col, text)) continue;
      engine.append(FilterItem{col, QStringLiteral("!") + text, FilterOperation::And, FilterSource::Raw, false, {}, {}});
    }
    // This bare "!" hides empty cells; it is appended after every rule without a check.
    engine.append(FilterItem{col, QStringLiteral("!"), FilterOperation::And, FilterSource::Raw, false, {}, {}});
  }
  return engine.apply();
}

QStringList FilterFileSpecs() {
  QStringList lines;
  // Only tables with a filter file extension give a line, in the form grid:default
  // name:extension:dialog filter.
  for (TableId id : allTables()) {
    const TableInfo& info = tableInfo(id);
    if (info.filterFileExtension.isEmpty()) continue;
    lines.append(info.gridName + u':' + info.filterFileDefaultName + u':' + info.filterFileExtension + u':' +
                 info.filterFileDialogFilter);
  }
  return lines;
}

bool FilterFileSpecFor(const QString& gridName, FilterFileSpec& fileKind) {
  for (const QString& line : FilterFileSpecs()) {
    const QStringList parts = line.split(u':');
    if (parts.size() < 4 || parts[0] != gridName) continue;
    // The dialog filter can itself contain ':', so every part from index 3 on is joined back
    // together.
    fileKind = {parts[0], parts[1], parts[2], parts.mid(3).join(u':')};
    return true;
  }
  return false;
}

bool WriteFilterFile(QIODevice* device, const QList<FilterRule>& rules) {
  if (!device || !device->isWritable()) return false;
  // Rule r is written on row r + 1, so the claimed row count is one more than the rules: two rules
  // give "3,3" with rows 1 and 2.
  QString text = QStringLiteral("3,%1\r\n").arg(rules.size() + 1);
  // Fixed column-width lines; the reader skips any line starting with "cw ".
  text += QStringLiteral("cw 0,150\r\ncw 1,120\r\ncw 2,100\r\n");
  for (qsizetype r = 0; r < rules.size(); ++r) {
    const QString cells[3] = {rules[r].column, rules[r].compareType, rules[r].value};
    // Empty cells are not written, so a rule with all three fields empty leaves no line and is
    // gone on reading.
    for (int c = 0; c < 3; ++c)
      if (!cells[c].isEmpty()) text += QStringLiteral("%1,%2,").arg(c).arg(r + 1) + encodeCell(cells[c]) + QStringLiteral("\r\n");
  }
  // The text is written as UTF-16 LE after the FF FE mark, low byte first for each code unit: "A"
  // becomes 41 00.
  QByteArray bytes("\xFF\xFE", 2);
  for (QChar c : text) {
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  // Success needs the device to accept every byte.
  return device->write(bytes) == bytes.size();
}

bool ReadFilterFile(QIODevice* device, QList<FilterRule>& rules) {
  if (!device || !device->isReadable()) return false;
  // A filter file holds a handful of rules; anything far larger is not one.
  constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
  // Reading one byte past the limit is what shows that a file is too large.
  const QByteArray bytes = device->read(kMaxBytes + 1);
  if (bytes.size() > kMaxBytes) return false;
  QString text;
  if (bytes.startsWith("\xFF\xFE")) {
    text = QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
  } else if (bytes.startsWith("\xFE\xFF")) {
    text = QStringDecoder(QStringConverter::Utf16BE).decode(bytes.mid(2));
  } else {
    text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
  }
  // Lines are split on LF only; the CR before each line end is removed per line below.
  const QStringList lines = text.split(u'\n');
  if (lines.isEmpty()) return false;
  const QString sizeLine = lines.first().trimmed();
  const qsizetype comma = sizeLine.indexOf(u',');
  bool okC = false, okR = false;
  // "3,3" gives 3 columns and 3 rows; a missing comma, a non-number or a count of zero or less
  // rejects the file.
  const int claimedCols = comma < 0 ? 0 : sizeLine.left(comma).toInt(&okC);
  const int claimedRows = comma < 0 ? 0 : sizeLine.mid(comma + 1).toInt(&okR);
  if (!okC || !okR || claimedCols <= 0 || claimedRows <= 0) return false;

  std::map<int, FilterRule> byRow;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.startsWith(QLatin1String("cw "))) continue;
    const qsizetype a = line.indexOf(u',');
    const qsizetype b = a < 0 ? -1 : line.indexOf(u',', a + 1);
    if (b < 0) continue;
    bool okc = false, okr = false;
    const int c = line.left(a).toInt(&okc);
    const int r = line.mid(a + 1, b - a - 1).toInt(&okr);
    // With "3,3", only cells 0 to 2 in rows 1 and 2 are kept; other lines are skipped silently.
    if (!okc || !okr || c < 0 || c > 2 || c >= claimedCols || r < 1 || r >= claimedRows) continue;
    // std::map keeps the rows in ascending order; a later line for the same cell overwrites the
    // earlier one.
    FilterRule& rule = byRow[r];
    // The value is everything after the second comma, so commas inside it survive.
    const QString value = decodeCell(line.mid(b + 1));
    (c == 0 ? rule.column : c == 1 ? rule.compareType : rule.value) = value;
  }
  rules.clear();
  // Rows keep their order; row numbers missing from the file leave no empty rows behind.
  for (const auto& entry : byRow) rules.append(entry.second);
  // As with loading, the dialog always gets at least one row.
  if (rules.isEmpty()) rules.append(FilterRule{});
  return true;
}

QString NoFiltersToSaveWarning() {
  return QStringLiteral("There are no filters to save, you must enter filters before saving.");
}

}  // namespace tessaly
