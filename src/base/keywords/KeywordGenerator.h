#pragma once
// The keyword generator: every seed's partial queries go to Pinterest's autosuggest service and
// each new suggested phrase becomes a row of KeywordGrid. Answers are asked for ahead on the
// worker pool but read strictly in query order, so the rows, ranks and duplicate decisions are
// those of asking one query after another. Shared by the window and the CLI.
#include "engine/RunStart.h"
#include "core/AppSettings.h"
#include "keywords/KeywordQueries.h"
#include "table/FilterEngine.h"

#include <QString>
#include <QStringList>

namespace tessaly {

class RunEngine;
class ResultsTable;
class UserPort;
struct RunState;

// What one run came to, so a partial run is never taken for a complete one.
struct KeywordRunSummary {
  int queries = 0;   // queries in the list
  int asked = 0;     // queries whose answer was read
  int failed = 0;    // of those, answers that did not come (refused, time-out, 5xx...)
  int added = 0;     // rows added
  bool stopped = false;
  bool notFound = false;  // a 404 ended the run

  // E.g. "Asked 37 of 37 queries; added 212 keywords." or "Stopped: asked 5 of 37 queries; ...".
  QString text() const;
};

class KeywordGenerator {
public:
  struct Options {
    QString seedText;
    SearchRange range = SearchRange::After;
    int numThreads = 1;  // answers asked for ahead; 1 asks one query after another
  };

  // All must outlive the generator. `suffixes` is SearchExt; `rebuild` rebuilds a table from the
  // catalogue (used when the filters are cleared).
  KeywordGenerator(RunState& run, const Hosts& hosts, RunEngine& engine, UserPort& port,
                   const QStringList& suffixes, RebuildGrid rebuild);

  // KeywordsSearchBtnClick: the whole run, on the calling (main) thread.
  RunStart KeywordsSearchBtnClick(ResultsTable& KeywordGrid, const Options& options);
  // KeywordsClearBtnClick: asks "Clear all data?"; on yes clears the filters and rebuilds the
  // table. False when the user said no.
  bool KeywordsClearBtnClick(ResultsTable& KeywordGrid);
  // The search-volume button's first step: false with the warning "There are no keywords in the
  // grid" when cell (1, 1) is empty.
  bool checkHasKeywords(const ResultsTable& grid);

  // Adds the accepted suggestions of one answer for `query`; returns how many rows were added.
  // Ranks restart at 1 for every answer; skipped suggestions use up no rank.
  static int addSuggestions(ResultsTable& grid, const QString& query, const QStringList& candidates);
  // The status line while query i (0-based) of n is asked.
  static QString statusText(const QString& query, int i, int n);

  const KeywordRunSummary& lastSummary() const { return summary_; }
  // Requests actually sent by the last run (more than the answers read after a stop or a 404).
  int requestsSent() const { return sent_; }

private:
  RunStart finish(RunStart outcome);

  RunState& run_;
  const Hosts& hosts_;
  RunEngine& engine_;
  UserPort& port_;
  const QStringList& suffixes_;
  RebuildGrid rebuild_;
  KeywordRunSummary summary_;
  int sent_ = 0;
};

}  // namespace tessaly
