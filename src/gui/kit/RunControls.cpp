#include "kit/RunControls.h"

#include "kit/TabStatus.h"

#include "core/UserPort.h"
#include "engine/RunEngine.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

namespace tessaly::gui {

RunControls::RunControls(RunEngine& engine, UserPort& port, QWidget* progressArea, QTimer* hintTimer,
                         QObject* parent)
    : QObject(parent), engine_(engine), port_(port), progressArea_(progressArea), hintTimer_(hintTimer) {
  setObjectName(QStringLiteral("RunControls"));
  engine_.setControlsState([this](const QString& cstate) { ControlsState(cstate); });
  connect(&engine_, &RunEngine::runFinished, this, &RunControls::showRunSummary);
}

void RunControls::lockDuringRuns(QWidget* control) {
  if (control) locked_ << control;
}

void RunControls::ControlsState(const QString& cstate) {
  const bool enable = cstate == QLatin1String("enable");
  if (tabStatus_) {
    if (!enable) {
      tabStatus_->beginRun();
    } else if (tabStatus_->running()) {
      tabStatus_->endRun();
      // The run's closing words (the summary, "Done") follow the unlock, with the window's
      // events handled in between; once the program waits for the user again, texts belong to
      // the tab in view.
      if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                [lines = tabStatus_] { lines->closeRun(); }, Qt::SingleShotConnection);
    }
  }
  for (const QPointer<QWidget>& w : std::as_const(locked_))
    if (w) w->setEnabled(enable);
  if (progressArea_) progressArea_->setVisible(!enable);
  if (!enable) {
    // The previous run's summary stays until a new run begins.
    if (hintTimer_) hintTimer_->stop();
    port_.status(3, QString());
  }
}

void RunControls::AbortBtnClick() {
  Q_EMIT stopAsked();
  engine_.AbortBtnClick();
}

void RunControls::showRunSummary(const RunSummary& summary) {
  // A notice shown during the run must not wipe the summary three seconds later.
  if (hintTimer_) hintTimer_->stop();
  port_.status(3, summary.text());
}

}  // namespace tessaly::gui
