/*
 * Runs the floating search box for one text column. setColumn sets the target table and column.
 * When the box is shown, the input is filled from the column's current search with its signals
 * blocked, and that text is then passed back through the change handler once. Every later edit
 * calls FilterTextChanged and emits filtersChanged. Enter, or losing activation, hides the box.
 */
#include "filters/FilterTextForm.h"

#include "filters/DragHandle.h"

#include "table/FilterEngine.h"
#include "table/QuickFilters.h"
#include "table/ResultsTable.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace tessaly::gui {

FilterTextForm::FilterTextForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FilterTextForm"));
  resize(263, 60);

  Image1 = new DragHandle(this);

  TextColumnLabel = new QLabel(this);
  TextColumnLabel->setObjectName(QStringLiteral("TextColumnLabel"));

  TextSearchEdit = new QLineEdit(this);
  TextSearchEdit->setObjectName(QStringLiteral("TextSearchEdit"));
  TextSearchEdit->setClearButtonEnabled(true);  // clearing empties the input: the change removes the search
  connect(TextSearchEdit, &QLineEdit::textChanged, this, &FilterTextForm::TextSearchEditChangeTracking);
  connect(TextSearchEdit, &QLineEdit::returnPressed, this, &QWidget::hide);

  auto* head = new QHBoxLayout;
  head->addWidget(Image1);
  head->addWidget(TextColumnLabel, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(2);
  layout->addLayout(head);
  layout->addWidget(TextSearchEdit);
}

void FilterTextForm::setColumn(ResultsTable* grid, int col, const QString& title) {
  FilterTextGrid = grid;
  theCol = col;
  TextColumnLabel->setText(QStringLiteral("Search Column: ") + title);
}

void FilterTextForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The size is reset on every show, so it always opens at 263 by 60.
  resize(263, 60);
  TextSearchEdit->setFocus();
  if (!FilterTextGrid) return;
  QString text;
  // The input starts empty unless the table has filter items; only then is the column's current
  // search read.
  if (!FilterEngine::itemsOf(*FilterTextGrid).isEmpty()) text = FilterTextInitialText(*FilterTextGrid, theCol);
  {
    // Blocked so that filling the input does not run the change handler; it is run once,
    // explicitly, below.
    const QSignalBlocker block(TextSearchEdit);
    TextSearchEdit->setText(text);
  }
  // The column's search is taken over by the input: an empty input drops it, otherwise it is
  // written back in the form the input will keep it.
  if (!FilterEngine::itemsOf(*FilterTextGrid).isEmpty()) TextSearchEditChangeTracking(text);
}

void FilterTextForm::TextSearchEditChangeTracking(const QString& text) {
  // Without a table or with a column below 1, edits change nothing.
  if (!FilterTextGrid || theCol < 1) return;
  FilterTextChanged(*FilterTextGrid, theCol, text);
  Q_EMIT filtersChanged();
}

void FilterTextForm::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Unlike the number window, this one has no stay-open option, so losing activation always hides
  // it.
  if (e->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) hide();
}

}  // namespace tessaly::gui
