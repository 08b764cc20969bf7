#pragma once
// The people collectors: the people search by phrase (paged by cursor on the main thread) and the
// import of user links and names; both add one row per new account with its placeholders and then
// start the profile run (UserSearchMoreData). Shared by the window and the CLI.
#include "engine/RunStart.h"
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

class PeopleSearch {
public:
  struct Options {
    QString phrase;
    int total = 50;       // accounts to collect at most
    int rowHeight = 25;   // the picture-size slider
    int numThreads = 5;   // workers of the profile run
  };

  // All must outlive the object. `pinterestRoot` is the site root of requests and links.
  PeopleSearch(RunState& run, const HttpFetcher& fetcher, RunEngine& engine, UserPort& port,
               const QString& pinterestRoot);

  // SearchPeopleBtnClickThreads: the whole search, then the profile run.
  RunStart SearchPeopleBtnClickThreads(ResultsTable& UserGrid, const Options& options);
  // The import run after the dialog's "Go": one row per new user name of `lines` (case ignored),
  // then the profile run. `options.phrase` is not used.
  RunStart ImportUsers(ResultsTable& UserGrid, const QStringList& lines, const Options& options);
  // The profile run starter: queues the request of every row `dtype` chooses (its name read from
  // the hidden row data) and starts the run. False when no run started.
  bool UserSearchMoreData(ResultsTable& aGrid, const QString& dtype, int numThreads,
                          const QList<QPoint>& highlighted = {});

  // Pages a search of `total` accounts may fetch: ceiling(total / 50) + 1.
  static int pageBudget(int total);
  // A new people row: row 1 when it is the table's only row and empty, else a new last row; every
  // column from 1 but "Image" (and "Username" when `keepUserName`) holds "not-extracted".
  static int addUserRow(ResultsTable& grid, int rowHeight, bool keepUserName);

  int rowsAdded() const { return rowsAdded_; }
  // The non-blank lines of the last import that named no user (a pin page, a bare host), as typed.
  const QStringList& refusedLines() const { return refusedLines_; }
  int pagesFetched() const { return pagesFetched_; }

private:
  RunStart endSearch(RunStart outcome);

  RunState& run_;
  const HttpFetcher& fetcher_;
  RunEngine& engine_;
  UserPort& port_;
  QString root_;
  int rowsAdded_ = 0;
  int pagesFetched_ = 0;
  QStringList refusedLines_;
};

}  // namespace tessaly
