/*
 * Shows one table cell's annotation list as editable lines in a popup, lets the user fetch a
 * search count for each line, and writes the combined result back into the row it came from.
 * showFor records the grid, the row and the cell text at opening. SearchVolumeMIClick runs an
 * AnnotationCountLookup over the memo lines, updating the label and memo through callbacks, then
 * writes the summary back only when WriteAnnotationSummary accepts it. The lookup object stays in
 * lookup_ so Stop, closing the popup and a fresh showFor can all see whether it is still running.
 */
#include "volume/AnnotationForm.h"

#include "kit/MessageBoxPort.h"
#include "kit/SendTargets.h"
#include "kit/ToolContext.h"
#include "filters/DragHandle.h"
#include "keywords/AnnotationCounts.h"
#include "menus/Clipboard.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"
#include "tools/Workbench.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QVBoxLayout>

namespace tessaly::gui {

AnnotationForm::AnnotationForm(ToolContext& context, QWidget* parent)
    : QWidget(parent, Qt::Popup), ctx_(context) {
  setObjectName(QStringLiteral("AnnotationForm"));
  // Closing only hides the viewer; the same object, and its lookup_, are reused by the next
  // showFor.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Without a title bar the viewer needs an edge of its own to stand out from the table under it.
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(QStringLiteral("#AnnotationForm { border: 1px solid palette(dark); background: palette(window); }"));
  resize(200, 230);
  setMinimumSize(200, 220);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 2);
  layout->setSpacing(4);
  auto* top = new QHBoxLayout;
  auto* handle = new DragHandle(this);
  handle->setToolTip(QStringLiteral("Drag to move"));
  TopLabel = new QLabel(QStringLiteral("Annotations"), this);
  TopLabel->setObjectName(QStringLiteral("TopLabel"));
  QFont bold = TopLabel->font();
  bold.setBold(true);
  TopLabel->setFont(bold);
  top->addWidget(handle);
  top->addWidget(TopLabel, 1);
  layout->addLayout(top);

  ContentMemo = new QPlainTextEdit(this);
  ContentMemo->setObjectName(QStringLiteral("ContentMemo"));
  ContentMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(ContentMemo, 1);

  auto* bottom = new QHBoxLayout;
  ControlsBtn = new QPushButton(QStringLiteral("Controls"), this);
  ControlsBtn->setObjectName(QStringLiteral("ControlsBtn"));
  ControlsBtn->setToolTip(QStringLiteral("Extract the monthly search volume"));
  StopBtn = new QPushButton(QStringLiteral("Stop"), this);
  StopBtn->setObjectName(QStringLiteral("StopBtn"));
  StopBtn->setToolTip(QStringLiteral("Stop looking up the search volume"));
  // Stop is visible only while a lookup runs.
  StopBtn->hide();
  // With no frame, the size grip is the way to resize the viewer.
  auto* grip = new QSizeGrip(this);
  bottom->addWidget(ControlsBtn);
  bottom->addWidget(StopBtn);
  bottom->addStretch(1);
  bottom->addWidget(grip, 0, Qt::AlignBottom | Qt::AlignRight);
  layout->addLayout(bottom);

  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
  QAction* volume = PopupMenu->addAction(QStringLiteral("Get Pinterest search volume"));
  volume->setObjectName(QStringLiteral("SearchVolumeMI"));
  QAction* send = PopupMenu->addAction(QStringLiteral("Send keywords to Annotations tool"));
  send->setObjectName(QStringLiteral("SendMI"));
  QAction* copy = PopupMenu->addAction(QStringLiteral("Copy all keywords to clipboard"));
  copy->setObjectName(QStringLiteral("CopyMI"));

  connect(ControlsBtn, &QPushButton::clicked, this, &AnnotationForm::ControlsBtnClick);
  connect(StopBtn, &QPushButton::clicked, this, &AnnotationForm::stopLookup);
  connect(volume, &QAction::triggered, this, &AnnotationForm::SearchVolumeMIClick);
  connect(send, &QAction::triggered, this, &AnnotationForm::SendMIClick);
  connect(copy, &QAction::triggered, this, &AnnotationForm::CopyMIClick);
}

AnnotationForm::~AnnotationForm() = default;

// True only while a lookup object exists and reports itself running; a finished lookup stays in
// lookup_ but no longer counts.
bool AnnotationForm::lookingUp() const { return lookup_ && lookup_->running(); }

