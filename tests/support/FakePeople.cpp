/*
 * Fakes the people side of the Pinterest site on top of FakePinterest: a user search in scope
 * "users", profile lookups, profile pictures, a user's pins, a board's pins, and board lookup by
 * owner and slug. Setters fill mutex_-guarded tables keyed by lower-case names. Each handler
 * counts its request under the lock, copies what it needs, and builds the JSON outside it.
 * Profiles start from a fixture file, are patched per user, and are cached per name until addUser
 * replaces that user; users never registered still get a stable hashed id. Search pages through
 * "U<n>" cursors; pin feeds page through numeric offsets.
 */
#include "FakePeople.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>

namespace tessaly::test {
namespace {

// Reads the JSON in the "data" parameter and returns its "options". Malformed or missing JSON
// yields an empty object, so every option then reads as absent.
QJsonObject optionsOf(const FakeRequest& r) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(r.param("data"))).object().value(QStringLiteral("options")).toObject();
}

std::string json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }

// Wraps data in the service's resource_response shape. An undefined bookmark leaves the key out;
// any other value, null included, is written.
QJsonObject envelope(const QJsonValue& data, const QString& endpoint, const QJsonValue& bookmark) {
  QJsonObject rr{{QStringLiteral("status"), QStringLiteral("success")},
                 {QStringLiteral("code"), 0},
                 {QStringLiteral("message"), QStringLiteral("ok")},
                 {QStringLiteral("endpoint_name"), endpoint},
                 {QStringLiteral("data"), data},
                 {QStringLiteral("http_status"), 200}};
  if (!bookmark.isUndefined()) rr.insert(QStringLiteral("bookmark"), bookmark);
  return QJsonObject{{QStringLiteral("resource_response"), rr},
                     {QStringLiteral("client_context"), QJsonObject{{QStringLiteral("analysis_ua"), QJsonObject{}}}},
                     {QStringLiteral("request_identifier"), QStringLiteral("4011843260713791")}};
}

// Faults with no canned answer (Slow, Truncated and the thumbnail ones) give a default response.
// profile() takes that empty body as the sign to build the normal answer.
FakeResponse faultAnswer(PinFault fault) {
  switch (fault) {
    case PinFault::NotFound: return FakeResponse::withStatus(404, "{\"resource_response\":{\"status\":\"failure\"}}");
    case PinFault::ServerError: return FakeResponse::withStatus(500, "Internal Server Error");
    case PinFault::TooMany: return FakeResponse::withStatus(429, "Too Many Requests");
    case PinFault::Html:
      return FakeResponse::text("<!DOCTYPE html><html><head><title>Pinterest</title></head><body>Log in</body></html>",
                                "text/html; charset=utf-8");
    default: return {};
  }
}

// Pin feeds page through "<offset>" cursors and end with "-end-".
FakeResponse pinFeed(const FakeRequest& r, int count, qint64 idBase, const QString& endpoint, const QString& story) {
  const QJsonObject options = optionsOf(r);
  // page_size is read through a variant so that a number and a numeric string both work, and it is
  // clamped to at least 1.
  const int size = qMax(1, options.value(QStringLiteral("page_size")).toVariant().toInt());
  const QString bookmark = options.value(QStringLiteral("bookmarks")).toArray().at(0).toString();
  bool numeric = false;
  const int from = qMax(0, bookmark.toInt(&numeric));
  QJsonArray items;
  if (!story.isEmpty())
    items.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("story")},
                             {QStringLiteral("id"), story},
                             {QStringLiteral("story_type"), QStringLiteral("board_more_ideas_compact_feed")},
                             {QStringLiteral("title"), QJsonObject{{QStringLiteral("format"), QStringLiteral("More ideas")}}},
                             {QStringLiteral("objects"), QJsonArray{}}});
  // A cursor that marked the last page gets an empty page.
  const int start = bookmark.endsWith(QLatin1String("-end-")) ? count : numeric ? from : 0;
  // Worked through: 30 pins with page_size 25 answer pins 0 to 24 with cursor "25", then pins 25
  // to 29 with the end cursor, since 50 is not below 30. An end cursor starts at count and gives
  // an empty page. A bookmark that is not a number restarts at 0. The story, when set, heads every
  // page, the empty one too.
  for (int i = start; i < qMin(count, start + size); ++i)
    items.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("pin")},
                             {QStringLiteral("id"), QString::number(idBase + i)},
                             {QStringLiteral("grid_title"), QStringLiteral("Pin %1").arg(i)}});
  const int next = start + size;
  const QString cursor = next < count ? QString::number(next) : QStringLiteral("Y2JVSG81V2-end-");
  FakeResponse out;
  out.body = json(envelope(items, endpoint, cursor));
  return out;
}

}  // namespace

