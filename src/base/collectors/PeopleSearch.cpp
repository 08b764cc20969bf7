/*
 * Builds the people rows and starts their profile run. A phrase search hands SearchPages two
 * callbacks, one to build each page's address and one to turn each result item into a row, and
 * keeps every new numeric id only once. An import turns each line into a user name and adds one
 * row per name, ignoring letter case. Both paths end in UserSearchMoreData, which reads each
 * chosen row's user name back from its hidden row data and queues one profile request per row on
 * the engine. When a search or import does not get that far, it calls endWithoutRun, or returns
 * Refused when SearchPages::start refuses it.
 */
#include "collectors/PeopleSearch.h"

#include "collectors/BoardLinks.h"
#include "collectors/PendingRow.h"
#include "collectors/SearchPages.h"
#include "collectors/UserDetails.h"
#include "collectors/UserLinks.h"
#include "core/HttpFetcher.h"
#include "core/JsonPath.h"
#include "core/ParsedAnswer.h"
#include "core/PeopleRequests.h"
#include "core/PinterestRequests.h"
#include "core/RunState.h"
#include "core/Texts.h"
#include "core/UserPort.h"
#include "engine/RowCleanup.h"
#include "engine/RunEngine.h"
#include "table/CellMarkup.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include <QSet>

namespace tessaly {

namespace {
// The hidden row data keeps the name between its own markers; a name holding one of them could
// not be read back. Pinterest user names never do.
bool fitsRowData(const QString& name) {
  // An empty name is refused too, because it could name no profile to ask for.
  return !name.isEmpty() && !name.contains(QLatin1Char('|')) && !name.contains(QLatin1Char('<')) &&
         !name.contains(QLatin1Char('>'));
}
}  // namespace

PeopleSearch::PeopleSearch(RunState& run, const HttpFetcher& fetcher, RunEngine& engine, UserPort& port,
                           const QString& pinterestRoot)
    : run_(run), fetcher_(fetcher), engine_(engine), port_(port), root_(pinterestRoot) {
  while (root_.endsWith(QLatin1Char('/'))) root_.chop(1);
}

int PeopleSearch::pageBudget(int total) {
  if (total <= 0) return 1;
  // Allows one page per 50 accounts, rounded up, plus one spare. For example, total 120 gives (120
  // + 49) / 50 = 3, plus 1, so 4 pages; a total of 0 or below gives 1.
  return (total + 49) / 50 + 1;
}

int PeopleSearch::addUserRow(ResultsTable& grid, int rowHeight, bool keepUserName) {
  // When the name is not kept, -1 goes in the list. AddPendingRow compares kept columns with
  // indexes from 1 up, so -1 matches none.
  return AddPendingRow(grid, rowHeight,
                       {ColExists(grid, QStringLiteral("Image")),
                        keepUserName ? ColExists(grid, QStringLiteral("Username")) : -1});
}

RunStart PeopleSearch::endSearch(RunStart outcome) {
  // Every search path that ends before the profile run goes through here, so the engine is always
  // told that no run follows.
  engine_.endWithoutRun();
  return outcome;
}

RunStart PeopleSearch::SearchPeopleBtnClickThreads(ResultsTable& UserGrid, const Options& options) {
  // Reset first, so rowsAdded() and pagesFetched() describe this call even when start() refuses
  // it.
  rowsAdded_ = 0;
  pagesFetched_ = 0;
  const QString phrase = options.phrase.trimmed();
  // A refused start returns at once, without endWithoutRun.
  if (!SearchPages::start(phrase, run_, engine_, port_)) return RunStart::Refused;
  // One time stamp serves every page address of this search.
  const qint64 timeStamp = PinterestTimeStamp();

  // Holds the ids of this search only, so an account that shows up on two pages gets one row.
  QSet<QString> seen;
  SearchPages::Request request;
  request.total = options.total;
  request.pages = pageBudget(options.total);
  // Both lambdas capture locals by reference. That holds because pages.run() calls them only
  // before this function returns.
  request.address = [&](const QString& bookmark) { return PeopleSearchUrl(root_, phrase, bookmark, timeStamp); };
  request.take = [&](const ParsedAnswer& item) {
    const QString id = item.memberText(QStringLiteral("id"));
    // The id must be present, made of digits and not seen before. Items that fail return false and
    // add no row.
    if (id.isEmpty() || id == notGivenText || !IsNumberText(id) || seen.contains(id)) return false;
    const QString userName = item.memberText(QStringLiteral("username"));
    // Without a name the profile cannot be asked for; the row would only be removed later.
    if (!fitsRowData(userName)) return false;
    seen.insert(id);
    const int row = addUserRow(UserGrid, options.rowHeight, false);
    // The hidden cell 0 keeps the name and id, and UserSearchMoreData later reads the user name
    // back from it.
    UserGrid.setCell(0, row, UserDetails::SearchRowData(userName, id));
    InsertToGridFNC(UserGrid, markupLink(UserPageAddress(root_, userName), id), QStringLiteral("User ID"), row);
    return true;
  };
  SearchPages pages(run_, fetcher_, port_);
  const SearchPages::End end = pages.run(UserGrid, request);
  rowsAdded_ = pages.rows();
  pagesFetched_ = pages.pagesFetched();
  // A search cut short by an abort, a failure or no results maps its end to a RunStart and starts
  // no profile run.
  if (end != SearchPages::End::Complete) return endSearch(searchOutcome<RunStart>(end));
  port_.status(2, QString());
  // "NOT-EXTRACTED" makes ChooseRunRows pick the rows that still wait for their details.
  return UserSearchMoreData(UserGrid, QStringLiteral("NOT-EXTRACTED"), options.numThreads) ? RunStart::Running
                                                                                          : RunStart::Ended;
}

RunStart PeopleSearch::ImportUsers(ResultsTable& UserGrid, const QStringList& lines,
                                                const Options& options) {
  rowsAdded_ = 0;
  refusedLines_.clear();
  // Clears any earlier stop request so the loop below runs until a new one comes.
  run_.myabort = 0;
  run_.isRunning = true;
  engine_.ControlsState(QStringLiteral("disable"));
  const int total = int(lines.size());
  port_.progress(total, 0);
  QSet<QString> seen;
  UserGrid.beginUpdate();
  for (int i = 0; i < total; ++i) {
    // A stop request is checked once per line. The rows added before it stay in the table.
    if (run_.myabort == 1) break;
    port_.status(2, QStringLiteral("Processing user ") + QString::number(i + 1) + QStringLiteral(" of ") +
                        QString::number(total));
    const QString name = UserFromLine(lines.at(i), root_);
    if (name.isEmpty()) {
      // Only non-blank lines count as refused, kept trimmed as typed. Blank lines are skipped
      // silently.
      if (!lines.at(i).trimmed().isEmpty()) refusedLines_ << lines.at(i).trimmed();
      continue;
    }
    // The key is lower-cased, so two lines naming the same user in different letter case add one
    // row.
    const QString key = name.toLower();
    if (seen.contains(key)) continue;
    seen.insert(key);
    const int row = addUserRow(UserGrid, options.rowHeight, true);
    UserGrid.setCell(0, row, UserDetails::ImportRowData(name));
    InsertToGridFNC(UserGrid, name, QStringLiteral("Username"), row);
    ++rowsAdded_;
    // Progress moves only when a row is added, so lines that were skipped leave the bar where it
    // was.
    port_.progress(total, i + 1);
    // Gives the event loop a turn every 25 added rows while table updates are held. The myabort
    // check at the top of the loop is where a stop then shows.
    if (rowsAdded_ % 25 == 0) port_.processEvents();
  }
  UserGrid.endUpdate();
  // An aborted import starts no profile run, and the refused-lines warning is not shown.
  if (run_.myabort == 1) {
    engine_.endWithoutRun();
    port_.status(2, QStringLiteral("Done"));
    return RunStart::Stopped;
  }
  if (!refusedLines_.isEmpty()) port_.warning(SkippedLinesNote(refusedLines_, QStringLiteral("user")));
  return UserSearchMoreData(UserGrid, QStringLiteral("NOT-EXTRACTED"), options.numThreads) ? RunStart::Running
                                                                                          : RunStart::Ended;
}

bool PeopleSearch::UserSearchMoreData(ResultsTable& aGrid, const QString& dtype, int numThreads,
                                      const QList<QPoint>& highlighted) {
  // With no data in the grid there is nothing to queue, so the engine is told to end.
  if (!engine_.checkGridHasData(aGrid)) {
    engine_.endWithoutRun();
    return false;
  }
  QStringList entries;
  const qint64 timeStamp = PinterestTimeStamp();
  // Each chosen row is queued with the address built from its own user name, so the answer can be
  // matched back to that row.
  for (int row : ChooseRunRows(aGrid, dtype, highlighted)) {
    const QString name = HiddenItem(aGrid.cell(0, row), QStringLiteral("Username")).trimmed();
    entries << RunEngine::queueEntry(UserResourceUrl(root_, name, timeStamp), row);
  }
  // A failed start ends the engine the same way an empty grid does, and the caller gets false.
  if (!engine_.startRun(aGrid, QStringLiteral("USERS"), entries, numThreads)) {
    engine_.endWithoutRun();
    return false;
  }
  return true;
}

}  // namespace tessaly