void AnnotationForm::showFor(ResultsTable* grid, int row, const QPoint& globalPos) {
  if (!grid || lookingUp()) return;
  const int col = AnnotationViewerColumn(*grid);
  // The table must have a viewer column above index 0, and the row must be 1 or more and inside
  // the table; otherwise nothing changes and the viewer stays as it was.
  if (col <= 0 || row < 1 || row >= grid->rowCount()) return;
  aGrid = grid;
  aRow = row;
  // Passed to WriteAnnotationSummary with the summary once a lookup completes.
  openedWith_ = grid->cell(col, row);
  ContentMemo->clear();
  // One annotation item per line; the lookup, the send and the copy all work on these lines,
  // including any edits the user makes.
  ContentMemo->setPlainText(AnnotationItems(openedWith_).join(QLatin1Char('\n')));
  // The Pins table shows "Annotations"; any other table gets "Related Interests".
  TopLabel->setText(tableIdByName(grid->name()) == TableId::Pins ? QStringLiteral("Annotations")
                                                                  : QStringLiteral("Related Interests"));

  // At the pointer, pulled back onto the screen where it would stick out.
  QPoint at = globalPos;
  const QScreen* screen = QGuiApplication::screenAt(globalPos);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) {
    const QRect area = screen->availableGeometry();
    // Example: area right 1919, x 1800, width 200; 2000 overshoots by 81, so x becomes 1719 and
    // the right edge lands on 1919.
    if (at.x() + width() > area.right()) at.rx() -= at.x() + width() - area.right();
    // Vertically it is not clamped but flipped: when it would run off the bottom it opens its full
    // height above the pointer.
    if (at.y() + height() > area.bottom()) at.ry() -= height();
  }
  move(at);
  show();
  raise();
  activateWindow();
  ContentMemo->setFocus();
}

QStringList AnnotationForm::memoLines() const { return ContentMemo->toPlainText().split(QLatin1Char('\n')); }

void AnnotationForm::ControlsBtnClick() {
  // Opens the menu at the button's bottom-left corner, so it drops down below the button.
  PopupMenu->popup(ControlsBtn->mapToGlobal(QPoint(0, ControlsBtn->height())));
}

void AnnotationForm::SearchVolumeMIClick() {
  // A second lookup is refused while one runs.
  if (lookingUp()) return;
  if (NoAnnotationKeywords(ContentMemo->toPlainText())) {
    ctx_.port.information(kNoAnnotationKeywordsText);
    return;
  }
  ControlsBtn->setEnabled(false);
  StopBtn->show();
  // The label is borrowed for progress and restored from this copy when the run ends, whether it
  // completed or was stopped.
  const QString title = TopLabel->text();
  QStringList lines = memoLines();
  lookup_ = std::make_unique<AnnotationCountLookup>(ctx_.bench.annotations().collectors, ctx_.bench.fetcher(),
                                                    ctx_.bench.settings().hosts().pinterest);
  // run returns only when the lookup finishes or is stopped, so `lines` outlives both callbacks
  // that write into it.
  const AnnotationCountLookup::Result result = lookup_->run(
      lines,
      [this](int i, int n) {
        // i is zero-based: i = 0 and n = 5 show "Extracting 1 of 5".
        TopLabel->setText(QStringLiteral("Extracting ") + QString::number(i + 1) + QStringLiteral(" of ") +
                          QString::number(n));
      },
      [this, &lines](int i, const QString& line) {
        // Each finished line replaces its entry and the whole memo is rebuilt, so counts appear
        // line by line.
        lines[i] = line;
        ContentMemo->setPlainText(lines.join(QLatin1Char('\n')));
      });
  // A stopped or empty run writes nothing into the table.
  if (result.complete && !result.summary.isEmpty()) {
    // The row may have been sorted away or refilled while the counts came in.
    if (aGrid && WriteAnnotationSummary(*aGrid, aRow, openedWith_, result.summary))
      openedWith_ = result.summary;
    else if (ctx_.showHint)
      ctx_.showHint(QStringLiteral("The row has changed; the search counts were not written into the table"));
  }
  TopLabel->setText(title);
  ControlsBtn->setEnabled(true);
  StopBtn->hide();
}

void AnnotationForm::stopLookup() {
  if (lookup_) lookup_->stop();
}

void AnnotationForm::SendMIClick() {
  if (NoAnnotationKeywords(ContentMemo->toPlainText())) {
    ctx_.port.information(kNoAnnotationKeywordsText);
    return;
  }
  const QStringList keywords = AnnotationKeywords(memoLines());
  // The viewer is closed before the keywords are sent; if AnnotationKeywords yields none, nothing
  // is sent even though the memo passed the check above.
  close();
  if (!keywords.isEmpty()) ctx_.targets.send(QStringLiteral("TopicKeywordsMemo"), keywords);
}

// Copies the memo as it stands, edits included, with outer whitespace trimmed.
void AnnotationForm::CopyMIClick() { CopyToClip(ContentMemo->toPlainText().trimmed()); }

void AnnotationForm::closeEvent(QCloseEvent* e) {
  // Any close, including the popup losing focus, stops the lookup first.
  stopLookup();
  QWidget::closeEvent(e);
}

}  // namespace tessaly::gui
