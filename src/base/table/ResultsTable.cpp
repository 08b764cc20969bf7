#include "ResultsTable.h"

#include <algorithm>

namespace tessaly {
namespace {
const QString kEmpty;

// The placeholder and flag texts that fill a large share of every row. A cell holding one of them
// shares this static copy instead of a heap block of its own.
const QString kSharedTexts[] = {
    QStringLiteral("-"),         QStringLiteral("0"),           QStringLiteral("1"),
    QStringLiteral("NO"),        QStringLiteral("YES"),         QStringLiteral("No"),
    QStringLiteral("Yes"),       QStringLiteral("true"),        QStringLiteral("false"),
    QStringLiteral("not-given"), QStringLiteral("not-found"),   QStringLiteral("not-extracted"),
    QStringLiteral("NOT-EXTRACTED"), QStringLiteral("page-not-found"), QStringLiteral("Extracting..."),
};
constexpr qsizetype kSharedTextMax = 14;

// The static copy of `text` when it is one of the shared texts; nullptr otherwise.
const QString* sharedText(QStringView text) {
  if (text.isEmpty() || text.size() > kSharedTextMax) return nullptr;
  for (const QString& s : kSharedTexts)
    if (s.size() == text.size() && s.front() == text.front() &&
        std::equal(text.utf16(), text.utf16() + text.size(), s.utf16()))
      return &s;
  return nullptr;
}

// A text of the block shared by a row's cells: a view of its characters that holds a reference to
// the whole block, so copies handed out keep it alive and a change to one detaches as usual. Each
// text in the block is followed by a NUL, as every QString's characters are.
QString blockText(const QString& block, qsizetype at, qsizetype size) {
  QString::DataPointer d = block.data_ptr();  // takes a reference
  d.ptr += at;
  d.size = size;
  return QString(std::move(d));
}
}  // namespace

ResultsTable::ResultsTable(const QString& name, QObject* parent) : QObject(parent) {
  setObjectName(name);
  reset(1, 2);
}

const CellMarkup* ResultsTable::findMarkup(const Row& row, int col) {
  for (const MarkupRef& m : row.markups)
    if (m.col == col) return m.markup.get();
  return nullptr;
}

void ResultsTable::putMarkup(Row& row, int col, std::shared_ptr<const CellMarkup> markup) {
  for (auto it = row.markups.begin(); it != row.markups.end(); ++it) {
    if (it->col != col) continue;
    if (markup) it->markup = std::move(markup);
    else row.markups.erase(it);
    return;
  }
  if (markup) row.markups.push_back({col, std::move(markup)});
}

ResultsTable::Row ResultsTable::makeRow() const {
  Row r;
  r.cells.resize(cols_.size());
  return r;
}

void ResultsTable::setColCount(int n) {
  n = std::max(n, 0);
  cols_.resize(size_t(n));
  for (auto& r : rows_) {
    r.cells.resize(size_t(n));
    r.pictures.removeIf([n](const QPair<int, QString>& p) { return p.first >= n; });
    std::erase_if(r.markups, [n](const MarkupRef& m) { return m.col >= n; });
  }
  ++dataRevision_;
  announceStructure();
}

void ResultsTable::setRowCount(int n) {
  n = std::max(n, 0);
  if (size_t(n) < rows_.size()) rows_.resize(size_t(n));
  while (rows_.size() < size_t(n)) rows_.push_back(makeRow());
  ++dataRevision_;
  announceStructure();
}

void ResultsTable::reset(int cols, int rows) {
  rows_.clear();
  cols_.assign(size_t(std::max(cols, 0)), Column{});
  sortColumns_.clear();
  activeFilter_ = false;
  setRowCount(rows);
}

const QString& ResultsTable::cell(int col, int row) const {
  if (!valid(col, row)) return kEmpty;
  return rows_[size_t(row)].cells[size_t(col)].text;
}

void ResultsTable::setCell(int col, int row, const QString& text) {
  if (!valid(col, row)) return;
  Row& r = rows_[size_t(row)];
  const QString* shared = sharedText(text);
  r.cells[size_t(col)].text = shared ? *shared : text;
  putMarkup(r, col, parsesMarkup_ && cols_[size_t(col)].markup ? parseCellMarkup(text) : nullptr);
  ++dataRevision_;
  announceContent(row, row);
}

void ResultsTable::setRowCells(int row, const std::vector<CellText>& cells) {
  if (row < 0 || row >= rowCount()) return;
  // Each text's static copy, looked up once: nullptr for a text that goes into the block.
  thread_local std::vector<const QString*> shared;
  shared.assign(cells.size(), nullptr);
  qsizetype total = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    const CellText& c = cells[i];
    if (c.col < 0 || c.col >= colCount() || c.text.isEmpty()) continue;
    shared[i] = sharedText(c.text);
    if (!shared[i]) total += c.text.size() + 1;
  }
  QString block;
  char16_t* out = nullptr;
  if (total > 0) {
    block = QString(total - 1, Qt::Uninitialized);  // the last text's NUL is the block's own
    out = reinterpret_cast<char16_t*>(block.data());
  }
  Row& r = rows_[size_t(row)];
  const bool parses = parsesMarkup_;
  qsizetype at = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    const CellText& c = cells[i];
    if (c.col < 0 || c.col >= colCount()) continue;
    QString& text = r.cells[size_t(c.col)].text;
    if (c.text.isEmpty()) {
      text = QString();
    } else if (shared[i]) {
      text = *shared[i];
    } else {
      std::copy(c.text.utf16(), c.text.utf16() + c.text.size(), out + at);
      out[at + c.text.size()] = 0;
      text = blockText(block, at, c.text.size());
      at += c.text.size() + 1;
    }
    if (parses && cols_[size_t(c.col)].markup && !text.isEmpty()) putMarkup(r, c.col, parseCellMarkup(text));
    else if (!r.markups.empty()) putMarkup(r, c.col, nullptr);
  }
  ++dataRevision_;
  announceContent(row, row);
}

