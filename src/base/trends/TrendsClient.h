#pragma once
// The Trends tab without its window: the four ways of filling TrendGrid from the trends site
// (Generate, Latest Trends, Import keywords, Import related), one page after another through a
// TrendsPageLoader, and the trend row they all write. Shared by the window and tessaly-cli.
#include "engine/RunStart.h"
#include "table/FilterEngine.h"
#include "trends/TrendSeries.h"

#include <QString>
#include <QStringList>

namespace tessaly {

class RunEngine;
class ResultsTable;
class TrendsPageLoader;
class UserPort;
struct Hosts;
struct RunState;

// What one run came to, so a partial run is never taken for a complete one.
struct TrendsRunSummary {
  int requests = 0;      // pages asked for
  int failed = 0;        // of those, pages that did not come
  int added = 0;         // rows added
  int withoutHistory = 0;  // Latest Trends terms the site gave no weekly counts for (not added)
  bool stopped = false;
  QString lastFailure;   // why the last page did not come
  QString endedBy;       // set when a page ended the whole run (no sign-in): the state to show

  // E.g. "Read 37 of 37 pages; added 212 trends." or "Stopped: read 5 of 5 pages; ...".
  QString text() const;
};

class TrendsClient {
public:
  static const QString noDataWarning;

  // All must outlive the client. `loader` is the default page loader; `suffixes` is SearchExt;
  // `rebuild` rebuilds a table from the catalogue (Clear).
  TrendsClient(TrendsPageLoader& loader, const Hosts& hosts, RunState& run, RunEngine& engine, UserPort& port,
               const QStringList& suffixes, RebuildGrid rebuild);

  // Another loader for the pages (the window's signed-in browser); nullptr goes back to the
  // default one.
  void setPageLoader(TrendsPageLoader* loader) { loader_ = loader ? loader : &defaultLoader_; }
  TrendsPageLoader& pageLoader() const { return *loader_; }

  // Generate: the seed and each of the 37 suffixes after it, "/prefix_match/" each.
  RunStart TrendsBtnClick(ResultsTable& TrendGrid, const QString& seedText, int countryIndex);
  // Latest Trends: the end date, the top 50 terms, their year of weekly counts.
  RunStart TrendsLatestBtnClick2(ResultsTable& TrendGrid, int countryIndex);
  // The Import modes over the import window's lines. The caller empties the memo when the
  // outcome is Finished (an aborted run leaves it as it was).
  RunStart GetTrendsDataKeywords(ResultsTable& TrendGrid, const QStringList& lines, int countryIndex);
  RunStart GetTrendsDataRelated(ResultsTable& TrendGrid, const QStringList& lines, int countryIndex);
  // Asks "Clear all data?"; on yes clears the filters and rebuilds the table.
  bool TrendsClearBtnClick(ResultsTable& TrendGrid);

  // The trend row of one term, with its thumbnail in the table's picture store. Nothing is
  // added (false) when the term is empty or the "Keyword" column already holds it exactly.
  static bool addTrendRow(ResultsTable& grid, const QString& term, const TrendSeries& series, const QString& seed,
                          const QString& country);
  // The 37 queries of a seed (seed, a blank, each suffix), trimmed: the first is the bare seed.
  static QStringList generateQueries(const QString& seed, const QStringList& suffixes);

  const TrendsRunSummary& lastSummary() const { return summary_; }
  bool isRunning() const { return running_; }

private:
  // One page through the loader; a page that did not come counts as failed and reads as empty.
  QString load(const QString& url);
  bool begin(int progressMaximum);
  RunStart finish(ResultsTable& grid, RunStart outcome);
  bool aborted() const;
  RunStart importRun(ResultsTable& grid, const QStringList& lines, int countryIndex, bool related);

  TrendsPageLoader& defaultLoader_;
  TrendsPageLoader* loader_;
  const Hosts& hosts_;
  RunState& run_;
  RunEngine& engine_;
  UserPort& port_;
  const QStringList& suffixes_;
  RebuildGrid rebuild_;
  TrendsRunSummary summary_;
  bool running_ = false;
  bool ended_ = false;  // a page ended the run: no further page or row
};

}  // namespace tessaly
