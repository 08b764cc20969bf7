#pragma once
// Addresses of the Pinterest resource requests the board tools send, built like the pin ones:
// typed phrases, owner names, slugs and cursors percent-encoded in the address and JSON-escaped
// inside "data", so a phrase with "&", "#" or a quote reaches the service as typed.
#include <QString>
#include <QtGlobal>

namespace tessaly {

// One page of the board search (BaseSearchResource, scope "boards"); `bookmark` empty on the first.
QString BoardSearchUrl(const QString& root, const QString& phrase, const QString& bookmark, qint64 timeStamp);

// One board's details (BoardResource) by owner and slug.
QString BoardDetailUrl(const QString& root, const QString& owner, const QString& slug, qint64 timeStamp);

// One page of a user's boards (BoardsFeedResource); the page size travels as a quoted string.
QString BoardsFeedUrl(const QString& root, const QString& userName, const QString& bookmark, int pageSize,
                      qint64 timeStamp);

}  // namespace tessaly
