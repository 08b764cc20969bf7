/*
 * Collects one user's board addresses. GoBtnClick resets its result fields and works out the
 * paging from the board count and the choice. It then runs a SearchPages feed loop: the address
 * callback builds each page request, and the take callback filters items and removes duplicates.
 * FeedEndOf turns how the loop ended into the FeedEnd that decides whether the addresses are
 * handed back.
 */
#include "collectors/AnalyzeBoards.h"

#include "collectors/BoardRequests.h"
#include "collectors/SearchPages.h"
#include "core/HttpFetcher.h"
#include "core/ParsedAnswer.h"
#include "core/PinterestRequests.h"
#include "core/RunState.h"
#include "core/Texts.h"
#include "core/UserPort.h"
#include "table/TableRegistry.h"

#include <QSet>

namespace tessaly {

AnalyzeBoards::AnalyzeBoards(const HttpFetcher& fetcher, RunState& run, UserPort& port, const QString& siteRoot)
    : fetcher_(fetcher), run_(run), port_(port), root_(siteRoot) {
  while (root_.endsWith(QLatin1Char('/'))) root_.chop(1);
}

QStringList AnalyzeBoards::GoBtnClick(const QString& choice) {
  // Results are reset first, so an early return leaves no addresses or counts from an earlier
  // click, and end reads Empty.
  doExtract = false;
  requestsMade = 0;
  pagesFailed = 0;
  end = FeedEnd::Empty;
  if (source != TableId::Users || userName.trimmed().isEmpty()) return {};
  const QString user = userName.trimmed();
  const AnalyzeBoardsPaging paging = AnalyzeBoardsPagingFor(totalBoards, choice);
  if (paging.pages == 0) {
    port_.information(QStringLiteral("No pins were found"));
    return {};
  }
  // Clears the shared abort flag so that a Stop from an earlier run does not end this one.
  run_.myabort = 0;
  // One time stamp serves every page request of this run.
  const qint64 timeStamp = PinterestTimeStamp();
  QStringList addresses;
  QSet<QString> seen;
  // Group boards of other owners are in the feed too: a page of them is not the feed's end.
  SearchPages::Request request = SearchPages::feedRequest(paging.count, paging.pages);
  request.address = [&](const QString& bookmark) {
    // Counts every page address the loop asks for.
    ++requestsMade;
    return BoardsFeedUrl(root_, user, bookmark, paging.pageSize, timeStamp);
  };
  request.take = [&](const ParsedAnswer& item) {
    if (item.memberText(QStringLiteral("type")) != QLatin1String("board")) return false;
    // Only boards whose owner's username equals the trimmed name exactly are taken.
    if (item.node(QStringLiteral("owner")).memberText(QStringLiteral("username")) != user) return false;
    const QString url = item.memberText(QStringLiteral("url"));
    // Duplicates are found by lower-cased url, but the address keeps the url as given.
    if (url.isEmpty() || url == notGivenText || seen.contains(url.toLower())) return false;
    seen.insert(url.toLower());
    addresses << root_ + url;
    return true;
  };
  SearchPages pages(run_, fetcher_, port_);
  const SearchPages::End ended = pages.run(request);
  pagesFailed = pages.pagesFailed();
  end = FeedEndOf(ended, addresses.size(), pages, port_);
  if (end == FeedEnd::Empty) port_.information(QStringLiteral("No pins were found"));
  doExtract = end == FeedEnd::Found;
  port_.progress(-1, 0);
  // Addresses are returned only for Found; a Stopped run returns nothing even after collecting
  // some.
  return doExtract ? addresses : QStringList();
}

}  // namespace tessaly
