/*
 * Fakes the board side of the site on the shared FakePinterest server: board search, a board's
 * details, a user's board feed and cover images, each under a route prefix. Tests register boards,
 * search pages and per-user lists under one mutex. The handlers parse the request's data options,
 * copy what they need while holding the lock, and build the JSON after releasing it. Paging uses
 * bookmarks the fake hands out itself: "B<n>" for search and "F<n>" for feeds, with "-end-" added
 * on the final page. Board ids also key the cover faults, so a cover URL taken from a detail
 * answer finds its board's fault.
 */
#include "FakeBoards.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>

namespace tessaly::test {
namespace {

const std::string kSearchPath = "/resource/BaseSearchResource/get/";
const std::string kDetailPath = "/resource/BoardResource/get/";
const std::string kFeedPath = "/resource/BoardsFeedResource/get/";
const std::string kCoverPrefix = "/covers/";
// setSearchResults splits its list into search pages of this size.
constexpr int kSearchPageSize = 25;

// A missing or invalid data parameter gives an empty options object, so every lookup falls back to
// its default.
QJsonObject optionsOf(const FakeRequest& r) {
  const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(r.param("data")));
  return d.object().value(QStringLiteral("options")).toObject();
}

std::string json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }

// The bookmark is added only when it is non-null; detail answers pass the default and so carry
// none.
QJsonObject envelope(const QJsonValue& data, const QString& endpoint, const QString& bookmark = {}) {
  QJsonObject rr{{QStringLiteral("status"), QStringLiteral("success")},
                 {QStringLiteral("code"), 0},
                 {QStringLiteral("message"), QStringLiteral("ok")},
                 {QStringLiteral("endpoint_name"), endpoint},
                 {QStringLiteral("data"), data},
                 {QStringLiteral("http_status"), 200}};
  if (!bookmark.isNull()) rr.insert(QStringLiteral("bookmark"), bookmark);
  return QJsonObject{{QStringLiteral("resource_response"), rr},
                     {QStringLiteral("client_context"), QJsonObject{{QStringLiteral("analysis_ua"), QJsonObject{}}}},
                     {QStringLiteral("request_identifier"), QStringLiteral("5011843260713791")}};
}

// Lower-cased, so board lookups ignore the case of both owner and slug.
QString key(const QString& owner, const QString& slug) { return (owner + QLatin1Char('/') + slug).toLower(); }

QJsonObject ownerObject(const FakeBoard& b, const QString& root) {
  // The owner id reuses the last six characters of the board id.
  return QJsonObject{{QStringLiteral("id"), QStringLiteral("7000") + b.id.right(6)},
                     {QStringLiteral("username"), b.owner},
                     {QStringLiteral("full_name"), QStringLiteral("Owner ") + b.owner},
                     {QStringLiteral("follower_count"), 12345},
                     {QStringLiteral("country"), QStringLiteral("US")},
                     {QStringLiteral("domain_url"), b.owner + QStringLiteral(".example.com")},
                     {QStringLiteral("image_medium_url"), root + QStringLiteral("/avatars/") + b.owner + QStringLiteral(".jpg")},
                     {QStringLiteral("type"), QStringLiteral("user")}};
}

// A board as the search and the feed list it.
QJsonObject listItem(const FakeBoard& b, const QString& root) {
  // A board with an empty id is listed as a story instead, letting tests mix non-board entries
  // into results.
  if (b.id.isEmpty())
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("story")},
                       {QStringLiteral("story_type"), QStringLiteral("related_searches")}};
  QJsonObject owner = ownerObject(b, root);
  // Listed owners carry 4321 followers, while detail answers keep 12345.
  owner.insert(QStringLiteral("follower_count"), 4321);
  return QJsonObject{{QStringLiteral("node_id"), QStringLiteral("Qm9hcmQ6") + b.id},
                     {QStringLiteral("id"), b.id},
                     {QStringLiteral("type"), QStringLiteral("board")},
                     {QStringLiteral("name"), QStringLiteral("Board ") + b.slug},
                     {QStringLiteral("url"), QLatin1Char('/') + b.owner + QLatin1Char('/') + b.slug + QLatin1Char('/')},
                     {QStringLiteral("pin_count"), 57},
                     {QStringLiteral("owner"), owner}};
}

}  // namespace

