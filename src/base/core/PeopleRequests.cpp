#include "core/PeopleRequests.h"

#include "core/PinterestRequests.h"
#include "core/TextHelpers.h"

namespace tessaly {

namespace {
QString siteRoot(const QString& root) {
  QString r = root;
  while (r.endsWith(QLatin1Char('/'))) r.chop(1);
  return r;
}
}  // namespace

QString PeopleSearchUrl(const QString& root, const QString& phrase, const QString& bookmark, qint64 timeStamp) {
  const QString trimmed = TrimBlanks(phrase);
  const QString data =
      QStringLiteral("{\"options\":{\"bookmarks\":[\"") + EncodeDataValue(bookmark) +
      QStringLiteral("\"],\"isPrefetch\":false,\"article\":null,\"appliedProductFilters\":\"---\","
                     "\"auto_correction_disabled\":false,\"corpus\":null,\"customized_rerank_type\":null,"
                     "\"filters\":null,\"query\":\"") +
      EncodeDataValue(trimmed) +
      QStringLiteral("\",\"query_pin_sigs\":null,\"redux_normalize_feed\":true,\"rs\":\"filter\","
                     "\"scope\":\"users\",\"source_id\":null,\"no_fetch_context_on_resource\":false},"
                     "\"context\":{}}");
  return siteRoot(root) + PinterestResourcePath(QStringLiteral("BaseSearchResource")) +
         QStringLiteral("?source_url=/search/users/?q=") + EncodeRequestValue(trimmed) +
         QStringLiteral("&rs=filter&data=") + data + QStringLiteral("&_=") + QString::number(timeStamp);
}

QString UserResourceUrl(const QString& root, const QString& userName, qint64 timeStamp) {
  // The data part travels with its quotes already encoded, as the site's own pages send it.
  return siteRoot(root) + PinterestResourcePath(QStringLiteral("UserResource")) +
         QStringLiteral("?username=") + EncodeRequestValue(userName) +
         QStringLiteral("&data={%22options%22:{%22username%22:%22") + EncodeDataValue(userName) +
         QStringLiteral("%22}}&_=") + QString::number(timeStamp);
}

QString UserPageAddress(const QString& root, const QString& userName) {
  return siteRoot(root) + QLatin1Char('/') + EncodeRequestValue(userName) + QLatin1Char('/');
}

}  // namespace tessaly
