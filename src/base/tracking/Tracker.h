#pragma once
// Runs tracked searches: one saved query at a time, as a Job into a table of its own (never a grid
// the user is looking at), its rows read as one run's observations and stored with an honest
// status. Ok only when every item the search lists was reached; a start that failed, a detail run
// that lost requests to failures or "slow down" answers, a feed with failed pages, a keyword or
// trends run with pages that did not come: Failed, so the diff calls what it lacks "not seen"
// rather than gone. "Stop" stores the run as Stopped, with what it had reached.
#include "tracking/HistoryStore.h"
#include "tools/Query.h"

#include <functional>
#include <optional>

namespace tessaly {
class Job;
class Workbench;
struct JobSummary;
}  // namespace tessaly

namespace tessaly::tracking {

struct TrackedRun {
  qint64 runId = 0;
  RunStatus status = RunStatus::Failed;
  QString summary;      // as stored with the run
  int items = 0;        // observations stored
  bool stored = false;  // false when the store refused the outcome; its error() says why
};

class Tracker {
public:
  // Both must outlive the tracker.
  Tracker(Workbench& bench, HistoryStore& store);
  ~Tracker();
  Tracker(const Tracker&) = delete;
  Tracker& operator=(const Tracker&) = delete;

  // Where the reason for a start that failed is read (the last message the workbench's port
  // showed), so the stored summary says more than the start's kind. Optional.
  void setExplainer(std::function<QString()> lastMessage) { lastMessage_ = std::move(lastMessage); }
  // Told the count stored every few hundred items while a large run is written.
  void setStoreProgress(std::function<void(int)> progress) { storeProgress_ = std::move(progress); }

  // Claims a run of `query` and runs it; std::nullopt when the store gave no claim (the search is
  // running elsewhere, a store fault): store.error() says why.
  std::optional<TrackedRun> run(const SavedQuery& query);
  // Runs a claimed run (beginRun, claimDueRuns) to its end and stores it. A claim the store no
  // longer holds for this process is not run (stored false, the store's error() says why).
  TrackedRun runClaimed(const SavedQuery& query, qint64 runId);

  // "Stop": the run in progress ends at its next check and is stored as stopped.
  void stop();
  bool isRunning() const { return job_ != nullptr; }

  // The search a saved row asks for. std::nullopt, with `error` saying why, for one this version
  // cannot run as it was saved: an unknown tool, a value out of range, or an option the tool no
  // longer has (running without it would quietly be another search).
  static std::optional<Query> readQuery(const SavedQuery& saved, QString* error = nullptr);
  // How a saved query is written: the query's own JSON, compact.
  static QString queryText(const Query& query);

private:
  RunStatus outcome(const Query& query, const JobSummary& summary, QString* note) const;

  Workbench& bench_;
  HistoryStore& store_;
  Job* job_ = nullptr;
  bool stopAsked_ = false;
  std::function<QString()> lastMessage_;
  std::function<void(int)> storeProgress_;
};

}  // namespace tessaly::tracking
