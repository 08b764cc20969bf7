#pragma once
// One working session of the tools: the settings, the seven tables and their catalogue, the run
// state, the fetcher, the run engine and every tool assembled on them. The window, tessaly-cli and
// the tests each make one, so a tool is wired in exactly one place: a member here.
#include "core/AppSettings.h"
#include "core/HttpFetcher.h"
#include "core/RunState.h"
#include "engine/RunEngine.h"
#include "table/GridCatalogue.h"
#include "table/TableSet.h"
#include "tools/KeywordTools.h"
#include "tools/BoardTools.h"
#include "tools/PeopleTools.h"
#include "tools/AnnotationTools.h"
#include "tools/KeTools.h"
#include "tools/PinTools.h"
#include "tools/ToolState.h"
#include "tools/TrendTools.h"

#include <array>
#include <memory>

namespace tessaly {

class UserPort;

struct WorkbenchOptions {
  HostOverrides overrides;
  int threads = 0;  // requests at once of every pooled run; 0: the "NumThreads" setting
  int tickIntervalMs = RunEngine::tickIntervalMs;
  // Seconds every run of this workbench may take in all, counted from its making; 0: no limit.
  int maxTimeSeconds = 0;
};

class Workbench {
public:
  // `port` must outlive the workbench.
  explicit Workbench(UserPort& port, const WorkbenchOptions& options = {});
  ~Workbench();
  Workbench(const Workbench&) = delete;
  Workbench& operator=(const Workbench&) = delete;

  AppSettings& settings() { return settings_; }
  const AppSettings& settings() const { return settings_; }
  RunState& run() { return run_; }
  UserPort& port() { return port_; }
  const HttpFetcher& fetcher() const { return fetcher_; }
  RunEngine& engine() { return engine_; }
  TableSet& tables() { return tables_; }
  GridCatalogue& catalogue() { return catalogue_; }
  ToolState& state() { return state_; }

  // Workers of a detail run: the option when given, else the "NumThreads" setting.
  int numThreads() const;
  // Builds the table from the catalogue merged with the saved widths, empty.
  ResultsTable& freshTable(TableId id);
  // A table of that kind apart from the tables the window shows, built the same way: a job run
  // for tracking fills it without touching the user's grid.
  std::unique_ptr<ResultsTable> scratchTable(TableId id);
  // Row height of new rows with pictures (the picture-size slider of the table's bar); 25 until set.
  int pictureSize(TableId id) const { return pictureSizes_[size_t(id)]; }
  void setPictureSize(TableId id, int pixels) { pictureSizes_[size_t(id)] = pixels; }

  PinTools& pins() { return pins_; }
  KeywordTools& keywords() { return keywords_; }
  BoardTools& boards() { return boards_; }
  PeopleTools& people() { return people_; }
  AnnotationTools& annotations() { return annotations_; }
  KeTools& ke() { return ke_; }
  TrendTools& trends() { return trends_; }

private:
  UserPort& port_;
  int threads_;
  std::array<int, kTableCount> pictureSizes_;
  AppSettings settings_;
  RunState run_;
  TableSet tables_;
  GridCatalogue catalogue_;
  ToolState state_;
  HttpFetcher fetcher_;
  RunEngine engine_;
  // The tools, after everything they are built on.
  PinTools pins_;
  KeywordTools keywords_;
  BoardTools boards_;
  PeopleTools people_;
  AnnotationTools annotations_;
  KeTools ke_;
  TrendTools trends_;
};

}  // namespace tessaly
