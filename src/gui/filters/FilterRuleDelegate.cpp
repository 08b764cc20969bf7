#include "filters/FilterRuleDelegate.h"

#include "table/FilterFiles.h"

#include <QComboBox>
#include <QLineEdit>

namespace tessaly::gui {

FilterRuleDelegate::FilterRuleDelegate(const FilterColumns* columns, QObject* parent)
    : QStyledItemDelegate(parent), columns_(columns) {}

QStringList FilterRuleDelegate::columnChoices() const { return columns_->textCols + columns_->numberCols; }

QStringList FilterRuleDelegate::compareChoices(const QString& title) const { return CompareTypesFor(*columns_, title); }

QWidget* FilterRuleDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
  const int col = index.column();
  if (col > 0) {
    const QString left = index.siblingAtColumn(col - 1).data().toString().trimmed();
    if (left.isEmpty()) return nullptr;
  }
  if (col == 0 || col == 1) {
    auto* box = new QComboBox(parent);
    box->addItems(col == 0 ? columnChoices() : compareChoices(index.siblingAtColumn(0).data().toString()));
    // Fifty-odd columns: a scrolling list of bounded height, not a menu as tall as the screen
    // (styles that open drop-downs as menus ignore the item limit unless told otherwise).
    box->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    box->setMaxVisibleItems(kMaxVisibleChoices);
    // A choice counts as soon as it is made, as with a drop-down cell; no extra Enter needed.
    connect(box, &QComboBox::activated, this, [this, box] {
      auto* self = const_cast<FilterRuleDelegate*>(this);
      Q_EMIT self->commitData(box);
      Q_EMIT self->closeEditor(box);
    });
    return box;
  }
  return QStyledItemDelegate::createEditor(parent, option, index);
}

void FilterRuleDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    box->setCurrentIndex(box->findText(index.data().toString()));
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void FilterRuleDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    if (box->currentIndex() >= 0) model->setData(index, box->currentText());
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace tessaly::gui
