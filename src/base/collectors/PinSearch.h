#pragma once
// The pin search by phrase: pages through Pinterest's search on the main thread, adds one row per
// new pin with its placeholders, then starts the detail run (PinSearchMoreData), which the
// category search and the pasted-link analysis start the same way. Shared by the window and the CLI.
#include "engine/RunStart.h"
#include <QList>
#include <QPoint>
#include <QString>

namespace tessaly {

class HttpFetcher;
class ResultsTable;
class RunEngine;
class UserPort;
struct RunState;

class PinSearch {
public:
  struct Options {
    QString phrase;
    QString scope = QStringLiteral("pins");  // "pins" or "videos"
    int total = 50;                          // pins to collect at most
    int rowHeight = 25;                      // the picture-size slider
    int numThreads = 5;                      // workers of the detail run
  };

  // All must outlive the search. `pinterestRoot` is the site root of requests and links.
  PinSearch(RunState& run, const HttpFetcher& fetcher, RunEngine& engine, UserPort& port,
            const QString& pinterestRoot);

  // SearchBtnClickThreads: the whole search, then the detail run.
  RunStart SearchBtnClickThreads(ResultsTable& PinGrid, const Options& options);
  // The pin run starter: queues the detail request of every row `dtype` chooses (its id read
  // from "Pin ID") and starts the run. False when no run started.
  bool PinSearchMoreData(ResultsTable& aGrid, const QString& dtype, int numThreads,
                         const QList<QPoint>& highlighted = {});

  // Pages a search of `total` pins may fetch: ceiling(total / pageSize) + 1.
  static int pageBudget(int total, int pageSize = 100);
  // A new pin row: row 1 when it is the table's only row and empty, else a new last row; every
  // column but "Image" holds "not-extracted", "Pin ID" the link to the pin. Returns the row.
  static int addPinRow(ResultsTable& grid, const QString& pinterestRoot, const QString& id, int rowHeight);
  // The id in a "Pin ID" cell: the text between the first ">" and the next "<".
  static QString pinIdFromCell(const QString& cell);

  // How many rows the last search added.
  int rowsAdded() const { return rowsAdded_; }
  // The fetcher the pin tools that start their runs here share.
  const HttpFetcher& fetcher() const { return fetcher_; }

private:
  RunStart endSearch(RunStart outcome);

  RunState& run_;
  const HttpFetcher& fetcher_;
  RunEngine& engine_;
  UserPort& port_;
  QString root_;
  int rowsAdded_ = 0;
};

}  // namespace tessaly
