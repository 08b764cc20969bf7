#pragma once
// The trends site's addresses. Terms and dates from the user or from an answer are
// percent-encoded as a whole, so "&", "#" or "+" in a keyword cannot add a parameter or cut the
// address; blanks travel as "%20" (Generate, Latest Trends) or "+" (the Import modes). The
// request codes are ours and go as they are ("IT%2BES%2BPT%2BGR%2BMT").
#include <QString>
#include <QStringList>

namespace tessaly {

// A term with every character but letters, digits and "-._~" percent-encoded; blanks as "%20".
QString trendsEncode(const QString& text);
// The same with blanks as "+".
QString trendsEncodePlus(const QString& text);

// `root` is the trends host setting; a trailing "/" is dropped.
QString PrefixMatchUrl(const QString& root, const QString& query, const QString& requestCode);
QString ImportPrefixUrl(const QString& root, const QString& keyword, const QString& displayCode);
QString LatestDateUrl(const QString& root);
QString TopTrendsUrl(const QString& root, const QString& endDate, const QString& requestCode);
// `terms` each encoded and joined with "%2C".
QString MetricsUrl(const QString& root, const QStringList& terms, const QString& requestCode, const QString& endDate);
QString RelatedTermsUrl(const QString& root, const QString& keyword, const QString& displayCode);

}  // namespace tessaly
