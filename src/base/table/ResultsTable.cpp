/*
 * Holds a grid as rows and columns. Each row packs its cell texts into a RowText and keeps its
 * pictures as (column, name) pairs and its height, check box, colour and hidden flag; each column
 * keeps width, tag, wrap, markup and filter flags. Changes to cell text, pictures, or the count or
 * order of rows and columns bump dataRevision_. That revision, with the table's serial and the
 * cell position, keys a per-thread memo of the last parsed cell markup. Every change reports
 * through announceStructure or announceContent, and between beginUpdate and endUpdate these are
 * gathered into one signal at the outermost endUpdate. Row 0 is the title row: it can't be hidden
 * and reorderRows keeps it first.
 */
#include "ResultsTable.h"

#include <algorithm>
#include <atomic>

namespace tessaly {
namespace {
// A serial rather than the table's address keys the memo, since a new table may be given a
// destroyed table's address.
std::atomic<quint64> nextSerial{1};

// The last markup read on this thread. Painting a cell asks for its text, link and spans in turn,
// and the writers ask whether a cell holds markup and then what it shows: one parse serves them.
struct MarkupMemo {
  // A hit needs all four to match. Any data change bumps the revision, so a stale parse is never
  // served.
  quint64 table = 0, revision = 0;
  int col = -1, row = -1;
  std::shared_ptr<const CellMarkup> markup;
};
// One entry per thread, so no locking is needed, and reading another cell replaces it.
thread_local MarkupMemo markupMemo;

// Scratch for building a row; rows are built on the thread that owns the table, one at a time.
thread_local std::vector<RowText::Piece> rowPieces;
}  // namespace

ResultsTable::ResultsTable(const QString& name, QObject* parent)
    : QObject(parent), serial_(nextSerial.fetch_add(1, std::memory_order_relaxed)) {
  setObjectName(name);
  // One column and two rows: the title row and one data row.
  reset(1, 2);
}

void ResultsTable::cutRow(Row& row, int n) {
  // A row may hold fewer pieces than there are columns. Only a row holding more than n pieces is
  // rebuilt, from its first n pieces.
  if (row.text.count() <= n) return;
  row.text.rawPieces(n, rowPieces);
  row.text = RowText::build(rowPieces);
}

void ResultsTable::setColCount(int n) {
  n = std::max(n, 0);
  cols_.resize(size_t(n));
  // Shrinking drops text and pictures past the new column count from every row. Growing leaves
  // rows as they are, short of the new columns.
  for (auto& r : rows_) {
    cutRow(r, n);
    r.pictures.removeIf([n](const QPair<int, QString>& p) { return p.first >= n; });
  }
  ++dataRevision_;
  announceStructure();
}

void ResultsTable::setRowCount(int n) {
  n = std::max(n, 0);
  rows_.resize(size_t(n));
  ++dataRevision_;
  announceStructure();
}

void ResultsTable::reset(int cols, int rows) {
  rows_.clear();
  // The old rows are cleared before setRowCount, so every row comes back fresh and only one
  // structure change is announced.
  cols_.assign(size_t(std::max(cols, 0)), Column{});
  sortColumns_.clear();
  activeFilter_ = false;
  setRowCount(rows);
}

QString ResultsTable::cell(int col, int row) const {
  // Out-of-range cells read as empty rather than failing.
  if (!valid(col, row)) return {};
  return rows_[size_t(row)].text.text(col);
}

QStringView ResultsTable::cellView(int col, int row, QString& scratch) const {
  if (!valid(col, row)) return {};
  return RowText::decodeInto(rows_[size_t(row)].text.raw(col), scratch);
}

void ResultsTable::setCell(int col, int row, const QString& text) {
  if (!valid(col, row)) return;
  rows_[size_t(row)].text.set(col, text);
  ++dataRevision_;
  announceContent(row, row);
}

void ResultsTable::setRowCells(int row, const std::vector<CellText>& cells) {
  if (row < 0 || row >= rowCount()) return;
  Row& r = rows_[size_t(row)];
  // The row widens only for columns inside the table that get non-empty text. With 3 pieces, 10
  // columns and cells {5:"x", 7:""}, n is 6 and the empty text for column 7 is skipped, while an
  // empty text below n clears that cell.
  int n = r.text.count();
  for (const CellText& c : cells)
    if (c.col >= 0 && c.col < colCount() && !c.text.isEmpty()) n = std::max(n, c.col + 1);
  r.text.rawPieces(n, rowPieces);
  for (const CellText& c : cells)
    if (c.col >= 0 && c.col < n) rowPieces[size_t(c.col)] = RowText::Piece::ofText(c.text);
  r.text = RowText::build(rowPieces);
  ++dataRevision_;
  announceContent(row, row);
}

bool ResultsTable::mayHoldMarkup(int col, int row) const {
  // Every element starts with a "<", looked for in the stored bytes without decoding them.
  return valid(col, row) && parsesMarkup_ && cols_[size_t(col)].markup && rows_[size_t(row)].text.contains(col, '<');
}

QString ResultsTable::visibleText(int col, int row, bool* isMarkup) const {
  if (isMarkup) *isMarkup = false;
  if (!mayHoldMarkup(col, row)) return cell(col, row);
  const MarkupMemo& memo = markupMemo;
  // A cell parsed by markup() just before, for example while painting, is answered from the memo.
  // A memo holding null markup means plain text.
  if (memo.table == serial_ && memo.revision == dataRevision_ && memo.col == col && memo.row == row) {
    if (isMarkup) *isMarkup = memo.markup != nullptr;
    return memo.markup ? memo.markup->visible : cell(col, row);
  }
  // Only the shown text: a writer or a view that wants no more need not build the spans.
  QString text = cell(col, row);
  // This path doesn't fill the memo; markupVisibleText gives nullopt for text that isn't markup,
  // which is returned as it stands.
  std::optional<QString> shown = markupVisibleText(text);
  if (!shown) return text;
  if (isMarkup) *isMarkup = true;
  return *std::move(shown);
}

std::shared_ptr<const CellMarkup> ResultsTable::markup(int col, int row) const {
  if (!mayHoldMarkup(col, row)) return nullptr;
  MarkupMemo& memo = markupMemo;
  // On a miss the cell is parsed and memoised, even when parsing yields null, so asking again
  // doesn't parse again.
  if (memo.table != serial_ || memo.revision != dataRevision_ || memo.col != col || memo.row != row) {
    memo.markup = parseCellMarkup(rows_[size_t(row)].text.text(col));
    memo.table = serial_;
    memo.revision = dataRevision_;
    memo.col = col;
    memo.row = row;
  }
  // The caller shares ownership, so the markup stays valid after the memo moves to another cell.
  return memo.markup;
}

QString ResultsTable::cellPicture(int col, int row) const {
  if (!valid(col, row)) return {};
  for (const auto& p : rows_[size_t(row)].pictures)
    if (p.first == col) return p.second;
  return {};
}

void ResultsTable::setCellPicture(int col, int row, const QString& name) {
  if (!valid(col, row)) return;
  auto& pics = rows_[size_t(row)].pictures;
  // At most one picture per column: the old pair goes first, and an empty name only clears it.
  pics.removeIf([col](const QPair<int, QString>& p) { return p.first == col; });
  if (!name.isEmpty()) pics.append({col, name});
  ++dataRevision_;
  announceContent(row, row);
}

int ResultsTable::colWidth(int col) const { return col >= 0 && col < colCount() ? cols_[size_t(col)].width : 0; }
void ResultsTable::setColWidth(int col, int width) {
  if (col < 0 || col >= colCount()) return;
  // Negative widths become 0. Width changes layout, so structure is announced, but the revision
  // stays because cell data is unchanged.
  cols_[size_t(col)].width = std::max(width, 0);
  announceStructure();
}
int ResultsTable::colTag(int col) const { return col >= 0 && col < colCount() ? cols_[size_t(col)].tag : TagText; }
void ResultsTable::setColTag(int col, int tag) {
  // Nothing is announced for a tag change.
  if (col >= 0 && col < colCount()) cols_[size_t(col)].tag = tag;
}
bool ResultsTable::colWordWrap(int col) const { return col >= 0 && col < colCount() && cols_[size_t(col)].wordWrap; }
void ResultsTable::setColWordWrap(int col, bool on) {
  if (col < 0 || col >= colCount()) return;
  cols_[size_t(col)].wordWrap = on;
  // Redraws every row. On a table with no rows the range is 0..-1, and no signal is emitted for
  // it.
  announceContent(0, rowCount() - 1);
}
QString ResultsTable::headerPicture(int col) const {
  return col >= 0 && col < colCount() ? cols_[size_t(col)].headerPicture : QString();
}
void ResultsTable::setHeaderPicture(int col, const QString& name) {
  if (col < 0 || col >= colCount()) return;
  cols_[size_t(col)].headerPicture = name;
  // The header picture is drawn in the title row, so only row 0 is redrawn.
  announceContent(0, 0);
}

bool ResultsTable::colMarkup(int col) const {
  return col >= 0 && col < colCount() && cols_[size_t(col)].markup;
}

void ResultsTable::setColMarkup(int col, bool on) {
  // An unchanged flag returns early, so nothing is redrawn. The revision isn't bumped because
  // mayHoldMarkup checks the flag before the memo.
  if (col < 0 || col >= colCount() || cols_[size_t(col)].markup == on) return;
  cols_[size_t(col)].markup = on;
  announceContent(0, rowCount() - 1);
}

void ResultsTable::insertColumn(int at) {
  at = std::clamp(at, 0, colCount());
  cols_.insert(cols_.begin() + at, Column{});
  for (auto& r : rows_) {
    // A row shorter than `at` needs no new piece, since the new column already lies past its text.
    if (r.text.count() > at) {
      r.text.rawPieces(r.text.count(), rowPieces);
      rowPieces.insert(rowPieces.begin() + at, RowText::Piece{});
      r.text = RowText::build(rowPieces);
    }
    // Pictures at or right of the new column shift one place right, following their cells.
    for (auto& p : r.pictures)
      if (p.first >= at) ++p.first;
  }
  ++dataRevision_;
  announceStructure();
}

int ResultsTable::takeRows(ResultsTable& from, int first) {
  const int start = rowCount();
  // Moves rows from `first` to the end of `from` onto this table and returns the index of the
  // first moved row. This table with 5 rows and `from` with 10, first = 1: nine rows move, 5 is
  // returned, leaving 14 here and 1 in `from`. Taking from itself or out of range moves nothing
  // and returns rowCount().
  if (&from == this || first < 0 || first >= from.rowCount()) return start;
  rows_.reserve(rows_.size() + from.rows_.size() - size_t(first));
  const int cols = colCount();
  for (auto it = from.rows_.begin() + first; it != from.rows_.end(); ++it) {
    Row& r = rows_.emplace_back(std::move(*it));
    // Moved rows are cut to this table's column count, pictures included.
    cutRow(r, cols);
    r.pictures.removeIf([cols](const QPair<int, QString>& p) { return p.first >= cols; });
  }
  from.rows_.erase(from.rows_.begin() + first, from.rows_.end());
  // Both tables changed structure, so both bump their revision and announce.
  ++from.dataRevision_;
  from.announceStructure();
  ++dataRevision_;
  announceStructure();
  return start;
}

// -1 for a row out of range.
int ResultsTable::rowHeight(int row) const { return row >= 0 && row < rowCount() ? rows_[size_t(row)].height : -1; }
void ResultsTable::setRowHeight(int row, int height) {
  if (row < 0 || row >= rowCount()) return;
  rows_[size_t(row)].height = height;
  announceContent(row, row);
}
bool ResultsTable::hasCheckBox(int row) const { return row >= 0 && row < rowCount() && rows_[size_t(row)].hasCheck; }
void ResultsTable::addCheckBox(int row, bool checked) {
  if (row < 0 || row >= rowCount()) return;
  rows_[size_t(row)].hasCheck = true;
  rows_[size_t(row)].checked = checked;
  announceContent(row, row);
}
bool ResultsTable::isChecked(int row) const {
  return row >= 0 && row < rowCount() && rows_[size_t(row)].hasCheck && rows_[size_t(row)].checked;
}
void ResultsTable::setChecked(int row, bool on) {
  // Ignored for a row without a check box: checking needs addCheckBox first.
  if (row < 0 || row >= rowCount() || !rows_[size_t(row)].hasCheck) return;
  rows_[size_t(row)].checked = on;
  announceContent(row, row);
}
quint32 ResultsTable::rowColor(int row) const { return row >= 0 && row < rowCount() ? rows_[size_t(row)].color : 0; }
void ResultsTable::setRowColor(int row, quint32 argb) {
  if (row < 0 || row >= rowCount()) return;
  rows_[size_t(row)].color = argb;
  announceContent(row, row);
}
bool ResultsTable::isRowHidden(int row) const { return row >= 0 && row < rowCount() && rows_[size_t(row)].hidden; }
void ResultsTable::setRowHidden(int row, bool hidden) {
  // The title row is never hidden.
  if (row < 1 || row >= rowCount() || rows_[size_t(row)].hidden == hidden) return;
  rows_[size_t(row)].hidden = hidden;
  // Hiding changes layout, not data, so the revision stays as it is.
  announceStructure();
}
int ResultsTable::hiddenRowCount() const {
  return int(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.hidden; }));
}

