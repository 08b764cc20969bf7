#pragma once
// The category search: reads the feed of each ticked pin category page by page, adds one pin row
// per new pin (a pin in two categories is listed once) and starts the pin detail run.
#include "engine/RunStart.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly {

class HttpFetcher;
class PinSearch;
class ResultsTable;
class RunEngine;
class UserPort;
struct RunState;

// The category tree's counts, over its nodes' check states in tree order.
int GetNodeCount(const QList<bool>& checkStates);
int GetNumChecked(const QList<bool>& checkStates);

class CategorySearch {
public:
  static constexpr int pageSize = 50;

  struct Options {
    QStringList categories;  // the ticked categories in tree order: display names or keys
    int total = 50;          // pins per category ("Pins per Category:")
    int rowHeight = 25;      // the picture-size slider
    int numThreads = 5;      // workers of the detail run
  };

  // All must outlive the search. Rows are made and the detail run started by `pins`.
  CategorySearch(RunState& run, const HttpFetcher& fetcher, RunEngine& engine, UserPort& port,
                 PinSearch& pins, const QString& pinterestRoot);

  // CategorySearchBtnClickThreads: the search over every given category, then the detail run.
  // A category page that answers 404 ends the search quietly, as "Stop" does: Stopped.
  RunStart CategorySearchBtnClickThreads(ResultsTable& PinGrid, const Options& options);

  // The category key of a key ("home_decor") or a display name ("Home Decor"), case ignored;
  // empty when the list has neither.
  static QString CategoryKeyFor(const QString& keyOrName);
  // Pages one category may fetch: ceiling(target / 50) + 1.
  static int pageBudget(int target);

  int rowsAdded() const { return rowsAdded_; }

private:
  RunStart endSearch(RunStart outcome);

  RunState& run_;
  const HttpFetcher& fetcher_;
  RunEngine& engine_;
  UserPort& port_;
  PinSearch& pins_;
  QString root_;
  int rowsAdded_ = 0;
};

}  // namespace tessaly