// The loop value is zero-padded to five digits and appended to the id. Owners cycle through seven
// names, so i = 8 gives owner "owner1" and slug "garden-ideas-8".
QList<FakeBoard> makeBoards(int count, int from) {
  QList<FakeBoard> out;
  for (int i = from; i < from + count; ++i)
    out << FakeBoard{QStringLiteral("6014518200%1").arg(i, 5, 10, QLatin1Char('0')),
                     QStringLiteral("owner%1").arg(i % 7), QStringLiteral("garden-ideas-%1").arg(i), BoardFault::None, {}};
  return out;
}

FakeBoards::FakeBoards(FakePinterest& site) : site_(site) {
  FakeServer& s = site_.server();
  s.routePrefix(kSearchPath, [this](const FakeRequest& r) { return search(r); });
  s.routePrefix(kDetailPath, [this](const FakeRequest& r) { return detail(r); });
  s.routePrefix(kFeedPath, [this](const FakeRequest& r) { return feed(r); });
  s.routePrefix(kCoverPrefix, [this](const FakeRequest& r) { return cover(r); });
}

void FakeBoards::addBoard(const FakeBoard& board) {
  QMutexLocker lock(&mutex_);
  // The same owner and slug replace the earlier board; the cover fault is keyed by board id.
  boards_.insert(key(board.owner, board.slug), board);
  coverFaults_.insert(board.id, board.fault);
}

void FakeBoards::setSearchResults(const QString& query, const QList<FakeBoard>& boards) {
  QList<QList<FakeBoard>> pages;
  // For example, 60 boards become pages of 25, 25 and 10.
  for (qsizetype i = 0; i < boards.size(); i += kSearchPageSize) pages << boards.mid(i, kSearchPageSize);
  setSearchPages(query, pages, true);
}

void FakeBoards::setSearchPages(const QString& query, const QList<QList<FakeBoard>>& pages, bool endOnLastPage) {
  QMutexLocker lock(&mutex_);
  pages_.insert(query, pages);
  endOnLast_.insert(query, endOnLastPage);
}

void FakeBoards::setSearchNotFound(bool on) {
  QMutexLocker lock(&mutex_);
  notFound_ = on;
}

void FakeBoards::setUserBoards(const QString& user, const QList<FakeBoard>& boards, bool repeat) {
  QMutexLocker lock(&mutex_);
  userBoards_.insert(user, boards);
  userRepeat_.insert(user, repeat);
}

void FakeBoards::setDetailDelay(int ms) {
  QMutexLocker lock(&mutex_);
  detailDelayMs_ = ms;
}

// The counts come from the server's request log, counted by path.
int FakeBoards::searchRequests() const { return site_.server().requestCount(kSearchPath); }
int FakeBoards::detailRequests() const { return site_.server().requestCount(kDetailPath); }
int FakeBoards::feedRequests() const { return site_.server().requestCount(kFeedPath); }
int FakeBoards::coverRequests() const {
  int n = 0;
  for (const FakeRequest& r : site_.server().requests())
    if (r.path.rfind(kCoverPrefix, 0) == 0) ++n;
  return n;
}

QList<int> FakeBoards::feedPageSizes() const {
  QMutexLocker lock(&mutex_);
  return feedPageSizes_;
}

