/*
 * Builds a workbench's members in declaration order, each from those before it, and hands out
 * result tables built from the catalogue: the shown ones in place, or owned scratch copies.
 */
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
      trends_(*this) {
  // The array of ints is not initialised on its own, so every table gets the 25-pixel default
  // here.
  pictureSizes_.fill(25);
  if (options.maxTimeSeconds > 0) fetcher_.bounds().setDeadline(options.maxTimeSeconds);
}

// The engine waits for workers still out before the tables they write into go.
Workbench::~Workbench() = default;

// A thread option of 0 or below, such as the default, defers to the setting.
int Workbench::numThreads() const { return threads_ > 0 ? threads_ : settings_.GetNumThreads(); }

ResultsTable& Workbench::freshTable(TableId id) {
  catalogue_.SetGrid(tables_, tableInfo(id).gridName, settings_);
  return tables_.table(id);
}

std::unique_ptr<ResultsTable> Workbench::scratchTable(TableId id) {
  const TableInfo& info = tableInfo(id);
  auto table = std::make_unique<ResultsTable>(info.gridName);
  if (!info.hasPictures) table->setHasPictureStore(false);
  catalogue_.SetGrid(*table, settings_);
  return table;
}

}  // namespace tessaly