FakePeople::FakePeople(FakePinterest& site) : site_(site) {
  site_.routeSearchScope(QStringLiteral("users"), [this](const FakeRequest& r) { return search(r); });
  site_.server().routePrefix("/resource/UserResource/get/", [this](const FakeRequest& r) { return profile(r); });
  site_.server().routePrefix("/userpics/", [this](const FakeRequest& r) { return picture(r); });
  site_.server().routePrefix("/resource/UserPinsResource/get/", [this](const FakeRequest& r) { return userPins(r); });
  site_.server().routePrefix("/resource/BoardFeedResource/get/", [this](const FakeRequest& r) { return boardPins(r); });
  site_.server().routePrefix("/resource/BoardResource/get/", [this](const FakeRequest& r) { return board(r); });
}

QString FakePeople::idFor(const QString& userName) {
  // Derives a stable id from the case-folded name. The first 7 SHA-1 bytes are read big-endian,
  // reduced to their last 14 decimal digits, zero-padded, and placed behind a fixed prefix, so one
  // name in any case maps to one id.
  const QByteArray h = QCryptographicHash::hash(userName.toLower().toUtf8(), QCryptographicHash::Sha1);
  quint64 n = 0;
  for (int i = 0; i < 7; ++i) n = (n << 8) | quint8(h.at(i));
  return QStringLiteral("5629") + QString::number(n % 100000000000000ULL).rightJustified(14, QLatin1Char('0'));
}

void FakePeople::addUser(const FakeUser& user) {
  QMutexLocker lock(&mutex_);
  // A new or replaced user drops its cached profile answer, so the next profile request is built
  // from this data.
  users_.insert(user.userName.toLower(), user);
  answerCache_.remove(user.userName.toLower());
}

void FakePeople::setSearchResults(const QString& query, const QStringList& userNames) {
  QMutexLocker lock(&mutex_);
  results_.insert(query, userNames);
  // Any exact pages set for the query are dropped, since search prefers pages_ over results_.
  pages_.remove(query);
}

void FakePeople::setSearchPages(const QString& query, const QList<QStringList>& pages, bool endOnLastPage) {
  QMutexLocker lock(&mutex_);
  pages_.insert(query, pages);
  endOnLast_.insert(query, endOnLastPage);
}

void FakePeople::setSearchStatus(int status) {
  QMutexLocker lock(&mutex_);
  searchStatus_ = status;
}

void FakePeople::setUserPins(const QString& userName, int count) {
  QMutexLocker lock(&mutex_);
  userPins_.insert(userName.toLower(), count);
}

void FakePeople::setBoardPins(const QString& boardId, int count) {
  QMutexLocker lock(&mutex_);
  boardPins_.insert(boardId, count);
}

void FakePeople::setFeedStory(const QString& storyId) {
  QMutexLocker lock(&mutex_);
  feedStory_ = storyId;
}

void FakePeople::setBoard(const QString& owner, const QString& slug, const QString& boardId) {
  QMutexLocker lock(&mutex_);
  boards_.insert(owner.toLower() + QLatin1Char('/') + slug.toLower(), boardId);
}

