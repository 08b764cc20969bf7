#pragma once
// The board collectors of the Boards tab: the board search by phrase (paged by bookmark on the
// main thread) and the board-link list import, both adding one row per new board and then starting
// the detail run (BoardSearchMoreData). Shared by the window and the CLI.
#include "engine/RunStart.h"
#include "collectors/BoardLinks.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace tessaly {

class HttpFetcher;
class ResultsTable;
class RunEngine;
class UserPort;
struct RunState;

BoardLinkParts SplitBoardLink(const QString& link);

// The lines of a link file the import dialog's "Open" adds to `memoLines`: those that pass
// CheckBoardLink and that no memo line (nor an earlier line of the file) already equals, both
// trimmed, case ignored. Trimmed, in file order.
QStringList NewBoardLinks(const QStringList& fileLines, const QStringList& memoLines);

class BoardSearch {
public:
  struct Options {
    QString phrase;
    int total = 50;       // boards to collect at most
    int rowHeight = 25;   // the picture-size slider
    int numThreads = 5;   // workers of the detail run
  };

  // All must outlive the object. `pinterestRoot` is the site root of requests and links.
  BoardSearch(RunState& run, const HttpFetcher& fetcher, RunEngine& engine, UserPort& port,
              const QString& pinterestRoot);

  // BoardsSearchBtnClickThreads: the search, then the detail run of its rows.
  RunStart BoardsSearchBtnClickThreads(ResultsTable& BoardGrid, const Options& options);
  // The import run (BoardsImportBtnClick after "Go"): one row per new board of `memoLines`, then
  // the detail run. Blank lines, repeats of a board and lines naming no board add no row; the
  // last are named in a warning before the run starts.
  RunStart ImportBoardLinks(ResultsTable& BoardGrid, const QStringList& memoLines, int rowHeight, int numThreads);
  // BoardSearchMoreData: queues the detail request of every row `dtype` chooses and starts the run.
  bool BoardSearchMoreData(ResultsTable& aGrid, const QString& dtype, int numThreads,
                           const QList<QPoint>& highlighted = {});

  // Pages a search of `total` boards may fetch: ceiling(total / 50) + 1.
  static int pageBudget(int total);
  // A new board row with its placeholders, check box, hidden data and "Board ID" link (when
  // `boardId` is given). Row 1 when it is the table's only row and empty. Returns the row.
  static int addBoardRow(ResultsTable& grid, const QString& pinterestRoot, const QString& hidden,
                         const QString& boardId, const QString& boardUrl, int rowHeight);

  int rowsAdded() const { return rowsAdded_; }
  int pagesFetched() const { return pagesFetched_; }
  // Lines of the last import that were blank, not board links, or repeats.
  int linesSkipped() const { return linesSkipped_; }
  // The non-blank lines of the last import that named no board, as typed.
  const QStringList& refusedLines() const { return refusedLines_; }

  // The owner, slug and path of an import line: any line naming a board on a Pinterest site or
  // under the configured site root (BoardFromLine); empty parts otherwise.
  BoardLinkParts importParts(const QString& link) const;

private:
  RunStart endSearch(RunStart outcome);

  RunState& run_;
  const HttpFetcher& fetcher_;
  RunEngine& engine_;
  UserPort& port_;
  QString root_;
  int rowsAdded_ = 0;
  int pagesFetched_ = 0;
  int linesSkipped_ = 0;
  QStringList refusedLines_;
};

}  // namespace tessaly
