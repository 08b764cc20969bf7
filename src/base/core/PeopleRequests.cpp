#include "core/PeopleRequests.h"

#include "core/PinterestRequests.h"
#include "core/TextHelpers.h"

namespace tessaly {

QString PeopleSearchUrl(const QString& root, const QString& phrase, const QString& bookmark, qint64 timeStamp) {
  return FilteredSearchUrl(root, phrase, QStringLiteral("users"), bookmark, timeStamp);
}

QString UserResourceUrl(const QString& root, const QString& userName, qint64 timeStamp) {
  // The data part travels with its quotes already encoded, as the site's own pages send it.
  return SiteRoot(root) + PinterestResourcePath(QStringLiteral("UserResource")) +
         QStringLiteral("?username=") + EncodeRequestValue(userName) +
         QStringLiteral("&data={%22options%22:{%22username%22:%22") + EncodeDataValue(userName) +
         QStringLiteral("%22}}&_=") + QString::number(timeStamp);
}

QString UserPageAddress(const QString& root, const QString& userName) {
  return SiteRoot(root) + QLatin1Char('/') + EncodeRequestValue(userName) + QLatin1Char('/');
}

}  // namespace tessaly