int ResultsTable::addRow() {
  rows_.emplace_back();
  ++dataRevision_;
  announceStructure();
  return rowCount() - 1;
}

void ResultsTable::insertRow(int at) {
  at = std::clamp(at, 0, rowCount());
  rows_.insert(rows_.begin() + at, Row{});
  ++dataRevision_;
  announceStructure();
}

void ResultsTable::removeRow(int row) {
  if (row < 0 || row >= rowCount()) return;
  rows_.erase(rows_.begin() + row);
  ++dataRevision_;
  announceStructure();
}

void ResultsTable::removeRows(QList<int> rows) {
  if (rows.isEmpty()) return;
  // Marks then compacts in one pass, keeping order. Duplicates and out-of-range indices are
  // ignored: rows 0..4 with {1, 3, 3, 9} leave 0, 2, 4.
  std::vector<char> drop(rows_.size(), 0);
  for (int r : rows)
    if (r >= 0 && r < rowCount()) drop[size_t(r)] = 1;
  size_t out = 0;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (drop[i]) continue;
    if (out != i) rows_[out] = std::move(rows_[i]);
    ++out;
  }
  rows_.resize(out);
  ++dataRevision_;
  announceStructure();
}

void ResultsTable::reorderRows(const QList<int>& newOrder) {
  // newOrder gives, for each new position from 1 on, the old row index. With 4 rows, {3, 1, 2}
  // gives rows 0, 3, 1, 2.
  if (newOrder.size() != rowCount() - 1) return;
  std::vector<Row> next;
  next.reserve(rows_.size());
  next.push_back(std::move(rows_[0]));
  std::vector<char> used(rows_.size(), 0);
  for (int old : newOrder) {
    if (old < 1 || old >= rowCount() || used[size_t(old)]) return;  // not a permutation: leave as is
    used[size_t(old)] = 1;
  }
  for (int old : newOrder) next.push_back(std::move(rows_[size_t(old)]));
  rows_ = std::move(next);
  ++dataRevision_;
  announceStructure();
}