QString ResultsTable::visibleText(int col, int row) const {
  if (!valid(col, row)) return {};
  const Row& r = rows_[size_t(row)];
  const CellMarkup* m = findMarkup(r, col);
  return m ? m->visible : r.cells[size_t(col)].text;
}

const CellMarkup* ResultsTable::markup(int col, int row) const {
  if (!valid(col, row)) return nullptr;
  return findMarkup(rows_[size_t(row)], col);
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
  pics.removeIf([col](const QPair<int, QString>& p) { return p.first == col; });
  if (!name.isEmpty()) pics.append({col, name});
  ++dataRevision_;
  announceContent(row, row);
}

int ResultsTable::colWidth(int col) const { return col >= 0 && col < colCount() ? cols_[size_t(col)].width : 0; }
void ResultsTable::setColWidth(int col, int width) {
  if (col < 0 || col >= colCount()) return;
  cols_[size_t(col)].width = std::max(width, 0);
  announceStructure();
}
int ResultsTable::colTag(int col) const { return col >= 0 && col < colCount() ? cols_[size_t(col)].tag : TagText; }
void ResultsTable::setColTag(int col, int tag) {
  if (col >= 0 && col < colCount()) cols_[size_t(col)].tag = tag;
}
bool ResultsTable::colWordWrap(int col) const { return col >= 0 && col < colCount() && cols_[size_t(col)].wordWrap; }
void ResultsTable::setColWordWrap(int col, bool on) {
  if (col < 0 || col >= colCount()) return;
  cols_[size_t(col)].wordWrap = on;
  announceContent(0, rowCount() - 1);
}
QString ResultsTable::headerPicture(int col) const {
  return col >= 0 && col < colCount() ? cols_[size_t(col)].headerPicture : QString();
}
void ResultsTable::setHeaderPicture(int col, const QString& name) {
  if (col < 0 || col >= colCount()) return;
  cols_[size_t(col)].headerPicture = name;
  announceContent(0, 0);
}

