/*
 * Pages through a board's or a user's pin feed and turns each new pin id into a pin page address.
 * AnalyzePinsPagingFor turns the dialog's choice into a count, a page size and a number of pages.
 * GoBtnClick feeds these, with address and take callbacks, into a SearchPages loop. FeedEndOf maps
 * how that loop ended and how much it found to a FeedEnd, warning through the port about pages
 * lost on the way, e.g. "2 of 10 feed pages failed" for 2 failed and 8 fetched pages.
 */
#include "collectors/AnalyzePins.h"

#include "collectors/SearchPages.h"
#include "core/HttpFetcher.h"
#include "core/JsonPath.h"
#include "core/ParsedAnswer.h"
#include "core/PinterestRequests.h"
#include "core/RunState.h"
#include "core/UserPort.h"
#include "table/TableRegistry.h"

#include <QSet>

#include <algorithm>

namespace tessaly {

namespace {
constexpr int kMaxPageSize = 200;
}

AnalyzePinsPaging AnalyzePinsPagingFor(int totalPins, const QString& choice) {
  AnalyzePinsPaging p;
  p.count = totalPins;
  // A choice that is neither "All" nor a number leaves the total in force.
  if (choice.trimmed() != QLatin1String("All")) {
    bool ok = false;
    const int chosen = choice.trimmed().toInt(&ok);
    // A chosen number can only lower the count, never raise it above the total.
    if (ok) p.count = std::min(p.count, chosen);
  }
  // A zero or negative total, or a choice of 0 or less, gives no pages, with page size 0.
  if (p.count <= 0) {
    p.count = 0;
    return p;
  }
  p.pageSize = std::min(kMaxPageSize, p.count);
  // This is ceiling division: a count of 450 gives pages of 200 and 3 pages, and a count of 50
  // gives one page of 50.
  p.pages = (p.count + p.pageSize - 1) / p.pageSize;
  return p;
}

AnalyzePins::AnalyzePins(const HttpFetcher& fetcher, RunState& run, UserPort& port, const QString& siteRoot)
    : fetcher_(fetcher), run_(run), port_(port), root_(siteRoot) {}

QStringList AnalyzePins::GoBtnClick(const QString& choice) {
  doExtract = false;
  requestsMade = 0;
  pagesFailed = 0;
  end = FeedEnd::Empty;
  // A board feed needs a board id and a user feed needs a name; the source table alone is not
  // enough.
  const bool board = source == TableId::Boards && !boardId.isEmpty();
  const bool user = source == TableId::Users && !userName.isEmpty();
  if (!board && !user) return {};

  const AnalyzePinsPaging paging = AnalyzePinsPagingFor(totalPins, choice);
  run_.myabort = 0;
  const qint64 timeStamp = PinterestTimeStamp();
  QStringList addresses;
  QSet<QString> seen;
  SearchPages::Request request = SearchPages::feedRequest(paging.count, paging.pages);
  request.address = [&](const QString& bookmark) {
    ++requestsMade;
    return board ? BoardFeedUrl(root_, boardId, bookmark, paging.pageSize, timeStamp)
                 : UserPinsUrl(root_, userName, bookmark, paging.pageSize);
  };
  request.take = [&](const ParsedAnswer& item) {
    const QString id = item.memberText(QStringLiteral("id"));
    // Items without an id, items IsPinItem rejects, and repeated ids are skipped, and take returns
    // false for them.
    if (!item.hasMember(QStringLiteral("id")) || !IsPinItem(item) || seen.contains(id)) return false;
    seen.insert(id);
    addresses << PinPageAddress(root_, id);
    return true;
  };
  SearchPages pages(run_, fetcher_, port_);
  // With nothing to ask for, the loop is not run, and FeedEndOf sees a complete loop with nothing
  // found.
  const SearchPages::End ended = paging.pages > 0 ? pages.run(request) : SearchPages::End::Complete;
  pagesFailed = pages.pagesFailed();
  end = FeedEndOf(ended, addresses.size(), pages, port_);
  if (end == FeedEnd::Empty) port_.information(QStringLiteral("No pins were found"));
  doExtract = end == FeedEnd::Found;
  port_.progress(-1, 0);
  return doExtract ? addresses : QStringList();
}

FeedEnd FeedEndOf(SearchPages::End ended, qsizetype found, const SearchPages& pages, UserPort& port) {
  // A Stop decides the end even when a list was already gathered.
  if (ended == SearchPages::End::Stopped) return FeedEnd::Stopped;
  // When nothing was found, failed pages make the end Failed; otherwise the feed really had
  // nothing.
  if (found == 0) return pages.pagesFailed() > 0 ? FeedEnd::Failed : FeedEnd::Empty;
  // The loop named a failure that ended it; pages that failed on the way are named here, so a
  // partial list is never taken for the whole feed.
  if (ended == SearchPages::End::Complete && pages.pagesFailed() > 0)
    port.warning(QStringLiteral("%1 of %2 feed pages failed (%3); the list holds what the other pages gave")
                     .arg(pages.pagesFailed())
                     .arg(pages.pagesFailed() + pages.pagesFetched())
                     .arg(pages.lastFailure()));
  return FeedEnd::Found;
}

}  // namespace tessaly
