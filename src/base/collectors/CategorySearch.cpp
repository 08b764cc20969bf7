/*
 * Collects pins for one or more categories by paging each category's feed on the calling thread,
 * adding a pin row for every new pin id, and then hands the rows to PinSearch's detail run.
 * Categories are searched in turn, each with its own bookmark, count and quiet-page counter. The
 * seen-id set and the PageFailures tracker are shared by all categories. myabort is checked around
 * every fetch and item, and any stop, failure or empty result ends through endSearch, so the
 * engine knows no run follows.
 */
#include "collectors/CategorySearch.h"

#include "collectors/CategoryList.h"
#include "collectors/PageFailures.h"
#include "collectors/PinSearch.h"
#include "core/HttpFetcher.h"
#include "core/JsonPath.h"
#include "core/ParsedAnswer.h"
#include "core/PinterestRequests.h"
#include "core/RunState.h"
#include "core/UserPort.h"
#include "engine/RunEngine.h"
#include "table/ResultsTable.h"

#include <QSet>

#include <algorithm>

namespace tessaly {

int GetNodeCount(const QList<bool>& checkStates) { return int(checkStates.size()); }

int GetNumChecked(const QList<bool>& checkStates) {
  // Counts only the true entries; {true, false, true} gives 2, while GetNodeCount gives 3.
  return int(std::count(checkStates.begin(), checkStates.end(), true));
}

CategorySearch::CategorySearch(RunState& run, const HttpFetcher& fetcher, RunEngine& engine,
                               UserPort& port, PinSearch& pins, const QString& pinterestRoot)
    : run_(run), fetcher_(fetcher), engine_(engine), port_(port), pins_(pins), root_(pinterestRoot) {
  while (root_.endsWith(QLatin1Char('/'))) root_.chop(1);
}

QString CategorySearch::CategoryKeyFor(const QString& keyOrName) {
  // Typed text is matched against both halves of each "Name=key" line, case ignored, and the key
  // is always returned. "home decor" and "HOME_DECOR" both give "home_decor"; text that matches
  // nothing gives empty.
  const QString wanted = keyOrName.trimmed();
  if (wanted.isEmpty()) return {};
  for (const QString& line : pinCategories()) {
    // Every line of the fixed table holds "=", so eq is never -1 here.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    const QString name = line.left(eq);
    const QString key = line.mid(eq + 1);
    if (wanted.compare(key, Qt::CaseInsensitive) == 0 || wanted.compare(name, Qt::CaseInsensitive) == 0)
      return key;
  }
  return {};
}

int CategorySearch::pageBudget(int target) { return PinSearch::pageBudget(target, pageSize); }

RunStart CategorySearch::endSearch(RunStart outcome) {
  engine_.endWithoutRun();
  return outcome;
}

RunStart CategorySearch::CategorySearchBtnClickThreads(ResultsTable& PinGrid,
                                                                      const Options& options) {
  rowsAdded_ = 0;
  if (options.categories.isEmpty()) {
    port_.warning(QStringLiteral("You must select at least one category checkbox"));
    return RunStart::Refused;
  }
  engine_.ControlsState(QStringLiteral("disable"));
  run_.myabort = 0;
  run_.isRunning = true;
  // The target applies to each category separately, because count is reset per category; two
  // categories may add up to twice the total.
  const int target = options.total;
  const int pages = pageBudget(target);
  const qint64 timeStamp = PinterestTimeStamp();
  const int categoryCount = int(options.categories.size());
  // Shared by all categories, so a pin in two of them is listed under the first only.
  QSet<QString> seen;
  PageFailures failures(port_);

  for (int c = 0; c < categoryCount; ++c) {
    const QString given = options.categories.at(c);
    const QString known = CategoryKeyFor(given);
    // A name that matches no list line is sent, trimmed, as the key itself.
    const QString key = known.isEmpty() ? given.trimmed() : known;
    int count = 0;
    int quietPages = 0;  // pages in a row that brought no new pin
    QString bookmark;
    port_.progress(target, 0);

    for (int page = 0; page < pages && count < target; ++page) {
      // myabort is checked both before and after processEvents, so a stop handled while events run
      // takes effect before the fetch.
      if (run_.myabort == 1) return endSearch(RunStart::Stopped);
      port_.processEvents();
      if (run_.myabort == 1) return endSearch(RunStart::Stopped);
      if (page > 0)
        port_.status(2, QStringLiteral("Category: ") + QString::number(c + 1) + QStringLiteral(" of ") +
                            QString::number(categoryCount) + QStringLiteral(", Pin: ") + QString::number(count) +
                            QStringLiteral(" of ") + QString::number(target) + QStringLiteral(", page ") +
                            QString::number(page + 1) + QStringLiteral(" of ") + QString::number(pages));
      // A page without a cursor sends "not-given" as the next one, as the service expects of us.
      const HttpResult fetched =
          fetcher_.fetchPage(CategoryFeedUrl(root_, key, bookmark, timeStamp, pageSize), &failures.retryPolicy());
      if (fetched.error == FetchError::Http && fetched.status == 404) {
        run_.myabort = 1;  // a category that is not there ends the search quietly, as before
        break;
      }
      // A fetch aborted mid-request, or a stop seen during it, ends the search as Stopped rather
      // than as a failure.
      if (fetched.error == FetchError::Aborted || run_.myabort == 1) return endSearch(RunStart::Stopped);
      if (!fetched.ok()) {
        // When the tracker does not end the search, the page is skipped; the bookmark is
        // unchanged, so the same page is asked for again, and the retry still uses up one page of
        // the budget.
        if (failures.failed(fetched)) return endSearch(RunStart::Failed);
        continue;
      }
      const ParsedAnswer answer(HttpFetcher::decodeBody(fetched.body, fetched.contentType));
      // An answer without a "resource_response" object counts as unreadable in the same failure
      // tracker.
      if (!answer.node(QStringLiteral("resource_response")).isObject()) {
        if (failures.unreadable()) return endSearch(RunStart::Failed);
        continue;
      }
      failures.succeeded();
      const int before = count;
      // The bookmark is taken before the items, so the next page follows even when the item loop
      // breaks at the target.
      bookmark = answer.value(QStringLiteral("resource_response|bookmark"));
      for (const ParsedAnswer& item : answer.items(QStringLiteral("resource_response|data"))) {
        if (run_.myabort == 1) return endSearch(RunStart::Stopped);
        port_.status(2, QStringLiteral("Category: ") + QString::number(c + 1) + QStringLiteral(" of ") +
                            QString::number(categoryCount) + QStringLiteral(", Pin: ") +
                            QString::number(count) + QStringLiteral(" of ") + QString::number(target));
        if (!item.hasMember(QStringLiteral("id"))) continue;
        const QString id = item.memberText(QStringLiteral("id"));
        // Items already seen, or rejected by IsPinItem, are skipped; a rejected item is not added
        // to seen.
        if (seen.contains(id) || !IsPinItem(item)) continue;
        seen.insert(id);
        PinSearch::addPinRow(PinGrid, root_, id, options.rowHeight);
        ++count;
        ++rowsAdded_;
        port_.progress(target, count);
        if (rowsAdded_ % 25 == 0) port_.processEvents();
        // After this break, the page loop also ends through its count < target test.
        if (count >= target) break;
      }
      // A feed that keeps answering without new pins would otherwise be asked to its page budget.
      quietPages = count > before ? 0 : quietPages + 1;
      if (quietPages >= PageFailures::maxInRow) break;
    }
  }
  // A 404 on the very last page is noticed here, as at any other check.
  if (run_.myabort == 1) return endSearch(RunStart::Stopped);
  // The search is reported as failed when its last fetched page failed.
  if (failures.endedOnFailure()) return endSearch(RunStart::Failed);
  // With no rows at all, no detail run is started.
  if (rowsAdded_ == 0) return endSearch(RunStart::Ended);
  // Running only when PinSearchMoreData starts the detail run; otherwise Ended.
  return pins_.PinSearchMoreData(PinGrid, QStringLiteral("NOT-EXTRACTED"), options.numThreads)
             ? RunStart::Running
             : RunStart::Ended;
}

}  // namespace tessaly
