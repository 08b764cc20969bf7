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
  run.myabort = 0;
  run.isRunning = true;
  engine.ControlsState(QStringLiteral("disable"));
  return true;
}

SearchPages::End SearchPages::run(ResultsTable& grid, const Request& request) {
  rows_ = 0;
  pages_ = 0;
  const int total = request.total;
  QString bookmark;
  PageFailures failures(port_);
  port_.progress(total, 0);
  for (int page = 0; page < request.pages && rows_ < total; ++page) {
    if (run_.myabort == 1) return End::Stopped;
    port_.processEvents();
    if (run_.myabort == 1) return End::Stopped;
    if (bookmark == notGivenText) bookmark.clear();
    const HttpResult fetched = fetcher_.fetchPage(request.address(bookmark), &failures.retryPolicy());
    if (fetched.error == FetchError::Http && fetched.status == 404) {
      run_.myabort = 1;  // as the blocking fetcher does: the loop is over
      port_.warning(QStringLiteral("No results were found"));
      return End::NotFound;
    }
    if (fetched.error == FetchError::Aborted || run_.myabort == 1) return End::Stopped;
    if (!fetched.ok()) {
      // The cursor stays, so the next page asks again where this one failed.
      if (failures.failed(fetched)) return End::Failed;
      continue;
    }
    const ParsedAnswer parsed(HttpFetcher::decodeBody(fetched.body, fetched.contentType));
    if (!parsed.node(QStringLiteral("resource_response")).isObject()) {
      if (failures.unreadable()) return End::Failed;
      continue;
    }
    failures.succeeded();
    ++pages_;
    bookmark = parsed.value(QStringLiteral("resource_response|bookmark"));
    int newOnPage = 0;
    grid.beginUpdate();
    for (const ParsedAnswer& item : parsed.items(QStringLiteral("resource_response|data|results"))) {
      if (run_.myabort == 1) break;
      port_.status(2, QStringLiteral("Processing: ") + QString::number(rows_) + QStringLiteral(" of ") +
                          QString::number(total));
      if (!request.take(item)) continue;
      ++newOnPage;
      ++rows_;
      port_.progress(total, rows_);
      if (rows_ % 25 == 0) port_.processEvents();
      if (rows_ >= total) break;
    }
    grid.endUpdate();
    if (run_.myabort == 1) return End::Stopped;
    // The service's last page has no cursor or one ending in "-end-"; a page that brings nothing
    // new means the service is repeating itself. Asking again would only loop.
    if (bookmark.endsWith(QLatin1String("-end-"))) break;
    if (request.endWithoutCursor && (bookmark.isEmpty() || bookmark == notGivenText || newOnPage == 0)) break;
  }
  if (run_.myabort == 1) return End::Stopped;
  return failures.endedOnFailure() ? End::Failed : End::Complete;
}

}  // namespace tessaly