// Unknown owner/slug pairs answer 404; known ones get a minimal board whose name is built from its
// id. The bookmark passed is null, not undefined, so envelope writes it.
FakeResponse FakePeople::board(const FakeRequest& request) {
  const QJsonObject options = optionsOf(request);
  const QString key = options.value(QStringLiteral("username")).toString().toLower() + QLatin1Char('/') +
                      options.value(QStringLiteral("slug")).toString().toLower();
  QString id;
  {
    QMutexLocker lock(&mutex_);
    id = boards_.value(key);
  }
  if (id.isEmpty()) return FakeResponse::withStatus(404, "{\"resource_response\":{\"status\":\"failure\"}}");
  FakeResponse r;
  r.body = json(envelope(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("type"), QStringLiteral("board")},
                                     {QStringLiteral("name"), QStringLiteral("Board ") + id}},
                         QStringLiteral("v3_get_board"), QJsonValue()));
  return r;
}

void FakePeople::setProfileDelay(int ms) {
  QMutexLocker lock(&mutex_);
  profileDelayMs_ = ms;
}

int FakePeople::searchRequests() const { QMutexLocker l(&mutex_); return searches_; }
int FakePeople::profileRequests() const { QMutexLocker l(&mutex_); return profiles_; }
int FakePeople::pictureRequests() const { QMutexLocker l(&mutex_); return pictures_; }
int FakePeople::feedRequests() const { QMutexLocker l(&mutex_); return feeds_; }
QStringList FakePeople::profileNames() const { QMutexLocker l(&mutex_); return profileNames_; }

