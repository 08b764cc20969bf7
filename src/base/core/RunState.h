#pragma once
// The state of the one collection run the program may have going at a time. Owned by the
// application and touched from the main thread only; workers get copies of what they need.
#include <QString>
#include <QStringList>
#include <atomic>

namespace tessaly {

class ResultsTable;

struct RunState {
  QStringList curls;             // queue entries: detail URL + "|" + row
  int numThreads = 5;            // workers allowed out at once (1..15)
  int numActiveThreads = 0;      // workers out now
  int numThreadsProcessed = 0;   // answers handled in this run
  int totalStartCurls = 0;       // queue length when the run started
  ResultsTable* WorkingGrid = nullptr;
  // Raised by "Stop" and by a 404 from the blocking fetcher; read by loops on the main thread
  // and by the pause helper. Atomic because the fetcher's worker raises it.
  std::atomic<int> myabort{0};
  bool isRunning = false;
};

}  // namespace tessaly