bool ResultsTable::colMarkup(int col) const {
  return col >= 0 && col < colCount() && cols_[size_t(col)].markup;
}

void ResultsTable::setColMarkup(int col, bool on) {
  if (col < 0 || col >= colCount() || cols_[size_t(col)].markup == on) return;
  cols_[size_t(col)].markup = on;
  for (Row& r : rows_) {
    const QString& text = r.cells[size_t(col)].text;
    putMarkup(r, col, on && parsesMarkup_ && !text.isEmpty() ? parseCellMarkup(text) : nullptr);
  }
  announceContent(0, rowCount() - 1);
}

void ResultsTable::insertColumn(int at) {
  at = std::clamp(at, 0, colCount());
  cols_.insert(cols_.begin() + at, Column{});
  for (auto& r : rows_) {
    r.cells.insert(r.cells.begin() + at, Cell{});
    for (auto& p : r.pictures)
      if (p.first >= at) ++p.first;
    for (MarkupRef& m : r.markups)
      if (m.col >= at) ++m.col;
  }
  ++dataRevision_;
  announceStructure();
}

int ResultsTable::takeRows(ResultsTable& from, int first) {
  const int start = rowCount();
  if (&from == this || first < 0 || first >= from.rowCount()) return start;
  rows_.reserve(rows_.size() + from.rows_.size() - size_t(first));
  const size_t cols = cols_.size();
  std::vector<int> markupCols;
  if (parsesMarkup_)
    for (size_t c = 0; c < cols; ++c)
      if (cols_[c].markup) markupCols.push_back(int(c));
  for (auto it = from.rows_.begin() + first; it != from.rows_.end(); ++it) {
    Row& r = rows_.emplace_back(std::move(*it));
    r.cells.resize(cols);
    r.pictures.removeIf([cols](const QPair<int, QString>& p) { return p.first >= int(cols); });
    r.markups.clear();
    for (int c : markupCols) {
      const QString& text = r.cells[size_t(c)].text;
      if (!text.isEmpty()) putMarkup(r, c, parseCellMarkup(text));
    }
  }
  from.rows_.erase(from.rows_.begin() + first, from.rows_.end());
  ++from.dataRevision_;
  from.announceStructure();
  ++dataRevision_;
  announceStructure();
  return start;
}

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
  announceStructure();
}
int ResultsTable::hiddenRowCount() const {
  return int(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.hidden; }));
}

int ResultsTable::addRow() {
  rows_.push_back(makeRow());
  ++dataRevision_;
  announceStructure();
  return rowCount() - 1;
}

void ResultsTable::insertRow(int at) {
  at = std::clamp(at, 0, rowCount());
  rows_.insert(rows_.begin() + at, makeRow());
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
  if (updateDepth_ == 0) return;
  if (--updateDepth_ > 0) return;
  if (pendingStructure_) {
    pendingStructure_ = false;
    pendingFirst_ = pendingLast_ = -1;
    Q_EMIT structureChanged();
  } else if (pendingFirst_ >= 0) {
    const int f = pendingFirst_, l = std::min(pendingLast_, rowCount() - 1);
    pendingFirst_ = pendingLast_ = -1;
    if (f <= l) Q_EMIT contentChanged(f, l);
  }
}

void ResultsTable::announceStructure() {
  if (updateDepth_ > 0) {
    pendingStructure_ = true;
    return;
  }
  Q_EMIT structureChanged();
}

void ResultsTable::announceContent(int first, int last) {
  if (updateDepth_ > 0) {
    if (pendingStructure_) return;
    pendingFirst_ = pendingFirst_ < 0 ? first : std::min(pendingFirst_, first);
    pendingLast_ = std::max(pendingLast_, last);
    return;
  }
  if (first <= last) Q_EMIT contentChanged(first, last);
}

}  // namespace tessaly
