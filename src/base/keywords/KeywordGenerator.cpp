/*
 * Runs the seed keyword search. Seeds become queries, and a request is built for each query and
 * handed to OrderedFetches together with options.numThreads. Answers are then taken back one by
 * one in query order, so rows are added in query order too. KeywordsSearchBtnClick drives the
 * loop, addSuggestions writes each accepted suggestion as a row, and finish closes the run through
 * the engine. KeywordRunSummary keeps the counts that its text() reports. The run shares
 * run_.myabort with whatever raises a stop, and summary_ and sent_ are reset at the start of each
 * search.
 */
#include "keywords/KeywordGenerator.h"

#include "core/HttpFetcher.h"
#include "core/RunState.h"
#include "core/TextHelpers.h"
#include "core/UserAgents.h"
#include "core/UserPort.h"
#include "engine/RunEngine.h"
#include "keywords/OrderedFetches.h"
#include "keywords/TypeaheadAnswer.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

namespace tessaly {

namespace {
// Autosuggest answers are a few kilobytes; anything near this is not one.
constexpr qint64 kTypeaheadCap = 8LL * 1024 * 1024;
}  // namespace

QString KeywordRunSummary::text() const {
  const QString noun = queries == 1 ? QStringLiteral("query") : QStringLiteral("queries");
  // For example, asked 3, queries 5, added 1 and no failures give "Asked 3 of 5 queries; added 1
  // keyword.".
  QString out = (stopped ? QStringLiteral("Stopped: asked %1 of %2 %3") : QStringLiteral("Asked %1 of %2 %3"))
                    .arg(asked)
                    .arg(queries)
                    .arg(noun);
  out += QStringLiteral("; added %1 %2").arg(added).arg(added == 1 ? QStringLiteral("keyword") : QStringLiteral("keywords"));
  if (failed > 0)
    out += QStringLiteral("; %1 %2 without an answer").arg(failed).arg(failed == 1 ? QStringLiteral("query")
                                                                                    : QStringLiteral("queries"));
  if (notFound) out += QStringLiteral("; the service answered \"not found\"");
  return out + QLatin1Char('.');
}

KeywordGenerator::KeywordGenerator(RunState& run, const Hosts& hosts, RunEngine& engine, UserPort& port,
                                   const QStringList& suffixes, RebuildGrid rebuild)
    : run_(run), hosts_(hosts), engine_(engine), port_(port), suffixes_(suffixes), rebuild_(std::move(rebuild)) {}

QString KeywordGenerator::statusText(const QString& query, int i, int n) {
  // For example, query "rose" with i 0 and n 3 gives "Seed: "rose" ( 1 of 3 )", because i is
  // 0-based.
  return QStringLiteral("Seed: \"") + query + QStringLiteral("\" ( ") + QString::number(i + 1) +
         QStringLiteral(" of ") + QString::number(n) + QStringLiteral(" )");
}

int KeywordGenerator::addSuggestions(ResultsTable& grid, const QString& query, const QStringList& candidates) {
  const int keywordCol = GetColIndex(grid, QStringLiteral("Keyword"));
  // Rank counts only suggestions that become rows, so skipped ones leave no gaps. It restarts at 1
  // for each query and is returned as the number added.
  int rank = 0;
  grid.beginUpdate();
  for (const QString& suggestion : candidates) {
    if (!AcceptableSuggestion(suggestion)) continue;
    // Without a Keyword column the duplicate check is skipped, and every acceptable suggestion is
    // added.
    if (keywordCol >= 0 && !CheckNoDuplicateIndex(grid, suggestion, keywordCol)) continue;
    ++rank;
    // A first data row whose column 2 is still empty is filled in place instead of being left
    // blank above a new row.
    const bool appendRow = grid.rowCount() > 1 && !grid.cell(2, 1).isEmpty();
    const int row = appendRow ? grid.addRow() : 1;
    if (row >= grid.rowCount()) grid.setRowCount(row + 1);
    grid.addCheckBox(row, false);
    InsertToGridFNC(grid, QString::number(rank), QStringLiteral("Rank"), row);
    InsertToGridFNC(grid, query, QStringLiteral("Seed"), row);
    InsertToGridFNC(grid, suggestion, QStringLiteral("Keyword"), row);
    InsertToGridFNC(grid, GetWordCountStr(suggestion), QStringLiteral("Word Count"), row);
    InsertToGridFNC(grid, QString::number(suggestion.size()), QStringLiteral("Character Count"), row);
  }
  // The loop never returns early, so every beginUpdate above is matched here.
  grid.endUpdate();
  return rank;
}

RunStart KeywordGenerator::finish(RunStart outcome) {
  // Both flags come from the outcome alone, so an ended run clears them both.
  summary_.stopped = outcome == RunStart::Stopped;
  summary_.notFound = outcome == RunStart::NotFound;
  engine_.endWithoutRun();
  port_.status(2, QStringLiteral("Done"));
  return outcome;
}

RunStart KeywordGenerator::KeywordsSearchBtnClick(ResultsTable& KeywordGrid, const Options& options) {
  // Reset before the empty-seed check, so a refused start still leaves a zeroed summary and sent
  // count.
  summary_ = {};
  sent_ = 0;
  const QString text = TrimBlanks(options.seedText);
  if (text.isEmpty()) {
    ShowInfoMessage(port_, QStringLiteral("You must enter at least one seed keyword"));
    return RunStart::Refused;
  }
  if (KeywordGrid.hasActiveFilter()) ClearFilters(KeywordGrid, rebuild_);

  const QStringList queries = BuildKeywordQueries(SplitSeeds(text), options.range, suffixes_);
  summary_.queries = int(queries.size());
  // One timestamp is taken for the whole run and shared by every query's URL.
  const qint64 stamp = KeywordTimeStamp();

  // Cleared before anything starts, so a stop from an earlier run does not end this one.
  run_.myabort = 0;
  engine_.ControlsState(QStringLiteral("disable"));
  port_.progress(int(queries.size()), 0);
  run_.isRunning = true;
  port_.processEvents();

  const QString root = hosts_.pinterest;
  OrderedFetches fetches(
      engine_.fetcher(),
      [&](int i) {
        const QString url = TypeaheadUrl(root, queries.at(i), stamp);
        HttpRequest request = HttpRequest::get(url);
        request.headers = HttpFetcher::scraperHeaders(url, root, UserAgents::random());
        request.compressed = true;
        request.maxRedirects = HttpFetcher::maxRedirects;
        request.maxBodyBytes = kTypeaheadCap;
        return request;
      },
      int(queries.size()), options.numThreads);

  RunStart outcome = RunStart::Ended;
  for (int i = 0; i < queries.size(); ++i) {
    // A stop is checked before each take, so answers already taken are kept and the remaining
    // queries are not counted as asked.
    if (run_.myabort == 1) {
      outcome = RunStart::Stopped;
      break;
    }
    port_.status(2, statusText(queries.at(i), i, int(queries.size())));
    const HttpResult answer = fetches.take(i);
    // started() can run ahead of asked, because requests may have been started for later queries.
    sent_ = fetches.started();
    ++summary_.asked;
    if (answer.error == FetchError::Http && answer.status == 404) {
      // As the blocking fetcher does: a 404 raises the stop flag, and the run ends here.
      run_.myabort = 1;
      // The query that got the 404 counts as done in the progress, since asked already includes
      // it.
      port_.progress(int(queries.size()), i + 1);
      outcome = RunStart::NotFound;
      break;
    }
    // Any failure other than a 404 only raises the failed count, and the run moves on to the next
    // query.
    if (answer.ok()) {
      summary_.added += addSuggestions(KeywordGrid, queries.at(i),
                                       ParseTypeaheadAnswer(HttpFetcher::decodeBody(answer.body, answer.contentType)));
    } else {
      ++summary_.failed;
    }
    port_.progress(int(queries.size()), i + 1);
    port_.processEvents();
  }
  // Read once more after the loop, because a stop or a 404 leaves the last count from inside the
  // loop behind.
  sent_ = fetches.started();
  return finish(outcome);
}

bool KeywordGenerator::KeywordsClearBtnClick(ResultsTable& KeywordGrid) {
  // When the user declines, nothing changes and false tells the caller so.
  if (!ConfirmMessage(port_, QStringLiteral("Clear all data?"))) return false;
  ClearFilters(KeywordGrid, rebuild_);
  if (rebuild_) rebuild_(KeywordGrid);
  return true;
}

bool KeywordGenerator::checkHasKeywords(const ResultsTable& grid) {
  // Needs at least one data row, more than one column, and a non-empty cell at column 1 of row 1.
  if (grid.rowCount() > 1 && grid.colCount() > 1 && !grid.cell(1, 1).isEmpty()) return true;
  ShowWarningMessage(port_, QStringLiteral("There are no keywords in the grid"));
  return false;
}

}  // namespace tessaly
