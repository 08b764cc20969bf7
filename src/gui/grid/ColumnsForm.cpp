#include "grid/ColumnsForm.h"

#include "table/GridCatalogue.h"
#include "table/ResultsTable.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly::gui {

ColumnsForm::ColumnsForm(GridCatalogue& catalogue, TableSet& tables, const AppSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      catalogue_(catalogue),
      tables_(tables),
      settings_(settings) {
  setObjectName(QStringLiteral("ColumnsForm"));
  setFixedSize(219, 300);

  ColumnsCheckedListBox = new QListWidget(this);
  ColumnsCheckedListBox->setObjectName(QStringLiteral("ColumnsCheckedListBox"));
  ColumnsCheckedListBox->setUniformItemSizes(true);
  CheckAllBtn = new QPushButton(QStringLiteral("Check"), this);
  CheckAllBtn->setObjectName(QStringLiteral("CheckAllBtn"));
  UncheckAllBtn = new QPushButton(QStringLiteral("Uncheck"), this);
  UncheckAllBtn->setObjectName(QStringLiteral("UncheckAllBtn"));
  DefaultsBtn = new QPushButton(QStringLiteral("Defaults"), this);
  DefaultsBtn->setObjectName(QStringLiteral("DefaultsBtn"));

  // Three buttons share the narrow window evenly rather than widening it.
  for (QPushButton* b : {CheckAllBtn, UncheckAllBtn, DefaultsBtn})
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addWidget(CheckAllBtn);
  buttons->addWidget(UncheckAllBtn);
  buttons->addWidget(DefaultsBtn);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(ColumnsCheckedListBox);
  layout->addLayout(buttons);

  connect(ColumnsCheckedListBox, &QListWidget::itemChanged, this, &ColumnsForm::handleItemChanged);
  connect(ColumnsCheckedListBox, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem* item) {
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  connect(CheckAllBtn, &QPushButton::clicked, this, &ColumnsForm::CheckAllBtnClick);
  connect(UncheckAllBtn, &QPushButton::clicked, this, &ColumnsForm::UncheckAllBtnClick);
  connect(DefaultsBtn, &QPushButton::clicked, this, &ColumnsForm::DefaultsBtnClick);
}

void ColumnsForm::setGrid(ResultsTable* grid) {
  aGrid = grid;
  SetCheckboxList();
}

void ColumnsForm::openBelow(ResultsTable* grid, QWidget* button) {
  setGrid(grid);
  if (button) {
    const QPoint bottomRight = button->mapToGlobal(QPoint(button->width(), button->height()));
    move(bottomRight.x() - width(), bottomRight.y());
  }
  show();
  raise();
  activateWindow();
}

void ColumnsForm::SetCheckboxList() { fill(aGrid ? tessaly::SetCheckboxList(*aGrid) : QList<QPair<QString, bool>>()); }

void ColumnsForm::fill(const QList<QPair<QString, bool>>& items) {
  // Refilling must not run the check command for every item.
  filling_ = true;
  ColumnsCheckedListBox->clear();
  for (const auto& [title, shown] : items) {
    auto* item = new QListWidgetItem(title, ColumnsCheckedListBox);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    item->setSizeHint(QSize(0, 25));
  }
  filling_ = false;
}

void ColumnsForm::handleItemChanged(QListWidgetItem* item) {
  if (filling_ || !aGrid) return;
  ColumnCheckChanged(*aGrid, item->text(), item->checkState() == Qt::Checked, catalogue_, tables_, settings_);
  Q_EMIT columnsChanged();
}

void ColumnsForm::CheckAllBtnClick() {
  if (!aGrid) return;
  ColumnsCheckAll(*aGrid, catalogue_, tables_, settings_);
  SetCheckboxList();
  Q_EMIT columnsChanged();
}

void ColumnsForm::UncheckAllBtnClick() {
  if (!aGrid) return;
  ColumnsUncheckAll(*aGrid, catalogue_, tables_, settings_);
  SetCheckboxList();
  Q_EMIT columnsChanged();
}

void ColumnsForm::DefaultsBtnClick() {
  if (!aGrid) return;
  fill(ColumnsDefaults(*aGrid, catalogue_, tables_, settings_));
  Q_EMIT columnsChanged();
}

bool ColumnsForm::event(QEvent* e) {
  // A small tool window that stays only while the user works in it.
  if (e->type() == QEvent::WindowDeactivate && isVisible()) hide();
  return QWidget::event(e);
}

}  // namespace tessaly::gui
