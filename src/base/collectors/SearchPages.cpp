/*
 * Runs a cursor-driven page loop. Each pass builds an address from the previous page's bookmark,
 * fetches and parses it, and hands every item under the request's items path to `take`, counting
 * kept rows until the row target or the page budget is reached. Fetch failures, unreadable pages
 * and pages that bring nothing new are reported to PageFailures, which decides when to give up. A
 * 404 ends the loop at once. The shared myabort flag is checked around each blocking step so that
 * Stop ends the loop, and the counters are reset per run and read afterwards through the
 * accessors.
 */
#include "collectors/SearchPages.h"

#include "collectors/PageFailures.h"
#include "core/HttpFetcher.h"
#include "core/ParsedAnswer.h"
#include "core/RunState.h"
#include "core/Texts.h"
#include "core/UserPort.h"
#include "engine/RunEngine.h"
#include "table/ResultsTable.h"

namespace tessaly {

SearchPages::SearchPages(RunState& run, const HttpFetcher& fetcher, UserPort& port)
    : run_(run), fetcher_(fetcher), port_(port) {}

bool SearchPages::start(const QString& phrase, RunState& run, RunEngine& engine, UserPort& port) {
  if (phrase.isEmpty()) {
    port.warning(QStringLiteral("Enter a search phrase"));
    return false;
  }
  // Cleared before the run starts, because loop returns Stopped whenever it finds the flag at 1.
  run.myabort = 0;
  run.isRunning = true;
  engine.ControlsState(QStringLiteral("disable"));
  return true;
}

SearchPages::End SearchPages::run(ResultsTable& grid, const Request& request) { return loop(&grid, request); }

SearchPages::End SearchPages::run(const Request& request) { return loop(nullptr, request); }

SearchPages::End SearchPages::loop(ResultsTable* grid, const Request& request) {
  // Reset so the accessors describe only this run, even when the object is reused.
  rows_ = 0;
  pages_ = 0;
  pagesFailed_ = 0;
  lastFailure_.clear();
  const int total = request.total;
  QString bookmark;
  PageFailures failures(port_);
  // Copies the tracker's counts into the members. It is called before each return that follows a
  // failure, so the accessors agree with the tracker.
  const auto noteFailures = [&] {
    pagesFailed_ = failures.failedTotal();
    lastFailure_ = failures.lastFailure();
  };
  // The bar's maximum is the page budget for feeds and the row target for searches.
  port_.progress(request.progressByPage ? request.pages : total, 0);
  for (int page = 0; page < request.pages && rows_ < total; ++page) {
    // Checked on both sides of processEvents, since a Stop handled during event processing sets
    // the flag.
    if (run_.myabort == 1) return End::Stopped;
    port_.processEvents();
    if (run_.myabort == 1) return End::Stopped;
    // Long loops say where they are, also while pages bring nothing.
    if (page > 0)
      port_.status(2, QStringLiteral("Processing: ") + QString::number(rows_) + QStringLiteral(" of ") +
                          QString::number(total) + QStringLiteral(", page ") + QString::number(page + 1) +
                          QStringLiteral(" of ") + QString::number(request.pages));
    // A placeholder cursor counts as none, so the address is built as for the first page.
    if (bookmark == notGivenText) bookmark.clear();
    const QString address = request.address(bookmark);
    const HttpResult fetched = fetcher_.fetchPage(address, &failures.retryPolicy());
    // For searches a 404 means "no results". Setting myabort marks the whole run as over for the
    // caller, not just this loop.
    if (fetched.error == FetchError::Http && fetched.status == 404 && !request.notFoundIsFailure) {
      run_.myabort = 1;  // as the blocking fetcher does: the loop is over
      port_.warning(QStringLiteral("No results were found"));
      return End::NotFound;
    }
    if (fetched.error == FetchError::Aborted || run_.myabort == 1) return End::Stopped;
    if (!fetched.ok()) {
      // A missing board or user stays missing; asking again would only repeat the answer.
      const bool gone = fetched.error == FetchError::Http && fetched.status == 404;
      // For feeds the board or user is missing. This page was never reported to the tracker, so it
      // is added on top of the tracker's count.
      if (gone) {
        noteFailures();
        ++pagesFailed_;
        lastFailure_ = PageFailures::describe(fetched, address);
        port_.error(lastFailure_);
        return End::Failed;
      }
      // The cursor stays, so the next page asks again where this one failed.
      const bool giveUp = failures.failed(fetched);
      noteFailures();
      if (giveUp) return End::Failed;
      if (request.progressByPage) port_.progress(request.pages, page + 1);
      continue;
    }
    const ParsedAnswer parsed(HttpFetcher::decodeBody(fetched.body, fetched.contentType));
    // A body whose resource_response is not an object counts as unreadable, not as a fetch
    // failure.
    if (!parsed.node(QStringLiteral("resource_response")).isObject()) {
      const bool giveUp = failures.unreadable();
      noteFailures();
      if (giveUp) return End::Failed;
      if (request.progressByPage) port_.progress(request.pages, page + 1);
      continue;
    }
    failures.succeeded();
    ++pages_;
    // The cursor is taken only from a page that parsed, so a failed or unreadable page never moves
    // it.
    bookmark = parsed.value(QStringLiteral("resource_response|bookmark"));
    int newOnPage = 0;
    // The grid is null when called through run(request). Updates are bracketed so the grid
    // refreshes once per page.
    if (grid) grid->beginUpdate();
    for (const ParsedAnswer& item : parsed.items(request.itemsPath)) {
      // Breaking out of the item loop still reaches endUpdate below. Stop is then returned after
      // it.
      if (run_.myabort == 1) break;
      if (!request.progressByPage)
        port_.status(2, QStringLiteral("Processing: ") + QString::number(rows_) + QStringLiteral(" of ") +
                            QString::number(total));
      if (!request.take(item)) continue;
      ++newOnPage;
      ++rows_;
      if (!request.progressByPage) port_.progress(total, rows_);
      // Keeps the window responsive on large pages, for example at rows 25, 50 and 75.
      if (rows_ % 25 == 0) port_.processEvents();
      // Stops mid-page once the target is met, and the outer loop's condition then ends the loop
      // too.
      if (rows_ >= total) break;
    }
    if (grid) grid->endUpdate();
    if (request.progressByPage) port_.progress(request.pages, page + 1);
    if (run_.myabort == 1) return End::Stopped;
    // The service's last page has no cursor or one ending in "-end-"; a page that brings nothing
    // new means the service is repeating itself. Asking again would only loop.
    if (bookmark.endsWith(QLatin1String("-end-"))) break;
    if (request.endWithoutCursor && (bookmark.isEmpty() || bookmark == notGivenText)) break;
    // Feeds set endOnNothingNew to false, so an empty page falls through to the tracker's count of
    // pages that brought nothing.
    if (request.endWithoutCursor && request.endOnNothingNew && newOnPage == 0) break;
    if (failures.brought(newOnPage)) break;
  }
  if (run_.myabort == 1) return End::Stopped;
  noteFailures();
  // A loop that ran out of pages or rows is Complete unless the tracker reports that it ended on a
  // failure.
  return failures.endedOnFailure() ? End::Failed : End::Complete;
}

}  // namespace tessaly
