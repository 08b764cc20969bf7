/*
 * Fills the Boards grid in two ways, a paged phrase search and an import of typed board links, and
 * then queues one detail request per chosen row. Both paths write a row's hidden data into column
 * 0 as "<Z>key:value|...|</Z>" pairs. BoardSearchMoreData later reads Slug and OwnerUsername back
 * from that data, so a row lacking either gets no detail request. Each entry point resets its
 * counters and ends either by starting the detail run or through endSearch, which tells the engine
 * that no run follows.
 */
#include "collectors/BoardSearch.h"

#include "collectors/BoardDetails.h"
#include "collectors/BoardLinks.h"
#include "collectors/BoardRequests.h"
#include "collectors/PendingRow.h"
#include "collectors/SearchPages.h"
#include "core/HttpFetcher.h"
#include "core/JsonPath.h"
#include "core/ParsedAnswer.h"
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
// Boards assumed per search page when pageBudget turns a wanted total into a page count.
constexpr int kBoardsPerPage = 50;
}

QStringList NewBoardLinks(const QStringList& fileLines, const QStringList& memoLines) {
  QSet<QString> have;
  // Memo lines are keyed trimmed and lower-cased, so two links differing only in case count as
  // one.
  for (const QString& m : memoLines) have.insert(m.trimmed().toLower());
  QStringList added;
  for (const QString& line : fileLines) {
    const QString t = line.trimmed();
    if (t.isEmpty() || !CheckBoardLink(t) || have.contains(t.toLower())) continue;
    // Accepted file lines join the set too, so a repeat inside the file itself is dropped and its
    // first spelling kept.
    have.insert(t.toLower());
    added << t;
  }
  return added;
}

BoardSearch::BoardSearch(RunState& run, const HttpFetcher& fetcher, RunEngine& engine, UserPort& port,
                         const QString& pinterestRoot)
    : run_(run), fetcher_(fetcher), engine_(engine), port_(port), root_(pinterestRoot) {
  while (root_.endsWith(QLatin1Char('/'))) root_.chop(1);
}

int BoardSearch::pageBudget(int total) {
  // Example: a total of 120 gives (120 + 49) / 50 + 1 = 3 + 1 = 4 pages, one beyond the ceiling.
  // Zero or negative totals still allow one page.
  if (total <= 0) return 1;
  return (total + kBoardsPerPage - 1) / kBoardsPerPage + 1;
}

int BoardSearch::addBoardRow(ResultsTable& grid, const QString& pinterestRoot, const QString& hidden,
                             const QString& boardId, const QString& boardUrl, int rowHeight) {
  grid.beginUpdate();
  const int row = AddPendingRow(grid, rowHeight, {ColExists(grid, QStringLiteral("Image"))});
  grid.setCell(0, row, hidden);
  // Search rows pass an id and get a "Board ID" link to the root plus the board url; import rows
  // pass none and get no link here.
  if (!boardId.isEmpty())
    InsertToGridFNC(grid, markupLink(SiteRoot(pinterestRoot) + boardUrl, boardId), QStringLiteral("Board ID"), row);
  grid.endUpdate();
  return row;
}

BoardLinkParts BoardSearch::importParts(const QString& link) const { return BoardFromLine(link, root_); }

RunStart BoardSearch::endSearch(RunStart outcome) {
  engine_.endWithoutRun();
  return outcome;
}

RunStart BoardSearch::BoardsSearchBtnClickThreads(ResultsTable& BoardGrid, const Options& options) {
  rowsAdded_ = 0;
  pagesFetched_ = 0;
  const QString phrase = options.phrase.trimmed();
  if (!SearchPages::start(phrase, run_, engine_, port_)) return RunStart::Refused;
  const qint64 timeStamp = PinterestTimeStamp();

  // take checks repeats only against this set, which starts empty for each search.
  QSet<QString> seen;
  SearchPages::Request request;
  request.total = options.total;
  request.pages = pageBudget(options.total);
  // The lambdas capture phrase, timeStamp and seen by reference; these stay alive because
  // pages.run finishes before this function returns.
  request.address = [&](const QString& bookmark) { return BoardSearchUrl(root_, phrase, bookmark, timeStamp); };
  request.take = [&](const ParsedAnswer& item) {
    if (!item.hasMember(QStringLiteral("id"))) return false;
    const QString id = item.memberText(QStringLiteral("id"));
    // Items without an id, or whose id is "not-given", not all digits or already seen, return
    // false without adding a row.
    if (id.isEmpty() || id == notGivenText || !IsNumberText(id) || seen.contains(id)) return false;
    seen.insert(id);
    const QString url = item.memberText(QStringLiteral("url"));
    const ParsedAnswer owner = item.node(QStringLiteral("owner"));
    const QString followers = owner.memberText(QStringLiteral("follower_count"));
    const QString username = owner.memberText(QStringLiteral("username"));
    // For a board url such as "/anna/recipes/", section 0 is the empty text before the first
    // slash, so section 2 is "recipes".
    const QString slug = url.section(QLatin1Char('/'), 2, 2);
    // Slug and OwnerUsername are what BoardSearchMoreData reads back; the id, follower count and
    // url are stored alongside them.
    const QString hidden = QStringLiteral("<Z>BoardId:") + id + QStringLiteral("|Slug:") + slug +
                           QStringLiteral("|OwnerUsername:") + username + QStringLiteral("|OwnerFollowers:") +
                           followers + QStringLiteral("|BoardUrl:") + url + QStringLiteral("|</Z>");
    addBoardRow(BoardGrid, root_, hidden, id, url, options.rowHeight);
    return true;
  };
  SearchPages pages(run_, fetcher_, port_);
  const SearchPages::End end = pages.run(BoardGrid, request);
  rowsAdded_ = pages.rows();
  pagesFetched_ = pages.pagesFetched();
  // Any end but Complete is mapped to a RunStart and closed with endSearch; only a complete search
  // goes on to the detail run.
  if (end != SearchPages::End::Complete) return endSearch(searchOutcome<RunStart>(end));
  return BoardSearchMoreData(BoardGrid, QStringLiteral("NOT-EXTRACTED"), options.numThreads) ? RunStart::Running
                                                                                             : RunStart::Ended;
}

