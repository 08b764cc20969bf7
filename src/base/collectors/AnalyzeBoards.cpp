#include "collectors/AnalyzeBoards.h"

#include "collectors/BoardRequests.h"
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
  doExtract = false;
  requestsMade = 0;
  if (!isTable(gridName, TableId::Users) || userName.trimmed().isEmpty()) return {};
  const QString user = userName.trimmed();
  const AnalyzeBoardsPaging paging = AnalyzeBoardsPagingFor(totalBoards, choice);
  QStringList addresses;
  if (paging.pages == 0) {
    port_.information(QStringLiteral("No pins were found"));
    return {};
  }
  run_.myabort = 0;
  port_.progress(paging.pages, 0);
  QString bookmark;
  const qint64 timeStamp = PinterestTimeStamp();
  QSet<QString> seen;
  for (int page = 1; page <= paging.pages && run_.myabort != 1; ++page) {
    ++requestsMade;
    const ParsedAnswer answer(fetcher_.MyScraper(BoardsFeedUrl(root_, user, bookmark, paging.pageSize, timeStamp)));
    // A failed page contributes nothing; the next request asks again from the same cursor.
    const bool came = answer.node(QStringLiteral("resource_response")).isObject();
    if (came) bookmark = answer.value(QStringLiteral("resource_response|bookmark"));
    const QList<ParsedAnswer> items = answer.items(QStringLiteral("resource_response|data"));
    for (const ParsedAnswer& item : items) {
      if (item.memberText(QStringLiteral("type")) != QLatin1String("board")) continue;
      if (item.node(QStringLiteral("owner")).memberText(QStringLiteral("username")) != user) continue;
      const QString url = item.memberText(QStringLiteral("url"));
      if (url.isEmpty() || seen.contains(url.toLower())) continue;
      seen.insert(url.toLower());
      addresses << root_ + url;
    }
    port_.progress(paging.pages, page);
    // The feed's last page (or an empty one, or a failed one): asking past it would only repeat.
    if (came && (items.isEmpty() || bookmark == notGivenText || bookmark.endsWith(QLatin1String("-end-")))) break;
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
