#include "collectors/BoardRequests.h"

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

QString BoardSearchUrl(const QString& root, const QString& phrase, const QString& bookmark, qint64 timeStamp) {
  const QString trimmed = TrimBlanks(phrase);
  const QString data =
      QStringLiteral("{\"options\":{\"bookmarks\":[\"") + EncodeDataValue(bookmark) +
      QStringLiteral("\"],\"isPrefetch\":false,\"article\":null,\"appliedProductFilters\":\"---\","
                     "\"auto_correction_disabled\":false,\"corpus\":null,\"customized_rerank_type\":null,"
                     "\"filters\":null,\"query\":\"") +
      EncodeDataValue(trimmed) +
      QStringLiteral("\",\"query_pin_sigs\":null,\"redux_normalize_feed\":true,\"rs\":\"filter\","
                     "\"scope\":\"boards\",\"source_id\":null,\"no_fetch_context_on_resource\":false},"
                     "\"context\":{}}");
  return siteRoot(root) + PinterestResourcePath(QStringLiteral("BaseSearchResource")) +
         QStringLiteral("?source_url=/search/boards/?q=") + EncodeRequestValue(trimmed) +
         QStringLiteral("&rs=filter&data=") + data + QStringLiteral("&_=") + QString::number(timeStamp);
}

QString BoardDetailUrl(const QString& root, const QString& owner, const QString& slug, qint64 timeStamp) {
  const QString data = QStringLiteral("{\"options\":{\"isPrefetch\":false,\"username\":\"") + EncodeDataValue(owner) +
                       QStringLiteral("\",\"slug\":\"") + EncodeDataValue(slug) +
                       QStringLiteral("\",\"field_set_key\":\"detailed\",\"no_fetch_context_on_resource\":false},"
                                      "\"context\":{}}");
  return siteRoot(root) + PinterestResourcePath(QStringLiteral("BoardResource")) + QStringLiteral("?source_url=/") +
         EncodeRequestValue(owner) + QLatin1Char('/') + EncodeRequestValue(slug) + QStringLiteral("/&data=") + data +
         QStringLiteral("&_=") + QString::number(timeStamp);
}

QString BoardsFeedUrl(const QString& root, const QString& userName, const QString& bookmark, int pageSize,
                      qint64 timeStamp) {
  const QString data = QStringLiteral("{\"options\":{\"page_size\":\"") + QString::number(pageSize) +
                       QStringLiteral("\",\"field_set_key\":\"profile_grid_item\",\"filter_stories\":false,"
                                      "\"sort\":\"last_pinned_to\",\"username\":\"") +
                       EncodeDataValue(userName) + QStringLiteral("\",\"bookmarks\":[\"") +
                       EncodeDataValue(bookmark) + QStringLiteral("\"]},\"context\":{}}");
  return siteRoot(root) + PinterestResourcePath(QStringLiteral("BoardsFeedResource")) +
         QStringLiteral("?source_url=/") + EncodeRequestValue(userName) + QStringLiteral("/&data=") + data +
         QStringLiteral("&_=") + QString::number(timeStamp);
}

}  // namespace tessaly
