#include "tools/Workbench.h"

#include "table/ResultsTable.h"

namespace tessaly {

Workbench::Workbench(UserPort& port, const WorkbenchOptions& options)
    : port_(port),
      threads_(options.threads),
      settings_(options.overrides),
      fetcher_(settings_.hosts(), run_),
      engine_(run_, fetcher_, port, nullptr, options.tickIntervalMs),
      pins_(*this),
      keywords_(*this),
      boards_(*this),
      people_(*this),
      annotations_(*this),
      ke_(*this),
      trends_(*this) {}

// The engine waits for workers still out before the tables they write into go.
Workbench::~Workbench() = default;

int Workbench::numThreads() const { return threads_ > 0 ? threads_ : settings_.GetNumThreads(); }

ResultsTable& Workbench::freshTable(const QString& gridName) {
  catalogue_.SetGrid(tables_, gridName, settings_);
  return *tables_.GetGridObjectByName(gridName);
}

}  // namespace tessaly
