/*
 * Builds the request addresses for the board search, one board's details and a user's board feed.
 * Each is the site root, a resource path, a source_url, a JSON "data" option block and a trailing
 * "_" time stamp. Names and cursors are percent-encoded with EncodeRequestValue where they sit in
 * the address, and escaped with EncodeDataValue where they sit inside the JSON, so the two calls
 * must not be swapped.
 */
#include "collectors/BoardRequests.h"

#include "core/PinterestRequests.h"
#include "core/TextHelpers.h"

namespace tessaly {

QString BoardSearchUrl(const QString& root, const QString& phrase, const QString& bookmark, qint64 timeStamp) {
  // Paging and encoding are shared with the pin search; only the scope text "boards" differs.
  return FilteredSearchUrl(root, phrase, QStringLiteral("boards"), bookmark, timeStamp);
}

QString BoardDetailUrl(const QString& root, const QString& owner, const QString& slug, qint64 timeStamp) {
  // Owner and slug each appear twice: JSON-escaped inside "data" here, and percent-encoded in
  // source_url below.
  const QString data = QStringLiteral("{\"options\":{\"isPrefetch\":false,\"username\":\"") + EncodeDataValue(owner) +
                       QStringLiteral("\",\"slug\":\"") + EncodeDataValue(slug) +
                       QStringLiteral("\",\"field_set_key\":\"detailed\",\"no_fetch_context_on_resource\":false},"
                                      "\"context\":{}}");
  return SiteRoot(root) + PinterestResourcePath(QStringLiteral("BoardResource")) + QStringLiteral("?source_url=/") +
         EncodeRequestValue(owner) + QLatin1Char('/') + EncodeRequestValue(slug) + QStringLiteral("/&data=") + data +
         QStringLiteral("&_=") + QString::number(timeStamp);
}

QString BoardsFeedUrl(const QString& root, const QString& userName, const QString& bookmark, int pageSize,
                      qint64 timeStamp) {
  // `bookmark` is always sent as the single entry of the "bookmarks" array, also on the first
  // page.
  const QString data = QStringLiteral("{\"options\":{\"page_size\":\"") + QString::number(pageSize) +
                       QStringLiteral("\",\"field_set_key\":\"profile_grid_item\",\"filter_stories\":false,"
                                      "\"sort\":\"last_pinned_to\",\"username\":\"") +
                       EncodeDataValue(userName) + QStringLiteral("\",\"bookmarks\":[\"") +
                       EncodeDataValue(bookmark) + QStringLiteral("\"]},\"context\":{}}");
  return SiteRoot(root) + PinterestResourcePath(QStringLiteral("BoardsFeedResource")) +
         QStringLiteral("?source_url=/") + EncodeRequestValue(userName) + QStringLiteral("/&data=") + data +
         QStringLiteral("&_=") + QString::number(timeStamp);
}

}  // namespace tessaly