void ResultsTable::setActiveFilter(bool on) {
  // The filter state is drawn in every row, so all rows are redrawn.
  activeFilter_ = on;
  announceContent(0, rowCount() - 1);
}
bool ResultsTable::isColumnFiltered(int col) const { return col >= 0 && col < colCount() && cols_[size_t(col)].filtered; }
void ResultsTable::setColumnFiltered(int col, bool on) {
  if (col < 0 || col >= colCount()) return;
  cols_[size_t(col)].filtered = on;
  announceContent(0, rowCount() - 1);
}
void ResultsTable::clearColumnFilters() {
  for (auto& c : cols_) c.filtered = false;
  announceContent(0, rowCount() - 1);
}

void ResultsTable::beginUpdate() { ++updateDepth_; }

void ResultsTable::endUpdate() {
  // An endUpdate without a matching beginUpdate is ignored, and nested batches emit only when the
  // outermost ends.
  if (updateDepth_ == 0) return;
  if (--updateDepth_ > 0) return;
  // A structure change covers any content change, so only structureChanged is sent.
  if (pendingStructure_) {
    pendingStructure_ = false;
    pendingFirst_ = pendingLast_ = -1;
    Q_EMIT structureChanged();
  } else if (pendingFirst_ >= 0) {
    // Last is clamped to the current last row, and nothing is emitted when the range ends up
    // empty, for example in a table with no rows.
    const int f = pendingFirst_, l = std::min(pendingLast_, rowCount() - 1);
    pendingFirst_ = pendingLast_ = -1;
    if (f <= l) Q_EMIT contentChanged(f, l);
  }
}

void ResultsTable::announceStructure() {
  if (updateDepth_ > 0) {
    // Inside a batch only the flag is set; endUpdate sends one signal for all changes.
    pendingStructure_ = true;
    return;
  }
  Q_EMIT structureChanged();
}

void ResultsTable::announceContent(int first, int last) {
  if (updateDepth_ > 0) {
    // Once structure is pending, content ranges are dropped.
    if (pendingStructure_) return;
    // Ranges merge into their hull: (5,5) then (2,3) gives 2..5, rows 4 included.
    pendingFirst_ = pendingFirst_ < 0 ? first : std::min(pendingFirst_, first);
    pendingLast_ = std::max(pendingLast_, last);
    return;
  }
  if (first <= last) Q_EMIT contentChanged(first, last);
}

}  // namespace tessaly
