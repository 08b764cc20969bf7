/*
 * Implements the UserPort calls with Qt widgets: warnings, information and errors go through show,
 * and questions go through ask. Both open a modal QMessageBox over the window boxParent picks,
 * unless the test hooks intercept them. Status texts go either to the TabStatus set by
 * setTabStatus or straight to the three labels, and progress shows or hides the progress area. The
 * widgets are held by QPointer, so a deleted label or bar is skipped and never touched.
 */
#include "kit/MessageBoxPort.h"

#include "kit/ElidedLabel.h"
#include "kit/TabStatus.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QWidget>

namespace tessaly::gui {

MessageBoxPort::MessageBoxPort(QWidget* owner, QLabel* status1, QLabel* status2, QLabel* status3,
                               QWidget* progressArea, QProgressBar* progressBar)
    : owner_(owner), labels_{status1, status2, status3}, progressArea_(progressArea), progressBar_(progressBar) {}

QWidget* MessageBoxPort::boxParent() const {
  // The window the user is working in asked: a box parented elsewhere could open behind it, or
  // behind a dialog that stays above the main window.
  QWidget* asking = QApplication::activeModalWidget();
  // With no modal dialog open, the active window is used; it may be a frameless pop-up that the
  // loop then walks up from.
  if (!asking) asking = QApplication::activeWindow();
  // A borderless pop-up closes as soon as it loses focus: its box belongs to the window it serves.
  while (asking && asking->windowFlags().testFlag(Qt::FramelessWindowHint) && asking->parentWidget())
    asking = asking->parentWidget()->window();
  // A hidden window, or a frameless one with no parent to walk to, falls back to the owner.
  if (asking && asking->isVisible() && !asking->windowFlags().testFlag(Qt::FramelessWindowHint)) return asking;
  return owner_;
}

void MessageBoxPort::show(Kind kind, const QString& text) {
  // Suppressed boxes are recorded and dropped, so nothing waits for the user.
  if (suppressed_) {
    messages_.append({kind, text});
    return;
  }
  QMessageBox box(boxParent());
  box.setWindowTitle(QCoreApplication::applicationName());
  box.setText(text);
  switch (kind) {
    case Kind::Warning: box.setIcon(QMessageBox::Warning); break;
    case Kind::Information: box.setIcon(QMessageBox::Information); break;
    case Kind::Error: box.setIcon(QMessageBox::Critical); break;
    case Kind::Confirm: break;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

void MessageBoxPort::warning(const QString& text) { show(Kind::Warning, text); }
void MessageBoxPort::information(const QString& text) { show(Kind::Information, text); }
void MessageBoxPort::error(const QString& text) { show(Kind::Error, text); }

bool MessageBoxPort::confirm(const QString& text) { return ask(text, false); }

bool MessageBoxPort::confirmKeeping(const QString& text) { return ask(text, true); }

bool MessageBoxPort::ask(const QString& text, bool yesIsSafe) {
  // A scripted answer is used once and then cleared, so the next question without setNextAnswer
  // answers No while boxes are suppressed, or opens a box when they are not.
  if (suppressed_ || nextAnswer_) {
    messages_.append({Kind::Confirm, text});
    const bool answer = nextAnswer_.value_or(false);
    nextAnswer_.reset();
    return answer;
  }
  QMessageBox box(boxParent());
  box.setWindowTitle(QCoreApplication::applicationName());
  box.setIcon(QMessageBox::Question);
  box.setText(text);
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  // Enter and Escape both give the safe button: No for confirm, Yes for confirmKeeping; the result
  // is true only when Yes is the button returned.
  const QMessageBox::StandardButton safe = yesIsSafe ? QMessageBox::Yes : QMessageBox::No;
  box.setDefaultButton(safe);
  box.setEscapeButton(safe);
  return box.exec() == QMessageBox::Yes;
}

void MessageBoxPort::status(int label, const QString& text) {
  // With a TabStatus set, every label number is forwarded to it unchecked; only the direct path
  // checks the range 1 to 3 and skips a missing label.
  if (tabStatus_) {
    tabStatus_->write(label, text);
    return;
  }
  if (label < 1 || label > 3 || !labels_[label - 1]) return;
  setStatusText(labels_[label - 1], text);
}

void MessageBoxPort::progress(int maximum, int value) {
  // A negative maximum hides the area and leaves the bar as it was; a maximum of 0 gives the range
  // 0 to 0, which QProgressBar shows as busy.
  if (maximum < 0) {
    if (progressArea_) progressArea_->hide();
    return;
  }
  if (progressBar_) {
    progressBar_->setRange(0, maximum);
    progressBar_->setValue(value);
  }
  if (progressArea_) progressArea_->show();
}

void MessageBoxPort::processEvents() { QCoreApplication::processEvents(); }

}  // namespace tessaly::gui
