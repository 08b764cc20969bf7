/*
 * Builds the request addresses for the trends site from the host setting and the user's terms.
 * Each builder passes the root through base(), appends a fixed path and query, and encodes terms,
 * keywords, dates and display codes with trendsEncode or trendsEncodePlus, while request codes are
 * appended as given. The functions keep no state, so they can be called in any order.
 */
#include "trends/TrendsRequests.h"

#include <QUrl>

namespace tessaly {

namespace {
// Trims blanks and then drops every trailing slash, so "host//" becomes "host" and the "/path"
// appended by each builder never doubles the separator.
QString base(const QString& root) {
  QString r = root.trimmed();
  while (r.endsWith(QLatin1Char('/'))) r.chop(1);
  return r;
}
}  // namespace

QString trendsEncode(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// Only real blanks become "+": a literal "%20" in the text encodes as "%2520", which the replace
// does not match.
QString trendsEncodePlus(const QString& text) { return trendsEncode(text).replace(QStringLiteral("%20"), QStringLiteral("+")); }

QString PrefixMatchUrl(const QString& root, const QString& query, const QString& requestCode) {
  // The request code is appended without encoding, unlike the display code in ImportPrefixUrl.
  return base(root) + QStringLiteral("/prefix_match/?query=") + trendsEncode(query) + QStringLiteral("&country=") +
         requestCode;
}

QString ImportPrefixUrl(const QString& root, const QString& keyword, const QString& displayCode) {
  return base(root) + QStringLiteral("/prefix_match/?query=") + trendsEncodePlus(keyword) +
         QStringLiteral("&country=") + trendsEncode(displayCode);
}

QString LatestDateUrl(const QString& root) { return base(root) + QStringLiteral("/latest_available_date/"); }

QString TopTrendsUrl(const QString& root, const QString& endDate, const QString& requestCode) {
  // The end date is encoded; the preset and the number of terms are fixed in the query.
  return base(root) + QStringLiteral("/top_trends_filtered/?endDate=") + trendsEncode(endDate) +
         QStringLiteral("&country=") + requestCode + QStringLiteral("&trendsPreset=3&numTermsToReturn=50");
}

QString MetricsUrl(const QString& root, const QStringList& terms, const QString& requestCode, const QString& endDate) {
  QStringList encoded;
  // Each term is encoded on its own before the join, so the terms "a b" and "c" give "a%20b%2Cc".
  for (const QString& t : terms) encoded << trendsEncode(t);
  return base(root) + QStringLiteral("/metrics/?terms=") + encoded.join(QStringLiteral("%2C")) +
         QStringLiteral("&country=") + requestCode + QStringLiteral("&end_date=") + trendsEncode(endDate) +
         QStringLiteral("&days=365&aggregation=2");
}

// Like ImportPrefixUrl, the keyword uses the "+" form for blanks and the display code is encoded.
QString RelatedTermsUrl(const QString& root, const QString& keyword, const QString& displayCode) {
  return base(root) + QStringLiteral("/related_terms/?requestTerm=") + trendsEncodePlus(keyword) +
         QStringLiteral("&country=") + trendsEncode(displayCode);
}

}  // namespace tessaly
