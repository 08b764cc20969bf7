#pragma once
// Addresses of the Pinterest resource requests the pin tools send: pure functions of the site root
// (AppSettings::hosts().pinterest), the inputs and the time stamp, so they are tested as texts.
// The root may end with "/" or not. Values put into an address are percent-encoded, and values put into a "data" JSON text are
// JSON-escaped first, so a phrase such as  salt & pepper "quoted"  reaches the service as typed;
// ordinary values (letters, digits, blanks, ids) give the service's usual texts unchanged.
#include <QString>
#include <QtGlobal>

namespace tessaly {

// Whole seconds since 1970-01-01, the cache-breaker "_" the requests carry.
qint64 PinterestTimeStamp();

// "/resource/" + name + "/get/", the path of every resource request.
QString PinterestResourcePath(const QString& resourceName);

// A value for a request address: blanks become "+", letters, digits and -._~!'()*,:@/$ stay,
// everything else (& # % + ? = ; | " \ control and non-ASCII characters...) is percent-encoded.
QString EncodeRequestValue(const QString& value);
// A value for inside a JSON string: quote, backslash and control characters escaped.
QString JsonEscape(const QString& value);
// A value for a JSON string that itself travels in a request address.
QString EncodeDataValue(const QString& value);

// The site root without its trailing slashes, for addresses that append "/...".
QString SiteRoot(const QString& root);

// The filtered phrase search of boards or people, one page: BaseSearchResource with the phrase
// (trimmed here), `scope` "boards" or "users" and the cursor of the previous page.
QString FilteredSearchUrl(const QString& root, const QString& phrase, const QString& scope, const QString& bookmark,
                          qint64 timeStamp);

// Pin search, one page: BaseSearchResource with the phrase (trimmed here), scope "pins" or
// "videos", the page size and the cursor of the previous page (empty for the first).
QString PinSearchUrl(const QString& root, const QString& phrase, const QString& scope,
                     const QString& bookmark, qint64 timeStamp, int pageSize = 100);

// One pin's details (PinResource).
QString PinDetailUrl(const QString& root, const QString& pinId, qint64 timeStamp);

// One page of a category feed (CategoryFeedResource), by the category key.
QString CategoryFeedUrl(const QString& root, const QString& key, const QString& bookmark,
                        qint64 timeStamp, int pageSize = 50);

// One page of a user's pins (UserPinsResource); this request carries no time stamp.
QString UserPinsUrl(const QString& root, const QString& userName, const QString& bookmark,
                    int pageSize);

// One page of a board's pins (BoardFeedResource); the page size travels as a quoted string.
QString BoardFeedUrl(const QString& root, const QString& boardId, const QString& bookmark,
                     int pageSize, qint64 timeStamp);

// The interest text of an annotation known only by name: trimmed, each blank written "+". Every
// interest request sends that "+" unencoded, so the service reads a blank there.
QString InterestTextOf(const QString& name);

// An interest page (InterestResource) as the collectors ask for it: `interest` is an interest id
// or a name with blanks as "+", `sourceUrl` the page it stands for (a full address or a path).
QString InterestUrl(const QString& root, const QString& interest, const QString& sourceUrl,
                    qint64 timeStamp);

// The interest id of an annotation address ".../ideas/slug/id/": the segment after the slug;
// empty when the address has no "/ideas/".
QString InterestIdFromAddress(const QString& address);

// A real annotation id: not empty and none of the placeholders not-given, not-extracted, not-found.
bool IsAnnotationId(const QString& cell);

// The interest request a detail run queues for an annotation row. With a real id the interest
// is the id and the page "/ideas/" + name-with-dashes + "/" + id; without one the interest and the
// page are the lower-cased name with blanks as "+". `random12` keeps the page address fresh.
QString TopicDetailUrl(const QString& root, const QString& name, const QString& annotationId,
                       const QString& random12, qint64 timeStamp);

// A pin's page on the site: root + "/pin/" + id + "/".
QString PinPageAddress(const QString& root, const QString& pinId);

}  // namespace tessaly
