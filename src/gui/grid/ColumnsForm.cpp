/*
 * Shows a small borderless tool window listing one table's column titles, each with a check box,
 * above a filter box and three buttons. `setGrid` and `openBelow` choose the target table and
 * refill the list from it. Each check change or button click runs a column command on that table
 * with the catalogue, table set and settings, then emits `columnsChanged`. `filling_` is set while
 * the list is rebuilt so that refilling never triggers those commands. The window hides itself as
 * soon as it stops being the active window.
 */
#include "grid/ColumnsForm.h"

#include "table/GridCatalogue.h"
#include "table/ResultsTable.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace tessaly::gui {

ColumnsForm::ColumnsForm(GridCatalogue& catalogue, TableSet& tables, const AppSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      catalogue_(catalogue),
      tables_(tables),
      settings_(settings) {
  setObjectName(QStringLiteral("ColumnsForm"));
  // Only the width stays fixed at 219; `openBelow` sets the height again each time the window
  // opens.
  setFixedSize(219, 300);

  // A table has up to 55 columns: a few letters find one.
  FilterEdit = new QLineEdit(this);
  FilterEdit->setObjectName(QStringLiteral("ColumnsFilterEdit"));
  FilterEdit->setPlaceholderText(QStringLiteral("Filter columns"));
  FilterEdit->setClearButtonEnabled(true);
  ColumnsCheckedListBox = new QListWidget(this);
  ColumnsCheckedListBox->setObjectName(QStringLiteral("ColumnsCheckedListBox"));
  // Every item gets the size hint `kItemHeight`, which lets `openBelow` size the list as count
  // times `kItemHeight`.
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
  layout->addWidget(FilterEdit);
  layout->addWidget(ColumnsCheckedListBox);
  layout->addLayout(buttons);
  connect(FilterEdit, &QLineEdit::textChanged, this, &ColumnsForm::applyFilter);

  connect(ColumnsCheckedListBox, &QListWidget::itemChanged, this, &ColumnsForm::handleItemChanged);
  // `setCheckState` raises `itemChanged`, so a double click goes through `handleItemChanged`
  // exactly like a click on the box.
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
  // The filter is cleared first so the window never opens showing a stale filter; `count()` below
  // includes hidden items either way.
  FilterEdit->clear();
  setGrid(grid);
  // Every column at once when the screen has the room, else as many as it has room for.
  const QMargins margins = layout()->contentsMargins();
  const int spacing = std::max(0, layout()->spacing());
  // `chrome` is everything except the list rows. For example, margins 4+4, filter 22, buttons 24,
  // spacing 6 and frame 1 give 8+22+24+12+2 = 68; ten columns then want max(300, 68+250+4) = 322.
  const int chrome = margins.top() + margins.bottom() + FilterEdit->sizeHint().height() +
                     CheckAllBtn->sizeHint().height() + 2 * spacing + 2 * ColumnsCheckedListBox->frameWidth();
  const int wanted = std::max(300, chrome + ColumnsCheckedListBox->count() * kItemHeight + 4);
  if (button) {
    const QPoint bottomRight = button->mapToGlobal(QPoint(button->width(), button->height()));
    const QScreen* screen = QGuiApplication::screenAt(bottomRight);
    // `screenAt` gives null when the point is on no screen, such as just past a screen's edge; the
    // button's own screen is used instead.
    if (!screen) screen = button->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    int h = wanted, top = bottomRight.y();
    if (area.isValid()) {
      h = std::min(wanted, area.height());
      // Too little room below the button: the list rises until its bottom is on the screen.
      top = std::max(area.top(), std::min(top, area.bottom() + 1 - h));
    }
    setFixedSize(width(), h);
    // The right edge lines up with the button's right edge.
    move(bottomRight.x() - width(), top);
  } else {
    setFixedSize(width(), wanted);
  }
  show();
  raise();
  // Making the window active is what lets a later `WindowDeactivate` hide it once focus moves
  // elsewhere.
  activateWindow();
}

// With no table set, the list is emptied.
void ColumnsForm::SetCheckboxList() { fill(aGrid ? tessaly::SetCheckboxList(*aGrid) : QList<QPair<QString, bool>>()); }

void ColumnsForm::fill(const QList<QPair<QString, bool>>& items) {
  // Refilling must not run the check command for every item.
  filling_ = true;
  ColumnsCheckedListBox->clear();
  for (const auto& [title, shown] : items) {
    auto* item = new QListWidgetItem(title, ColumnsCheckedListBox);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    item->setSizeHint(QSize(0, kItemHeight));
  }
  // New items start out visible, so the current filter is applied again after each refill.
  filling_ = false;
  applyFilter(FilterEdit->text());
}

void ColumnsForm::applyFilter(const QString& text) {
  // Text made only of spaces shows every column.
  const QString wanted = text.trimmed();
  for (int i = 0; i < ColumnsCheckedListBox->count(); ++i) {
    QListWidgetItem* item = ColumnsCheckedListBox->item(i);
    item->setHidden(!wanted.isEmpty() && !item->text().contains(wanted, Qt::CaseInsensitive));
  }
}

void ColumnsForm::handleItemChanged(QListWidgetItem* item) {
  // Changes made by `fill` and changes with no target table run no command.
  if (filling_ || !aGrid) return;
  ColumnCheckChanged(*aGrid, item->text(), item->checkState() == Qt::Checked, catalogue_, tables_, settings_);
  Q_EMIT columnsChanged();
}

void ColumnsForm::CheckAllBtnClick() {
  if (!aGrid) return;
  ColumnsCheckAll(*aGrid, catalogue_, tables_, settings_);
  // The list is reloaded from the table rather than each box being ticked by hand; `filling_`
  // keeps that reload from running one command per item.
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
  // `ColumnsDefaults` returns the new list itself, so it goes straight to `fill`.
  fill(ColumnsDefaults(*aGrid, catalogue_, tables_, settings_));
  Q_EMIT columnsChanged();
}

bool ColumnsForm::event(QEvent* e) {
  // A small tool window that stays only while the user works in it.
  if (e->type() == QEvent::WindowDeactivate && isVisible()) hide();
  return QWidget::event(e);
}

}  // namespace tessaly::gui
