/*
 * Runs the phrase search page by page through SearchPages, adding one placeholder row per new pin
 * via addPinRow. PinSearchMoreData then queues each chosen row's detail request and starts the
 * "PINS" run. The Analyze run of pasted links uses addPinRow and PinSearchMoreData the same way.
 * Each path that starts no run calls endWithoutRun.
 */
#include "collectors/PinSearch.h"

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
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include <QSet>

namespace tessaly {

// Trailing slashes are dropped so addresses built on the root never double them.
PinSearch::PinSearch(RunState& run, const HttpFetcher& fetcher, RunEngine& engine, UserPort& port,
                     const QString& pinterestRoot)
    : run_(run), fetcher_(fetcher), engine_(engine), port_(port), root_(pinterestRoot) {
  while (root_.endsWith(QLatin1Char('/'))) root_.chop(1);
}

// For example, total 250 with page size 100 gives (250+99)/100 = 3, plus 1, so 4 pages. A
// non-positive total or page size gives 1.
int PinSearch::pageBudget(int total, int pageSize) {
  if (total <= 0 || pageSize <= 0) return 1;
  return (total + pageSize - 1) / pageSize + 1;
}

// For example, "<a href='x'>123</a>" gives "123". A cell with no '>' gives empty text, and one
// with no later '<' gives all the text after the '>'.
QString PinSearch::pinIdFromCell(const QString& cell) {
  const qsizetype gt = cell.indexOf(QLatin1Char('>'));
  if (gt < 0) return {};
  const qsizetype lt = cell.indexOf(QLatin1Char('<'), gt + 1);
  return lt < 0 ? cell.mid(gt + 1) : cell.mid(gt + 1, lt - gt - 1);
}

int PinSearch::addPinRow(ResultsTable& grid, const QString& pinterestRoot, const QString& id, int rowHeight) {
  grid.beginUpdate();
  const int row = AddPendingRow(grid, rowHeight, {ColExists(grid, QStringLiteral("Image"))});
  InsertToGridFNC(grid, markupLink(PinPageAddress(pinterestRoot, id), id), QStringLiteral("Pin ID"), row);
  grid.endUpdate();
  return row;
}

RunStart PinSearch::endSearch(RunStart outcome) {
  engine_.endWithoutRun();
  return outcome;
}

RunStart PinSearch::SearchBtnClickThreads(ResultsTable& PinGrid, const Options& options) {
  rowsAdded_ = 0;
  const QString phrase = options.phrase.trimmed();
  if (!SearchPages::start(phrase, run_, engine_, port_)) return RunStart::Refused;
  // Any scope other than "videos" searches pins.
  const QString scope = options.scope == QLatin1String("videos") ? QStringLiteral("videos") : QStringLiteral("pins");
  // One timestamp serves every page of this search.
  const qint64 timeStamp = PinterestTimeStamp();

  QSet<QString> seen;
  SearchPages::Request request;
  request.total = options.total;
  request.pages = pageBudget(options.total);
  request.endWithoutCursor = false;
  // The lambdas capture locals by reference, which stay alive through pages.run.
  request.address = [&](const QString& bookmark) { return PinSearchUrl(root_, phrase, scope, bookmark, timeStamp); };
  // An item without "id", with an id seen on an earlier page, or not accepted by IsPinItem returns
  // false and adds no row.
  request.take = [&](const ParsedAnswer& item) {
    if (!item.hasMember(QStringLiteral("id"))) return false;
    const QString id = item.memberText(QStringLiteral("id"));
    if (seen.contains(id) || !IsPinItem(item)) return false;
    seen.insert(id);
    addPinRow(PinGrid, root_, id, options.rowHeight);
    return true;
  };
  SearchPages pages(run_, fetcher_, port_);
  const SearchPages::End end = pages.run(PinGrid, request);
  rowsAdded_ = pages.rows();
  // A stopped, failed or incomplete paging ends without a detail run.
  if (end != SearchPages::End::Complete) return endSearch(searchOutcome<RunStart>(end));
  return PinSearchMoreData(PinGrid, QStringLiteral("NOT-EXTRACTED"), options.numThreads) ? RunStart::Running
                                                                                          : RunStart::Ended;
}

bool PinSearch::PinSearchMoreData(ResultsTable& aGrid, const QString& dtype, int numThreads,
                                  const QList<QPoint>& highlighted) {
  // An empty grid ends the run at once.
  if (!engine_.checkGridHasData(aGrid)) {
    engine_.endWithoutRun();
    return false;
  }
  const int pinCol = ColExists(aGrid, QStringLiteral("Pin ID"));
  QStringList entries;
  for (int row : ChooseRunRows(aGrid, dtype, highlighted)) {
    // Without a "Pin ID" column (index not above 0), the entry is still queued, with an empty id.
    const QString id = pinCol > 0 ? pinIdFromCell(aGrid.cell(pinCol, row)).trimmed() : QString();
    // Each entry ties the detail address to its row, so the answer is written back to that row.
    entries << RunEngine::queueEntry(PinDetailUrl(root_, id, PinterestTimeStamp()), row);
  }
  if (!engine_.startRun(aGrid, QStringLiteral("PINS"), entries, numThreads)) {
    // The warning has been shown; the controls the search disabled come back.
    engine_.endWithoutRun();
    return false;
  }
  return true;
}

}  // namespace tessaly
