#include "collectors/AnalyzePins.h"

#include "core/HttpFetcher.h"
#include "core/ParsedAnswer.h"
#include "core/PinterestRequests.h"
#include "core/RunState.h"
#include "core/UserPort.h"
#include "table/TableRegistry.h"

#include <algorithm>

namespace tessaly {

namespace {
constexpr int kMaxPageSize = 200;
}

AnalyzePinsPaging AnalyzePinsPagingFor(int totalPins, const QString& choice) {
  AnalyzePinsPaging p;
  p.count = totalPins;
  if (choice.trimmed() != QLatin1String("All")) {
    bool ok = false;
    const int chosen = choice.trimmed().toInt(&ok);
    if (ok) p.count = std::min(p.count, chosen);
  }
  if (p.count <= 0) {
    p.count = 0;
    return p;
  }
  p.pageSize = std::min(kMaxPageSize, p.count);
  p.pages = (p.count + p.pageSize - 1) / p.pageSize;
  return p;
}

AnalyzePins::AnalyzePins(const HttpFetcher& fetcher, RunState& run, UserPort& port, const QString& siteRoot)
    : fetcher_(fetcher), run_(run), port_(port), root_(siteRoot) {}

QStringList AnalyzePins::GoBtnClick(const QString& choice) {
  doExtract = false;
  requestsMade = 0;
  const bool board = isTable(gridName, TableId::Boards) && !boardId.isEmpty();
  const bool user = isTable(gridName, TableId::Users) && !userName.isEmpty();
  if (!board && !user) return {};

  const AnalyzePinsPaging paging = AnalyzePinsPagingFor(totalPins, choice);
  run_.myabort = 0;
  port_.progress(paging.pages, 0);
  QString bookmark;
  const qint64 timeStamp = PinterestTimeStamp();

  QStringList addresses;
  for (int page = 1; page <= paging.pages && run_.myabort != 1; ++page) {
    const QString url = board ? BoardFeedUrl(root_, boardId, bookmark, paging.pageSize, timeStamp)
                              : UserPinsUrl(root_, userName, bookmark, paging.pageSize);
    ++requestsMade;
    const ParsedAnswer answer(fetcher_.MyScraper(url));
    // A page without a cursor sends "not-given" next, which the site answers with its first page
    // or nothing; either way the page budget ends the loop.
    bookmark = answer.value(QStringLiteral("resource_response|bookmark"));
    for (const ParsedAnswer& item : answer.items(QStringLiteral("resource_response|data"))) {
      const QString id = item.memberText(QStringLiteral("id"));
      if (item.hasMember(QStringLiteral("id")) && !id.isEmpty())
        addresses << PinPageAddress(root_, id);
    }
    port_.progress(paging.pages, page);
  }

  if (addresses.isEmpty()) {
    port_.information(QStringLiteral("No pins were found"));
  } else {
    doExtract = true;
  }
  port_.progress(-1, 0);
  return addresses;
}

}  // namespace tessaly
