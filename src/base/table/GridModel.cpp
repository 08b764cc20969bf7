/*
 * Presents a ResultsTable to Qt views as a flat table model. rows_ maps each view row to a table
 * data row, with the title row and hidden rows left out. Structure announcements rebuild that map
 * inside a model reset, unless resets are held. Content announcements become dataChanged over the
 * visible rows they touch, found by binary search. When the table is destroyed, the model resets
 * to empty, so every later call sees a null table_ and zero rows.
 */
#include "GridModel.h"

#include "core/Texts.h"
#include "table/ResultsTable.h"

#include <algorithm>

namespace tessaly {

GridModel::GridModel(ResultsTable* table, QObject* parent) : QAbstractTableModel(parent), table_(table) {
  // The map is filled before the signals are connected, so the first rowCount already reflects the
  // table.
  rebuildRowMap();
  connect(table_, &ResultsTable::structureChanged, this, &GridModel::handleStructureChanged);
  connect(table_, &ResultsTable::contentChanged, this, &GridModel::handleContentChanged);
  connect(table_, &QObject::destroyed, this, [this] {
    beginResetModel();
    table_ = nullptr;
    rows_.clear();
    cols_ = 0;
    endResetModel();
  });
}

// Rows are pushed in rising order, which keeps rows_ ascending; the lower_bound and upper_bound
// searches depend on that. With one row or none, only the title exists and the map stays empty.
void GridModel::rebuildRowMap() {
  rows_.clear();
  cols_ = table_ ? table_->colCount() : 0;
  if (!table_) return;
  const int n = table_->rowCount();
  rows_.reserve(size_t(std::max(n - 1, 0)));
  for (int r = 1; r < n; ++r)
    if (!table_->isRowHidden(r)) rows_.push_back(r);
}

void GridModel::handleStructureChanged() {
  // While held, rows_ and cols_ keep their old values and the view gets no reset.
  if (holdResets_) return;
  beginResetModel();
  rebuildRowMap();
  endResetModel();
}

void GridModel::handleContentChanged(int firstRow, int lastRow) {
  // With no columns there is no valid index to announce, and cols_ - 1 would be -1.
  if (cols_ == 0) return;
  if (firstRow <= 0) Q_EMIT headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
  // Example: rows_ = {1, 3, 4, 7}, firstRow 2, lastRow 5. from lands on 3 (view row 1) and to
  // lands on 7 (view row 3), so dataChanged covers view rows 1 through 2.
  const auto from = std::lower_bound(rows_.begin(), rows_.end(), std::max(firstRow, 1));
  const auto to = std::upper_bound(from, rows_.end(), lastRow);
  if (from == to) return;
  Q_EMIT dataChanged(index(int(from - rows_.begin()), 0), index(int(to - rows_.begin()) - 1, cols_ - 1));
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

int GridModel::mapToTableRow(int viewRow) const {
  return viewRow >= 0 && viewRow < int(rows_.size()) ? rows_[size_t(viewRow)] : -1;
}

int GridModel::mapFromTableRow(int tableRow) const {
  // Table row 0 and hidden rows are absent from rows_, so both give -1.
  const auto it = std::lower_bound(rows_.begin(), rows_.end(), tableRow);
  return it != rows_.end() && *it == tableRow ? int(it - rows_.begin()) : -1;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!table_ || !index.isValid()) return {};
  const int col = index.column();
  const int row = mapToTableRow(index.row());
  if (row < 0 || col >= cols_) return {};
  switch (role) {
    case Qt::DisplayRole:
      return table_->visibleText(col, row);
    case Qt::UserRole:
      return table_->cell(col, row);
    case Qt::CheckStateRole:
      if (col != 0 || !table_->hasCheckBox(row)) return {};
      return table_->isChecked(row) ? Qt::Checked : Qt::Unchecked;
    case LinkRole: {
      const auto m = table_->markup(col, row);
      return m ? m->firstLink() : QString();
    }
    case SpansRole: {
      const auto m = table_->markup(col, row);
      return QVariant::fromValue(m ? m->spans : QList<CellSpan>());
    }
    case PictureRole:
      return table_->cellPicture(col, row);
    case RowColorRole:
      return uint(table_->rowColor(row));
    case BackgroundArgbRole:
      // The filter shade marks the whole column, checked rows included.
      if (table_->hasActiveFilter() && table_->isColumnFiltered(col)) return uint(myLightGreen);
      return uint(col > 0 ? table_->rowColor(row) : 0u);
    case TableRowRole:
      return row;
    default:
      return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (!table_) return {};
  if (orientation == Qt::Vertical) {
    const int row = mapToTableRow(section);
    // The vertical header shows the table's own row number, not the view position.
    if (role == Qt::DisplayRole) return row;
    if (role == TableRowRole) return row;
    return {};
  }
  if (section < 0 || section >= cols_) return {};
  switch (role) {
    case Qt::DisplayRole:
      return table_->visibleText(section, 0);
    case Qt::UserRole:
      return table_->cell(section, 0);
    case HeaderPictureRole:
      return table_->headerPicture(section);
    default:
      // Qt::FontRole (bold titles) is left to the view: a QFont is a QtGui type.
      return {};
  }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || !table_) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == 0 && table_->hasCheckBox(mapToTableRow(index.row()))) f |= Qt::ItemIsUserCheckable;
  return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Any role other than check state, and any column other than 0, is refused.
  if (!table_ || !index.isValid() || role != Qt::CheckStateRole || index.column() != 0) return false;
  const int row = mapToTableRow(index.row());
  if (row < 0 || !table_->hasCheckBox(row)) return false;
  // setChecked announces the change, which reaches the view as dataChanged.
  table_->setChecked(row, value.toInt() == int(Qt::Checked));
  return true;
}

}  // namespace tessaly
