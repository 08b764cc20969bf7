#pragma once
// The editors of the rule table's cells: drop-down lists for "Column" and "Compare Type", free
// text for "Value"; a cell can be edited only once the cell to its left is filled.
#include <QStyledItemDelegate>

namespace tessaly {
struct FilterColumns;
}

namespace tessaly::gui {

class FilterRuleDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  // How many choices a drop-down shows before it scrolls.
  static constexpr int kMaxVisibleChoices = 15;

  // `columns` belongs to the rule table and must outlive the delegate.
  explicit FilterRuleDelegate(const FilterColumns* columns, QObject* parent = nullptr);

  // What the "Column" and "Compare Type" lists offer for a row whose column title is `title`.
  QStringList columnChoices() const;
  QStringList compareChoices(const QString& title) const;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
  const FilterColumns* columns_;
};

}  // namespace tessaly::gui