RunStart BoardSearch::ImportBoardLinks(ResultsTable& BoardGrid, const QStringList& memoLines,
                                                   int rowHeight, int numThreads) {
  rowsAdded_ = 0;
  linesSkipped_ = 0;
  refusedLines_.clear();
  // The import sets the run state itself, so myabort is cleared first; a stop left over from an
  // earlier run would otherwise end the loop at once.
  run_.myabort = 0;
  run_.isRunning = true;
  engine_.ControlsState(QStringLiteral("disable"));
  const int total = int(memoLines.size());
  port_.progress(total, 0);
  QSet<QString> seen;
  BoardGrid.beginUpdate();
  for (int i = 0; i < total; ++i) {
    if (run_.myabort == 1) {
      // The grid update is closed before returning, as at the normal end.
      BoardGrid.endUpdate();
      port_.status(2, QStringLiteral("Done"));
      return endSearch(RunStart::Stopped);
    }
    port_.status(2, QStringLiteral("Processing board ") + QString::number(i + 1) + QStringLiteral(" of ") +
                        QString::number(total));
    const QString line = memoLines.at(i).trimmed();
    if (line.isEmpty()) {
      ++linesSkipped_;
      continue;
    }
    // The same board on a regional site, with a query or as one of its sections is one board.
    const BoardLinkParts parts = importParts(line);
    // An empty path means BoardFromLine found no board; only these lines are kept, as typed, for
    // the warning, while blank lines and repeats are counted only.
    if (parts.path.isEmpty()) {
      ++linesSkipped_;
      refusedLines_ << line;
      continue;
    }
    // Paths are compared lower-cased, so "/Anna/Recipes/" and "/anna/recipes/" are one board, and
    // the first spelling keeps the row.
    if (seen.contains(parts.path.toLower())) {
      ++linesSkipped_;
      continue;
    }
    seen.insert(parts.path.toLower());
    const QString hidden = QStringLiteral("<Z>Slug:") + parts.slug + QStringLiteral("|OwnerUsername:") + parts.owner +
                           QStringLiteral("|BoardUrl:") + parts.path + QStringLiteral("|</Z>");
    const int row = addBoardRow(BoardGrid, root_, hidden, QString(), parts.path, rowHeight);
    InsertToGridFNC(BoardGrid, parts.path, QStringLiteral("Board Link"), row);
    ++rowsAdded_;
    // Progress advances only when a row is added; skipped lines leave the bar where it was.
    port_.progress(total, i + 1);
    // Pending events are handled once per 25 added rows; myabort is read again at the top of the
    // next line.
    if (rowsAdded_ % 25 == 0) port_.processEvents();
  }
  BoardGrid.endUpdate();
  port_.status(2, QStringLiteral("Done"));
  // When no line named a board, the run is refused with an example link, and the refused lines are
  // not listed separately.
  if (rowsAdded_ == 0) {
    port_.warning(QStringLiteral("No valid Pinterest Board links were found. All links must be the correct format. "
                                 "Example: ") +
                  root_ + QStringLiteral("/username/board-name/"));
    return endSearch(RunStart::Refused);
  }
  if (!refusedLines_.isEmpty()) port_.warning(SkippedLinesNote(refusedLines_, QStringLiteral("board")));
  return BoardSearchMoreData(BoardGrid, QStringLiteral("NOT-EXTRACTED"), numThreads) ? RunStart::Running
                                                                                     : RunStart::Ended;
}

bool BoardSearch::BoardSearchMoreData(ResultsTable& aGrid, const QString& dtype, int numThreads,
                                      const QList<QPoint>& highlighted) {
  if (!engine_.checkGridHasData(aGrid)) {
    engine_.endWithoutRun();
    return false;
  }
  // One time stamp is shared by all detail requests of this run.
  const qint64 timeStamp = PinterestTimeStamp();
  QStringList entries;
  for (int row : ChooseRunRows(aGrid, dtype, highlighted)) {
    const QString hidden = aGrid.cell(0, row);
    const QString slug = HiddenItem(hidden, QStringLiteral("Slug"));
    const QString owner = HiddenItem(hidden, QStringLiteral("OwnerUsername"));
    // Rows whose hidden data lacks Slug or OwnerUsername are skipped silently.
    if (slug.isEmpty() || owner.isEmpty()) continue;
    entries << RunEngine::queueEntry(BoardDetailUrl(root_, owner, slug, timeStamp), row);
  }
  // A refused start is closed with endWithoutRun, as an empty grid is, and reported as false.
  if (!engine_.startRun(aGrid, QStringLiteral("BOARDS"), entries, numThreads)) {
    engine_.endWithoutRun();
    return false;
  }
  return true;
}

}  // namespace tessaly
