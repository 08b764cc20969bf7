#pragma once
// The window-wide side of a collection run: the controls a run locks, the progress area with its
// "Stop" button, and the run's summary notice. Every tool tab registers its controls here once.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QTimer;

namespace tessaly {
class RunEngine;
class UserPort;
struct RunSummary;
}

namespace tessaly::gui {

class TabStatus;

class RunControls : public QObject {
  Q_OBJECT
public:
  // `progressArea` holds the progress bar and "Stop"; `hintTimer` clears short notices. All must
  // outlive this object.
  RunControls(RunEngine& engine, UserPort& port, QWidget* progressArea, QTimer* hintTimer, QObject* parent);

  // A control that must not be used while a run is on (a tool's inputs, a table's command bar,
  // a tool bar button).
  void lockDuringRuns(QWidget* control);
  // "disable" locks every registered control and shows the progress area with its "Stop" button;
  // "enable" undoes it.
  void ControlsState(const QString& cstate);
  // "Stop": the engine's abort, which also ends a search loop at its next page.
  void AbortBtnClick();
  // Told of every "Stop", for work that runs jobs of its own (a tracked run stores itself as
  // stopped only when it knows the stop was asked).
Q_SIGNALS:
  void stopAsked();

public:
  // The per-tab status lines a run's texts are kept in (may stay unset).
  void setTabStatus(TabStatus* lines) { tabStatus_ = lines; }

private:
  void showRunSummary(const tessaly::RunSummary& summary);

  RunEngine& engine_;
  UserPort& port_;
  QWidget* progressArea_;
  QTimer* hintTimer_;
  TabStatus* tabStatus_ = nullptr;
  QList<QPointer<QWidget>> locked_;
};

}  // namespace tessaly::gui