FakeResponse FakeBoards::search(const FakeRequest& request) {
  const QJsonObject options = optionsOf(request);
  // Searches in any other scope go to the site's pin search, which shares this route.
  if (options.value(QStringLiteral("scope")).toString() != QLatin1String("boards")) return site_.pinSearchAnswer(request);
  QString query = options.value(QStringLiteral("query")).toString();
  // "+" becomes a space, so a "garden+ideas" query finds results registered as "garden ideas".
  query.replace(QLatin1Char('+'), QLatin1Char(' '));
  const QString bookmark = options.value(QStringLiteral("bookmarks")).toArray().at(0).toString();
  QList<QList<FakeBoard>> pages;
  bool endOnLast = true;
  {
    QMutexLocker lock(&mutex_);
    if (notFound_) return FakeResponse::withStatus(404, "not found");
    pages = pages_.value(query);
    endOnLast = endOnLast_.value(query, true);
  }
  int page = 0;
  // "B2-end-" reads as page 2. A bookmark that does not start with 'B', including none, means page
  // 0.
  if (bookmark.startsWith(QLatin1Char('B'))) page = bookmark.mid(1).section(QLatin1Char('-'), 0, 0).toInt();
  // A page past the end is clamped to the last one, so that page repeats. With no pages, the page
  // stays 0 and the results are empty.
  if (!pages.isEmpty() && page >= pages.size()) page = pages.size() - 1;
  QJsonArray results;
  if (page < pages.size())
    for (const FakeBoard& b : pages.at(page)) results.append(listItem(b, site_.root()));
  // With three pages, page 0 answers "B1" and page 2 answers "B2-end-". Without endOnLast, page 2
  // answers "B2", so a client keeps receiving the last page.
  const bool last = page + 1 >= pages.size();
  QString next = QStringLiteral("B%1").arg(last ? page : page + 1);
  if (last && endOnLast) next += QStringLiteral("-end-");
  const QJsonObject data{{QStringLiteral("results"), results}, {QStringLiteral("sensitivity"), QJsonObject{}}};
  FakeResponse r;
  r.body = json(envelope(data, QStringLiteral("v3_base_search"), next));
  return r;
}

FakeBoard FakeBoards::boardFor(const QString& owner, const QString& slug) const {
  QMutexLocker lock(&mutex_);
  const auto it = boards_.constFind(key(owner, slug));
  if (it != boards_.cend()) return *it;
  // An unregistered owner and slug still get a board. Its id is "55" plus 11 zero-padded digits
  // from the key's hash, so the same pair gives the same id within a run.
  const QString id = QStringLiteral("55%1").arg(qHash(key(owner, slug)) % 100000000000ULL, 11, 10, QLatin1Char('0'));
  return FakeBoard{id, owner, slug, BoardFault::None, {}};
}

QByteArray FakeBoards::boardAnswer(const FakeBoard& b) const {
  const QString root = site_.root();
  QJsonObject data{
      {QStringLiteral("id"), b.id},
      {QStringLiteral("node_id"), QStringLiteral("Qm9hcmQ6") + b.id},
      {QStringLiteral("type"), QStringLiteral("board")},
      {QStringLiteral("name"), QStringLiteral("Board ") + b.slug},
      {QStringLiteral("url"), QLatin1Char('/') + b.owner + QLatin1Char('/') + b.slug + QLatin1Char('/')},
      {QStringLiteral("description"), QStringLiteral("Ideas for the garden\nand the patio")},
      {QStringLiteral("topic"), QStringLiteral("gardening")},
      {QStringLiteral("category"), QStringLiteral("home_decor")},
      {QStringLiteral("follower_count"), 1234567},
      {QStringLiteral("pin_count"), 2048},
      {QStringLiteral("image_cover_url"), root + QStringLiteral("/covers/") + b.id + QStringLiteral(".png")},
      {QStringLiteral("board_order_modified_at"), QStringLiteral("Tue, 05 Mar 2024 18:22:31 +0000")},
      {QStringLiteral("collaborator_requests_enabled"), false},
      {QStringLiteral("is_collaborative"), true},
      {QStringLiteral("privacy"), QStringLiteral("public")},
      {QStringLiteral("owner"), ownerObject(b, root)},
      {QStringLiteral("seo_related_interests"),
       QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Garden Design")},
                              {QStringLiteral("id"), QStringLiteral("935249274030")}},
                  QJsonObject{{QStringLiteral("name"), QStringLiteral("Patio")},
                              {QStringLiteral("id"), QStringLiteral("918530398158")}}}},
  };
  // NoCover removes the cover URL from the answer.
  if (b.fault == BoardFault::NoCover) data.remove(QStringLiteral("image_cover_url"));
  // edit runs last, so a test can change or drop any field.
  if (b.edit) b.edit(data);
  return QByteArray::fromStdString(json(envelope(data, QStringLiteral("v3_get_board"))));
}