QByteArray FakePeople::fixtureText() {
  // Read once per process on first use. A missing or unreadable fixture gives empty bytes, and
  // fixtureData then gives an empty object.
  static const QByteArray text = [] {
    QFile f(QStringLiteral(TESSALY_FIXTURES "/user_profile.json"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  return text;
}

QJsonObject FakePeople::fixtureData() {
  return QJsonDocument::fromJson(fixtureText())
      .object()
      .value(QStringLiteral("resource_response"))
      .toObject()
      .value(QStringLiteral("data"))
      .toObject();
}

// Locks mutex_, so callers must not hold it. A name never added gets a FakeUser with that name as
// asked and the hashed id; a registered user with an empty id also gets the hashed one.
FakeUser FakePeople::userFor(const QString& name) const {
  QMutexLocker lock(&mutex_);
  FakeUser u = users_.value(name.toLower());
  if (u.userName.isEmpty()) u.userName = name;
  if (u.id.isEmpty()) u.id = idFor(name);
  return u;
}

QByteArray FakePeople::profileAnswer(const QString& userName) const {
  {
    QMutexLocker lock(&mutex_);
    const auto it = answerCache_.constFind(userName.toLower());
    if (it != answerCache_.cend()) return *it;
  }
  // Built outside the lock because userFor takes it; two requests racing here both store the same
  // bytes.
  const FakeUser u = userFor(userName);
  QJsonObject data = fixtureData();
  data.insert(QStringLiteral("username"), u.userName);
  data.insert(QStringLiteral("id"), u.id);
  data.insert(QStringLiteral("full_name"), QStringLiteral("Name of ") + u.userName);
  if (u.fault == PinFault::NoThumbnail) data.remove(QStringLiteral("image_large_url"));
  else data.insert(QStringLiteral("image_large_url"), site_.root() + QStringLiteral("/userpics/") + u.userName + QStringLiteral(".png?v=1"));
  if (u.edit) u.edit(data);
  // The fixture is parsed again so every other field of the envelope stays as the file has it, and
  // only data is swapped.
  QJsonObject doc = QJsonDocument::fromJson(fixtureText()).object();
  QJsonObject rr = doc.value(QStringLiteral("resource_response")).toObject();
  rr.insert(QStringLiteral("data"), data);
  doc.insert(QStringLiteral("resource_response"), rr);
  const QByteArray out = QJsonDocument(doc).toJson(QJsonDocument::Compact);
  QMutexLocker lock(&mutex_);
  answerCache_.insert(userName.toLower(), out);
  return out;
}

FakeResponse FakePeople::search(const FakeRequest& request) {
  const QJsonObject options = optionsOf(request);
  const QString query = options.value(QStringLiteral("query")).toString();
  const QString bookmark = options.value(QStringLiteral("bookmarks")).toArray().at(0).toString();
  QList<QStringList> pages;
  bool endOnLast = true;
  {
    QMutexLocker lock(&mutex_);
    // The request is counted before the status check, so faulted searches count too. Status 1
    // answers an HTML page and 2 a JSON body cut off inside the first id. Values other than 404,
    // 500, 429, 1 and 2 search normally.
    ++searches_;
    if (searchStatus_ == 404) return FakeResponse::withStatus(404, "{\"resource_response\":{\"status\":\"failure\"}}");
    if (searchStatus_ == 500) return faultAnswer(PinFault::ServerError);
    if (searchStatus_ == 429) return faultAnswer(PinFault::TooMany);
    if (searchStatus_ == 1) return faultAnswer(PinFault::Html);
    if (searchStatus_ == 2) return FakeResponse::text("{\"resource_response\":{\"data\":{\"results\":[{\"id\":\"12", "application/json");
    if (pages_.contains(query)) {
      pages = pages_.value(query);
      endOnLast = endOnLast_.value(query, true);
    } else {
      const QStringList names = results_.value(query);
      // Without exact pages, the flat name list is cut into pageSize chunks; a query never set
      // gives no pages at all.
      for (qsizetype i = 0; i < names.size(); i += pageSize) pages << names.mid(i, pageSize);
    }
  }
  int page = 0;
  // Cursors look like "U<page>" with an optional "-end-", so "U2-end-" reads as page 2. An empty
  // or other cursor starts at page 0.
  if (bookmark.startsWith(QLatin1Char('U'))) page = bookmark.mid(1).section(QLatin1Char('-'), 0, 0).toInt();
  // Past the last page a service that never ends its cursor keeps sending the last page again.
  if (!pages.isEmpty() && page >= pages.size() && !endOnLast) page = int(pages.size()) - 1;
  QJsonArray results;
  if (page < pages.size()) {
    for (const QString& entry : pages.at(page)) {
      // Entry prefixes script odd results: an empty entry becomes a story item, "#name" a user
      // whose id carries a leading "U", and "@name" a user with only an id.
      if (entry.isEmpty()) {
        results.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("story")},
                                   {QStringLiteral("story_type"), QStringLiteral("related_searches")}});
        continue;
      }
      const bool badId = entry.startsWith(QLatin1Char('#'));
      const bool noName = entry.startsWith(QLatin1Char('@'));
      const QString name = badId || noName ? entry.mid(1) : entry;
      if (noName) {
        results.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("user")}, {QStringLiteral("id"), userFor(name).id}});
        continue;
      }
      results.append(QJsonObject{
          {QStringLiteral("type"), QStringLiteral("user")},
          {QStringLiteral("id"), badId ? QStringLiteral("U") + idFor(name) : userFor(name).id},
          {QStringLiteral("username"), name},
          {QStringLiteral("full_name"), QStringLiteral("Name of ") + name},
          {QStringLiteral("follower_count"), 1200},
          {QStringLiteral("image_medium_url"), site_.root() + QStringLiteral("/userpics/") + name + QStringLiteral(".png")},
          {QStringLiteral("verified_identity"), QJsonObject{}}});
    }
  }
  // The next cursor is always one page on: with three pages, "U2" is the last and yields
  // "U3-end-". A query with no pages answers empty results and "U1-end-". Without endOnLast the
  // cursor never ends, and the clamp above keeps repeating the last page.
  const bool last = page + 1 >= pages.size();
  QString next = QStringLiteral("U%1").arg(page + 1);
  if (last && endOnLast) next += QStringLiteral("-end-");
  const QJsonObject data{{QStringLiteral("results"), results}, {QStringLiteral("sensitivity"), QJsonObject{}}};
  FakeResponse r;
  r.body = json(envelope(data, QStringLiteral("v3_base_search"), next));
  return r;
}

