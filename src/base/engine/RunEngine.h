#pragma once
// The detail stage every collector shares: a queue of "URL|row" requests, one 200 ms dispatch
// timer on the main thread that keeps at most numThreads workers out, the hand-back of each answer
// to the insert routine its kind registered, progress, "Stop", and the end-of-run clean-up with an
// honest summary. Talks to the user only through its UserPort.
#include "engine/RunKind.h"
#include "engine/RunSummary.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace tessaly {

class HttpFetcher;
class ResultsTable;
class UserPort;
struct RunState;

class RunEngine : public QObject {
  Q_OBJECT
public:
  // The product's dispatch tick; tests may pass a shorter one.
  static constexpr int tickIntervalMs = 200;

  // All three must outlive the engine.
  RunEngine(RunState& run, const HttpFetcher& fetcher, UserPort& port, QObject* parent = nullptr,
            int tickMs = tickIntervalMs);
  // Waits for workers still out, so no answer is handed to a destroyed engine.
  ~RunEngine() override;

  // One entry per kind; a later registration of the same kind replaces the earlier one.
  void registerKind(RunKind kind);
  bool hasKind(const QString& kind) const { return kinds_.contains(kind); }
  // The registration of `kind` (an empty one when none).
  RunKind kindFor(const QString& kind) const { return kinds_.value(kind); }

  // The window's ControlsState: "enable" or "disable" its tool controls. The engine calls it at a
  // run's start and end; collectors call ControlsState() around their own loops.
  void setControlsState(std::function<void(const QString&)> callback) { controlsState_ = std::move(callback); }
  void ControlsState(const QString& cstate);

  // "URL|row", and back. The row is the text after the last "|".
  static QString queueEntry(const QString& url, int row);
  static bool parseQueueEntry(const QString& entry, QString* url, int* row);

  // The run starter's empty-grid test: cells (1,1) and (2,1) both empty gives the warning
  // "The data grid is empty" and false.
  bool checkGridHasData(const ResultsTable& grid);
  // What a collector does when it ends without a detail run: status 2 cleared, progress hidden,
  // isRunning false, controls enabled.
  void endWithoutRun();

  // Steps of a run starter after the caller chose its rows and built `entries`: an empty queue
  // gives `emptyWarning` and false; otherwise the queue is set, the controls disabled, the
  // counters reset and the dispatch timer started. False also when a run is already going.
  bool startRun(ResultsTable& grid, const QString& kind, const QStringList& entries, int numThreads,
                const QString& emptyWarning = QStringLiteral("No products were extracted, try again."));

  // "Stop": no new worker starts; the answers of those out are still written.
  void AbortBtnClick();

  // One dispatch tick (the timer calls it every tickIntervalMs while a run is on).
  void CurlTimerTimer();

  // The two hand-back procedures, run on the main thread by the worker's queued call, failure
  // first, for an answer of the running kind. Public so the thread rule can be tested.
  void handBackFailure(ThreadAnswer& answer);
  void handBackCompletion(ThreadAnswer& answer, const PreparedAnswer* prepared);
  int tickMs() const { return timer_.interval(); }
  // The fetcher the workers use; every other request of a run goes out with its options too.
  const HttpFetcher& fetcher() const { return fetcher_; }

  bool isActive() const { return timer_.isActive(); }
  const RunSummary& lastSummary() const { return summary_; }
  // Main-thread time spent on each hand-back of the last run, in nanoseconds.
  const std::vector<qint64>& handBackNanos() const { return handBackNanos_; }

Q_SIGNALS:
  // After the run's clean-up, with what became of its rows.
  void runFinished(const tessaly::RunSummary& summary);

private:
  struct Request;
  struct ExtraClaims;
  void dispatch(const RunKind& kind, const QString& url, int row);
  void handBackFailure(const RunKind* kind, ThreadAnswer& answer);
  void handBackCompletion(const RunKind* kind, ThreadAnswer& answer, const Request& request);
  // Answers that waited for a picture another worker of this run was fetching.
  void releaseWaiting(const QString& extraUrl);
  void finishRun();
  RunSummary summarise(const ResultsTable& grid, const RunKind& kind) const;
  RunSummary summariseOutcomes(const RunKind& kind) const;

  RunState& run_;
  const HttpFetcher& fetcher_;
  UserPort& port_;
  QTimer timer_;
  QHash<QString, RunKind> kinds_;
  QString activeKind_;
  int mediaCol_ = -1;
  std::function<void(const QString&)> controlsState_;
  QSet<int> queuedRows_;
  std::shared_ptr<ExtraClaims> claims_;
  QSet<QString> extrasDone_;
  struct Waiting;
  QHash<QString, QList<std::shared_ptr<Waiting>>> waiting_;
  QHash<int, RowOutcome> outcomes_;
  RunSummary summary_;
  std::vector<qint64> handBackNanos_;
};

}  // namespace tessaly
