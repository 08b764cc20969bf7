#pragma once
// Addresses of the resource requests the people tools send, built like the pin ones: values in the
// address percent-encoded, values inside the "data" JSON escaped first, so a user name or phrase
// with quotes, "&" or "#" reaches the service as typed.
#include <QString>
#include <QtGlobal>

namespace tessaly {

// One page of the people search: BaseSearchResource, scope "users", the phrase (trimmed) and the
// cursor of the previous page (empty for the first).
QString PeopleSearchUrl(const QString& root, const QString& phrase, const QString& bookmark, qint64 timeStamp);

// One account's public profile (UserResource).
QString UserResourceUrl(const QString& root, const QString& userName, qint64 timeStamp);

// An account's page on the site: root + "/" + name + "/".
QString UserPageAddress(const QString& root, const QString& userName);

}  // namespace tessaly