FakeResponse FakePeople::profile(const FakeRequest& request) {
  // Each request is counted and its name recorded before any fault is applied, in arrival order.
  const QString name = QString::fromStdString(request.param("username"));
  int delay = 0;
  {
    QMutexLocker lock(&mutex_);
    ++profiles_;
    profileNames_ << name;
    delay = profileDelayMs_;
  }
  const FakeUser u = userFor(name);
  FakeResponse r = faultAnswer(u.fault);
  if (r.body.empty()) {
    QByteArray body = profileAnswer(name);
    // Truncated keeps the first half of the normal body: a 401-byte answer is cut to 200 bytes,
    // leaving broken JSON.
    if (u.fault == PinFault::Truncated) body.truncate(body.size() / 2);
    r.body = body.toStdString();
  }
  // The delay set by setProfileDelay applies to fault answers too, and Slow adds the site's slowMs
  // on top.
  r.delayMs = delay + (u.fault == PinFault::Slow ? site_.slowMs : 0);
  return r;
}

FakeResponse FakePeople::picture(const FakeRequest& request) {
  // The name is the rest of the path after "/userpics/", with a trailing ".png" removed so that it
  // matches the user name.
  QString name = QString::fromStdString(request.path.substr(std::string("/userpics/").size()));
  if (name.endsWith(QLatin1String(".png"))) name.chop(4);
  {
    QMutexLocker lock(&mutex_);
    ++pictures_;
  }
  const FakeUser u = userFor(name);
  if (u.fault == PinFault::ThumbMissing) return FakeResponse::withStatus(404, "not found");
  if (u.fault == PinFault::ThumbNotImage) return FakeResponse::text("<html><body>Access denied</body></html>", "text/html");
  const QByteArray& png = FakePinterest::png();
  return FakeResponse::text(std::string(png.constData(), size_t(png.size())), "image/png");
}

FakeResponse FakePeople::userPins(const FakeRequest& request) {
  const QString name = QString::fromStdString(request.param("username"));
  int count = 0;
  QString story;
  {
    QMutexLocker lock(&mutex_);
    ++feeds_;
    // Only users given a pin count have a feed; others answer 404, though the request is still
    // counted.
    if (!userPins_.contains(name.toLower())) return FakeResponse::withStatus(404, "{\"resource_response\":{\"status\":\"failure\"}}");
    count = userPins_.value(name.toLower());
    story = feedStory_;
  }
  // User feeds and board feeds number their pins from different bases, so ids from the two feeds
  // differ while counts stay under the gap between the bases.
  return pinFeed(request, count, 770000000000LL, QStringLiteral("v3_user_pins"), story);
}

FakeResponse FakePeople::boardPins(const FakeRequest& request) {
  const QString board = optionsOf(request).value(QStringLiteral("board_id")).toString();
  int count = 0;
  QString story;
  {
    QMutexLocker lock(&mutex_);
    ++feeds_;
    // Board feeds are keyed by the board_id option exactly as given, without case folding.
    if (!boardPins_.contains(board)) return FakeResponse::withStatus(404, "{\"resource_response\":{\"status\":\"failure\"}}");
    count = boardPins_.value(board);
    story = feedStory_;
  }
  return pinFeed(request, count, 660000000000LL, QStringLiteral("v3_board_feed"), story);
}

}  // namespace tessaly::test