FakeResponse FakeBoards::detail(const FakeRequest& request) {
  const QJsonObject options = optionsOf(request);
  const FakeBoard b = boardFor(options.value(QStringLiteral("username")).toString(),
                               options.value(QStringLiteral("slug")).toString());
  FakeResponse r;
  {
    QMutexLocker lock(&mutex_);
    // The detail delay also applies to the fault answers.
    r.delayMs = detailDelayMs_;
  }
  // Fault answers return early; Truncated, NoCover and the other cases fall through to a full
  // answer.
  switch (b.fault) {
    case BoardFault::NotFound: r.status = 404; r.body = "not found"; return r;
    case BoardFault::ServerError: r.status = 500; r.body = "error"; return r;
    case BoardFault::TooMany: r.status = 429; r.body = "slow down"; r.headers = {{"Retry-After", "0"}}; return r;
    case BoardFault::Html:
      r.body = "<!DOCTYPE html><html><body>Log in to see more</body></html>";
      r.contentType = "text/html; charset=utf-8";
      return r;
    default: break;
  }
  r.body = boardAnswer(b).toStdString();
  // Cutting the body in half leaves JSON that cannot be parsed.
  if (b.fault == BoardFault::Truncated) r.body.resize(r.body.size() / 2);
  return r;
}

FakeResponse FakeBoards::feed(const FakeRequest& request) {
  const QJsonObject options = optionsOf(request);
  const QString user = options.value(QStringLiteral("username")).toString();
  // page_size is read as a string. A missing, non-numeric or number-typed value reads as 0 and is
  // raised to 1.
  const int pageSize = qMax(1, options.value(QStringLiteral("page_size")).toString().toInt());
  const QString bookmark = options.value(QStringLiteral("bookmarks")).toArray().at(0).toString();
  QList<FakeBoard> boards;
  bool repeat = false;
  {
    QMutexLocker lock(&mutex_);
    // The size is recorded before the user check, so requests for unknown users are logged too.
    feedPageSizes_ << pageSize;
    if (!userBoards_.contains(user)) return FakeResponse::withStatus(404, "not found");
    boards = userBoards_.value(user);
    repeat = userRepeat_.value(user);
  }
  int page = 0;
  // With repeat, the bookmark is ignored: every request gets the first page and never an end
  // marker.
  if (!repeat && bookmark.startsWith(QLatin1Char('F'))) page = bookmark.mid(1).section(QLatin1Char('-'), 0, 0).toInt();
  QJsonArray data;
  // A page past the end yields an empty list.
  for (const FakeBoard& b : boards.mid(qsizetype(page) * pageSize, pageSize)) data.append(listItem(b, site_.root()));
  // With 5 boards and page size 2, pages 0, 1 and 2 answer "F1", "F2" and "F3-end-", because 3 × 2
  // ≥ 5.
  const bool last = !repeat && (page + 1) * pageSize >= boards.size();
  QString next = QStringLiteral("F%1").arg(page + 1);
  if (last) next += QStringLiteral("-end-");
  FakeResponse r;
  r.body = json(envelope(data, QStringLiteral("v3_get_user_boards"), next));
  return r;
}

FakeResponse FakeBoards::cover(const FakeRequest& request) {
  // The path "/covers/<id>.png" leaves the id once the four-character suffix is chopped.
  QString name = QString::fromStdString(request.path.substr(kCoverPrefix.size()));
  name.chop(4);  // ".png"
  BoardFault fault;
  {
    QMutexLocker lock(&mutex_);
    // An id never added counts as no fault, so its cover is served.
    fault = coverFaults_.value(name, BoardFault::None);
  }
  if (fault == BoardFault::CoverMissing) return FakeResponse::withStatus(404, "not found");
  const QByteArray& png = FakePinterest::png();
  // Every cover that is served uses the same image bytes.
  return FakeResponse::text(std::string(png.constData(), size_t(png.size())), "image/png");
}

}  // namespace tessaly::test
