#pragma once
// The Qt item model over a ResultsTable: view rows are the table's data rows in stored order with
// hidden rows skipped, view columns are the table's columns, and the header is the title row.
#include "table/CellMarkup.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMetaType>
#include <vector>

namespace tessaly {

class ResultsTable;

class GridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Role : int {
    // Qt::DisplayRole: the visible text (markup rendered); Qt::UserRole: the cell text as stored.
    LinkRole = Qt::UserRole + 1,  // QString: the first link target of the cell, empty for none
    SpansRole,                    // QList<CellSpan>: the rendered pieces; empty for plain cells
    PictureRole,                  // QString: the picture name of the cell, empty for none
    RowColorRole,                 // uint ARGB: the row's colour (0 = none), set by its check box
    BackgroundArgbRole,           // uint ARGB: what the cell's background is (filter shade, row colour, 0)
    TableRowRole,                 // int: the table row behind the view row
    HeaderPictureRole,            // QString, header only: the title cell's picture name
  };

  explicit GridModel(ResultsTable* table, QObject* parent = nullptr);

  ResultsTable* table() const { return table_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Only the check state is writable (column 0); the table is never edited through the view.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // View row -> table row (-1 out of range) and back (-1 when the row is hidden or the title row).
  int mapToTableRow(int viewRow) const;
  int mapFromTableRow(int tableRow) const;

  // While held, structure announcements are not turned into resets. For the one change the view
  // itself makes synchronously (a column width the user dragged), which must not drop the
  // selection and scroll position; nothing else may change the table while it is held.
  void setHoldResets(bool hold) { holdResets_ = hold; }

private:
  void rebuildRowMap();
  void handleStructureChanged();
  void handleContentChanged(int firstRow, int lastRow);

  ResultsTable* table_;
  std::vector<int> rows_;  // view row -> table row, ascending
  int cols_ = 0;
  bool holdResets_ = false;
};

}  // namespace tessaly

Q_DECLARE_METATYPE(QList<tessaly::CellSpan>)
