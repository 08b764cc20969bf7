#pragma once
// Paints a results table's cells from what the table derived when the cell was written: check
// boxes, stretched pictures, link and font markup, row and filter colours, per-column wrap.
#include <QStyledItemDelegate>

namespace tessaly {
class GridModel;
}

namespace tessaly::gui {

class GridPictureCache;

class GridDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  GridDelegate(GridModel* model, GridPictureCache* pictures, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  // Nothing in a results table is ever edited.
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }

Q_SIGNALS:
  // A click on the check box of a data row (view index in column 0).
  void checkBoxClicked(const QModelIndex& index);

private:
  void paintText(QPainter* painter, const QStyleOptionViewItem& option, int col, int row, const QColor& ink,
                 bool selected) const;

  GridModel* model_;
  GridPictureCache* pictures_;
};

}  // namespace tessaly::gui
