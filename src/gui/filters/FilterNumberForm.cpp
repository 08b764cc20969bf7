/*
 * Runs the small floating number-filter window for one column of a results table: a list of
 * ready-made filters, a typed condition with Apply, and a clear button. setColumn sets the target
 * table and stores the column number in the list's "Tag" property. Each action first needs a table
 * and a column of at least 1, then calls a QuickFilters function and emits filtersChanged. The
 * window hides when it stops being the active window, unless the "Stay open" box, which starts
 * hidden, is checked.
 */
#include "filters/FilterNumberForm.h"

#include "filters/DragHandle.h"

#include "core/UserPort.h"
#include "table/QuickFilters.h"
#include "table/ResultsTable.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tessaly::gui {

FilterNumberForm::FilterNumberForm(UserPort& port, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), port_(port) {
  setObjectName(QStringLiteral("FilterNumberForm"));
  setMinimumSize(200, 300);
  resize(200, 300);

  // The icon is the handle the borderless window is dragged by.
  Image1 = new DragHandle(this);

  TextColumnLabel = new QLabel(this);
  TextColumnLabel->setObjectName(QStringLiteral("TextColumnLabel"));

  FilterEdit = new QLineEdit(this);
  FilterEdit->setObjectName(QStringLiteral("FilterEdit"));
  Button1 = new QPushButton(QStringLiteral("    Apply"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setAutoDefault(false);

  FiltersListBox = new QListWidget(this);
  FiltersListBox->setObjectName(QStringLiteral("FiltersListBox"));
  // A Tag of -1 means no column, so every action returns early until setColumn is called.
  FiltersListBox->setProperty("Tag", -1);

  ClearFiltersBtn = new QPushButton(QStringLiteral("Clear column filters"), this);
  ClearFiltersBtn->setObjectName(QStringLiteral("ClearFiltersBtn"));
  ClearFiltersBtn->setAutoDefault(false);

  StayOpenCB = new QCheckBox(QStringLiteral("Stay open"), this);
  StayOpenCB->setObjectName(QStringLiteral("StayOpenCB"));
  StayOpenCB->setVisible(false);

  connect(FiltersListBox, &QListWidget::itemClicked, this, &FilterNumberForm::FiltersListBoxItemClick);
  connect(Button1, &QPushButton::clicked, this, &FilterNumberForm::Button1Click);
  // Enter in the input does the same as Apply.
  connect(FilterEdit, &QLineEdit::returnPressed, this, &FilterNumberForm::Button1Click);
  connect(ClearFiltersBtn, &QPushButton::clicked, this, &FilterNumberForm::ClearFiltersBtnClick);

  auto* head = new QHBoxLayout;
  head->addWidget(Image1);
  head->addWidget(TextColumnLabel, 1);
  auto* input = new QHBoxLayout;
  input->addWidget(FilterEdit, 1);
  input->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(head);
  layout->addLayout(input);
  layout->addWidget(FiltersListBox, 1);
  layout->addWidget(ClearFiltersBtn);
  layout->addWidget(StayOpenCB);
}

void FilterNumberForm::setColumn(ResultsTable* grid, int col, const QString& title, const QStringList& quickFilters) {
  FilterNumberGrid = grid;
  TextColumnLabel->setText(title);
  FiltersListBox->clear();
  FiltersListBox->addItems(quickFilters);
  FiltersListBox->setProperty("Tag", col);
  // The input is emptied for each new column, so a condition never carries over.
  FilterEdit->clear();
}

int FilterNumberForm::column() const { return FiltersListBox->property("Tag").toInt(); }

bool FilterNumberForm::stayOpen() const { return StayOpenCB->isChecked(); }

void FilterNumberForm::FiltersListBoxItemClick(QListWidgetItem* item) {
  if (!FilterNumberGrid || !item || column() < 1) return;
  // The chosen item's text goes to FilterNumberListItemClick, and the text it returns is shown in
  // the input.
  FilterEdit->setText(FilterNumberListItemClick(*FilterNumberGrid, column(), item->text()));
  Q_EMIT filtersChanged();
}

void FilterNumberForm::Button1Click() {
  if (!FilterNumberGrid || column() < 1) return;
  // filtersChanged is emitted only when FilterNumberApplyTyped reports success.
  if (FilterNumberApplyTyped(*FilterNumberGrid, column(), FilterEdit->text(), port_)) Q_EMIT filtersChanged();
}

void FilterNumberForm::ClearFiltersBtnClick() {
  if (!FilterNumberGrid || column() < 1) return;
  FilterNumberClearColumn(*FilterNumberGrid, column());
  // The selection and current row are cleared, so no ready-made filter still looks chosen.
  FiltersListBox->clearSelection();
  FiltersListBox->setCurrentRow(-1);
  Q_EMIT filtersChanged();
}

void FilterNumberForm::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Losing activation while visible hides the window unless "Stay open" is checked.
  if (e->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && !stayOpen()) hide();
}

}  // namespace tessaly::gui
