/*
 * Runs the fake site: a FakeServer carries routes for search, pin detail, thumbnails and
 * originals, and a raw-socket relay (FrontDoor) sits in front of it on its own loopback port.
 * Clients talk to the relay, which records each request target, encodes any extra "?" and forwards
 * the request to the server. The handlers then build answers from the saved fixture and from the
 * pins, pages, faults and delays held in the hash fields under mutex_. Every URL inside an answer
 * is built from root(), so image addresses also lead back through the relay. Detail answers are
 * cached by pin id unless the pin has edit or text hooks.
 */
#include "FakePinterest.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace tessaly::test {
namespace {

// These prefixes are used both to register the routes and to count requests, so the routes and the
// counters always match.
const std::string kSearchPath = "/resource/BaseSearchResource/get/";
const std::string kDetailPath = "/resource/PinResource/get/";
const std::string kThumbPrefix = "/thumbs/";

// The service sends its parameters as JSON in the "data" query parameter. If that parameter is
// missing or is not JSON, the parsed document is null and this returns an empty options object.
QJsonObject optionsOf(const FakeRequest& r) {
  const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(r.param("data")));
  return d.object().value(QStringLiteral("options")).toObject();
}

std::string json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }

// The bookmark is added only when it is non-null. The default {} is a null QString, so detail
// answers carry none, while an empty but non-null string would still be added.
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
                     {QStringLiteral("request_identifier"), QStringLiteral("4011843260713791")}};
}

// Three shapes, chosen by the item string: "" gives a story with no id, and "story:123" gives a
// story with id "123" (mid(6) drops the prefix). Anything else is a pin whose thumbnail is
// root/thumbs/<id>.png, served by the thumbnail route.
QJsonObject searchItem(const QString& id, const QString& root) {
  if (id.isEmpty())  // a module the service mixes into results: no "id"
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("story")},
                       {QStringLiteral("story_type"), QStringLiteral("related_searches")}};
  if (id.startsWith(QLatin1String("story:")))  // a story module with its own long numeric id
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("story")},
                       {QStringLiteral("id"), id.mid(6)},
                       {QStringLiteral("story_type"), QStringLiteral("search_idea_pins")},
                       {QStringLiteral("display_options"), QJsonObject{{QStringLiteral("is_editable"), false}}},
                       {QStringLiteral("objects"), QJsonArray{}}};
  const QString thumb = root + QStringLiteral("/thumbs/") + id + QStringLiteral(".png");
  return QJsonObject{
      {QStringLiteral("node_id"), QStringLiteral("UGluOj") + id},
      {QStringLiteral("id"), id},
      {QStringLiteral("type"), QStringLiteral("pin")},
      {QStringLiteral("grid_title"), QStringLiteral("Red shoes ") + id},
      {QStringLiteral("images"),
       QJsonObject{{QStringLiteral("236x"), QJsonObject{{QStringLiteral("width"), 236},
                                                         {QStringLiteral("url"), thumb}}}}},
      {QStringLiteral("reaction_counts"), QJsonObject{{QStringLiteral("1"), 3}}}};
}

// send may write only part of the buffer, so this loops until everything is sent. MSG_NOSIGNAL
// makes a closed peer return an error instead of raising SIGPIPE in the test process. A send that
// returns 0 or fails gives false.
bool sendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

// Accepts each connection, reads the request head, encodes every "?" after the first in its
// target, asks the backend with "Connection: close" and relays the answer until it closes.
struct FakePinterest::FrontDoor {
  // Binding to port 0 makes the system pick a free loopback port, which getsockname reads back.
  // The accept thread starts last, once port is known.
  explicit FrontDoor(int backendPort) : backend(backendPort) {
    listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listenFd, 64);
    socklen_t len = sizeof addr;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    acceptor = std::thread([this] { serve(); });
  }
  // Setting stop ends serve within one 50 ms poll. The destructor then waits until no detached
  // relay thread is still running, because those threads use this object.
  ~FrontDoor() {
    stop = true;
    acceptor.join();
    ::close(listenFd);
    while (active.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  void serve() {
    while (!stop) {
      pollfd p{listenFd, POLLIN, 0};
      // The 50 ms poll timeout keeps the loop checking stop instead of blocking in accept.
      if (::poll(&p, 1, 50) <= 0) continue;
      const int fd = ::accept(listenFd, nullptr, nullptr);
      if (fd < 0) continue;
      // Detached, so a long run does not pile up finished threads; the destructor waits for them.
      ++active;
      std::thread([this, fd] {
        relay(fd);
        --active;
      }).detach();
    }
  }
  void relay(int client) {
    std::string head;
    char buf[16384];
    // The loop reads until the blank line that ends the head. Only the head is parsed and
    // forwarded.
    while (head.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(client, buf, sizeof buf, 0);
      if (n <= 0) {
        ::close(client);
        return;
      }
      head.append(buf, size_t(n));
    }
    const size_t lineEnd = head.find("\r\n");
    std::string line = head.substr(0, lineEnd);
    // The target lies between the first and last spaces of "METHOD target VERSION".
    const size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
    std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    {
      // The target is recorded before it is rewritten, so rawTargets shows exactly what the client
      // sent.
      std::lock_guard<std::mutex> lock(mutex);
      targets.push_back(target);
    }
    // The search begins after the first "?"; each later "?" becomes "%3F", and the next search
    // resumes past the inserted text. Example: "/r/?u=/search/pins/?q=x" becomes
    // "/r/?u=/search/pins/%3Fq=x". With no "?" at all, the search starts at the end of the string,
    // finds nothing, and the target is left unchanged.
    const size_t q = target.find('?');
    for (size_t i = target.find('?', q == std::string::npos ? target.size() : q + 1); i != std::string::npos;
         i = target.find('?', i + 3))
      target.replace(i, 1, "%3F");
    // "Connection: close" goes first and any Connection header from the client is dropped. The
    // backend then closes after one answer, which is what ends the relay loop below.
    std::string out = line.substr(0, sp1 + 1) + target + line.substr(sp2) + "\r\nConnection: close";
    for (size_t pos = lineEnd + 2; pos < head.size();) {
      const size_t e = head.find("\r\n", pos);
      const std::string h = head.substr(pos, e - pos);
      pos = e + 2;
      if (h.empty()) break;
      // Header names are matched without regard to case over the 11 characters of "connection:".
      if (h.size() >= 11 && strncasecmp(h.c_str(), "connection:", 11) == 0) continue;
      out += "\r\n" + h;
    }
    out += "\r\n\r\n";
    const int up = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(backend));
    // Each client connection gets exactly one upstream connection and one answer. If connect or
    // send fails, the client is simply closed without an answer.
    if (::connect(up, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && sendAll(up, out.data(), out.size())) {
      for (ssize_t n; (n = ::recv(up, buf, sizeof buf, 0)) > 0;)
        if (!sendAll(client, buf, size_t(n))) break;
    }
    ::close(up);
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
  }

  // The backend port is FakeServer's own port; the relay forwards there.
  int backend;
  int listenFd = -1;
  int port = 0;
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::atomic<int> active{0};
  // Guarded by mutex, because relay threads append to it while rawTargets copies it.
  std::vector<std::string> targets;
  std::thread acceptor;
};

// door_ is reset explicitly here, after the server has stopped, rather than left to member
// destruction.
FakePinterest::~FakePinterest() {
  // The handlers read the pins and pages below; a request still in flight when a test ends (after
  // "Stop", say) must be answered before they go.
  // The handlers read the root through the door, so the server stops first.
  server_.stop();
  door_.reset();
}

// This is the relay's port, not the server's, so every URL placed in an answer passes through the
// front door.
QString FakePinterest::root() const { return QStringLiteral("http://127.0.0.1:%1").arg(door_->port); }

std::vector<std::string> FakePinterest::rawTargets() const {
  std::lock_guard<std::mutex> lock(door_->mutex);
  return door_->targets;
}

// The door is built in the initializer list from server_.port(). That works only because server_
// is declared before door_ and is therefore constructed first.
FakePinterest::FakePinterest() : door_(std::make_unique<FrontDoor>(server_.port())) {
  server_.routePrefix(kSearchPath, [this](const FakeRequest& r) { return search(r); });
  server_.routePrefix(kDetailPath, [this](const FakeRequest& r) { return detail(r); });
  server_.routePrefix(kThumbPrefix, [this](const FakeRequest& r) { return thumbnail(r); });
  // Originals of any name get the same PNG, and no fault applies to them.
  server_.routePrefix("/orig/", [](const FakeRequest&) {
    return FakeResponse::text(std::string(png().constData(), size_t(png().size())), "image/png");
  });
}

const QByteArray& FakePinterest::png() {
  // Rendered once, on first use, through static initialization: a 136x136 picture in one flat
  // colour, shared by thumbnails and originals.
  static const QByteArray bytes = [] {
    QImage image(136, 136, QImage::Format_RGB32);
    image.fill(QColor(0xc8, 0xb4, 0x9e));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
  }();
  return bytes;
}

QJsonObject FakePinterest::fixtureData() {
  // The fixture file is read once. If it cannot be opened, the parse yields an empty object.
  // Callers receive their own QJsonObject value and can change it freely.
  static const QJsonObject data = [] {
    QFile f(QStringLiteral(TESSALY_FIXTURES "/pin_detail.json"));
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll())
        .object()
        .value(QStringLiteral("resource_response"))
        .toObject()
        .value(QStringLiteral("data"))
        .toObject();
  }();
  return data;
}

QJsonObject FakePinterest::ideaPinData() {
  static const QJsonObject data = [] {
    QFile f(QStringLiteral(TESSALY_FIXTURES "/idea_pin_detail.json"));
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll())
        .object()
        .value(QStringLiteral("resource_response"))
        .toObject()
        .value(QStringLiteral("data"))
        .toObject();
  }();
  return data;
}

// Adding a pin replaces any earlier pin with that id and drops its cached answer. Thumbnail faults
// are keyed by file name, so pins sharing a thumbName share the fault, and adding a pin without a
// thumbnail fault leaves an earlier entry in place.
void FakePinterest::addPin(const FakePin& pin) {
  QMutexLocker lock(&mutex_);
  pins_.insert(pin.id, pin);
  answerCache_.remove(pin.id);
  const QString thumb = pin.thumbName.isEmpty() ? pin.id + QStringLiteral(".png") : pin.thumbName;
  if (pin.fault == PinFault::ThumbNotImage || pin.fault == PinFault::ThumbMissing ||
      pin.fault == PinFault::ThumbWrongType || pin.fault == PinFault::ThumbBroken)
    thumbFaults_.insert(thumb, pin.fault);
}

// Results and exact pages exclude each other: setting one removes the other for the same query.
void FakePinterest::setSearchResults(const QString& query, const QStringList& ids) {
  QMutexLocker lock(&mutex_);
  results_.insert(query, ids);
  pages_.remove(query);
}

void FakePinterest::setSearchPages(const QString& query, const QList<QStringList>& pages, bool endOnLastPage) {
  QMutexLocker lock(&mutex_);
  pages_.insert(query, pages);
  endOnLast_.insert(query, endOnLastPage);
  results_.remove(query);
}

void FakePinterest::setSearchNotFound(bool on) {
  QMutexLocker lock(&mutex_);
  searchNotFound_ = on;
}

void FakePinterest::setDetailDelay(int ms) {
  QMutexLocker lock(&mutex_);
  detailDelayMs_ = ms;
}

int FakePinterest::searchRequests() const { return server_.requestCount(kSearchPath); }
int FakePinterest::detailRequests() const { return server_.requestCount(kDetailPath); }
// An empty name counts every thumbnail request. Otherwise the name must match the path after
// "/thumbs/" exactly.
int FakePinterest::thumbnailRequests(const QString& name) const {
  int n = 0;
  for (const FakeRequest& r : server_.requests()) {
    if (r.path.rfind(kThumbPrefix, 0) != 0) continue;
    if (name.isEmpty() || r.path == kThumbPrefix + name.toStdString()) ++n;
  }
  return n;
}

// An unknown id gets a default FakePin with no fault; its id is filled in so callers always see
// it.
FakePin FakePinterest::pinFor(const QString& id) const {
  QMutexLocker lock(&mutex_);
  FakePin pin = pins_.value(id);
  pin.id = id;
  return pin;
}

QByteArray FakePinterest::pinAnswer(const QString& id) const {
  // pinFor takes the lock and releases it before the cache lookup locks again, because QMutex is
  // not recursive.
  const FakePin pin = pinFor(id);
  {
    QMutexLocker lock(&mutex_);
    if (auto it = answerCache_.constFind(id); it != answerCache_.cend()) return *it;
  }
  QJsonObject data = fixtureData();
  data.insert(QStringLiteral("id"), id);
  data.insert(QStringLiteral("node_id"), QStringLiteral("UGluOj") + id);
  const QString thumb = pin.thumbName.isEmpty() ? id + QStringLiteral(".png") : pin.thumbName;
  QJsonObject images = data.value(QStringLiteral("images")).toObject();
  // NoThumbnail removes the fixture's 136x136 entry. Otherwise that entry is replaced with one
  // pointing at this site's thumbnail route.
  if (pin.fault == PinFault::NoThumbnail) {
    images.remove(QStringLiteral("136x136"));
  } else {
    images.insert(QStringLiteral("136x136"),
                  QJsonObject{{QStringLiteral("width"), 136},
                              {QStringLiteral("height"), 136},
                              {QStringLiteral("url"), root() + QStringLiteral("/thumbs/") + thumb}});
  }
  images.insert(QStringLiteral("orig"), QJsonObject{{QStringLiteral("width"), 1000},
                                                    {QStringLiteral("height"), 1500},
                                                    {QStringLiteral("url"), root() + QStringLiteral("/orig/") + id +
                                                                                QStringLiteral(".png")}});
  data.insert(QStringLiteral("images"), images);
  // edit runs after all the defaults, so it can override them. text then works on the serialized
  // bytes. Pins with either hook are never cached, so their hooks run on every request.
  if (pin.edit) pin.edit(data);
  QByteArray answer = QByteArray::fromStdString(json(envelope(data, QStringLiteral("v3_get_pin"))));
  if (pin.text) pin.text(answer);
  if (!pin.edit && !pin.text) {
    QMutexLocker lock(&mutex_);
    answerCache_.insert(id, answer);
  }
  return answer;
}

FakeResponse FakePinterest::detail(const FakeRequest& request) {
  // A missing id yields "", which pinFor treats like any other unknown id.
  const QString id = optionsOf(request).value(QStringLiteral("id")).toString();
  const FakePin pin = pinFor(id);
  int delay;
  {
    QMutexLocker lock(&mutex_);
    delay = detailDelayMs_;
  }
  FakeResponse r;
  switch (pin.fault) {
    case PinFault::NotFound:
      r = FakeResponse::withStatus(404, R"({"resource_response":{"status":"failure","code":40,"http_status":404}})");
      break;
    case PinFault::ServerError: r = FakeResponse::withStatus(500, "Internal Server Error"); break;
    case PinFault::TooMany: r = FakeResponse::withStatus(429, "Too Many Requests"); break;
    case PinFault::Html:
      r = FakeResponse::text("<!DOCTYPE html><html><head><title>Pinterest</title></head><body>Log in</body></html>",
                             "text/html; charset=utf-8");
      break;
    case PinFault::Truncated: {
      // The answer is cut in half by bytes. Example: a 1000-byte answer is served as its first 500
      // bytes.
      const QByteArray full = pinAnswer(id);
      r.body = full.left(full.size() / 2).toStdString();
      break;
    }
    default: r.body = pinAnswer(id).toStdString(); break;
  }
  // Slow adds slowMs on top of the delay that every detail answer gets. Thumbnail faults and
  // NoThumbnail fall through to the normal answer.
  r.delayMs = delay + (pin.fault == PinFault::Slow ? slowMs : 0);
  return r;
}

void FakePinterest::routeSearchScope(const QString& scope, FakeServer::Handler handler) {
  QMutexLocker lock(&mutex_);
  scopeHandlers_.insert(scope, std::move(handler));
}

FakeResponse FakePinterest::search(const FakeRequest& request) {
  const QJsonObject options = optionsOf(request);
  {
    FakeServer::Handler other;
    {
      QMutexLocker lock(&mutex_);
      other = scopeHandlers_.value(options.value(QStringLiteral("scope")).toString());
    }
    // The scope handler runs after the lock is released, so it may call back into this object, for
    // example through pinSearchAnswer.
    if (other) return other(request);
  }
  const QString query = options.value(QStringLiteral("query")).toString();
  // page_size defaults to 100 when absent and is raised to at least 1, so 0 or a negative value
  // becomes 1.
  const int pageSize = qMax(1, options.value(QStringLiteral("page_size")).toInt(100));
  // Only the first bookmark is read. Without one, the page index stays 0.
  const QString bookmark = options.value(QStringLiteral("bookmarks")).toArray().at(0).toString();
  QList<QStringList> pages;
  bool endOnLast = true;
  {
    QMutexLocker lock(&mutex_);
    if (searchNotFound_) return FakeResponse::withStatus(404, "not found");
    if (pages_.contains(query)) {
      pages = pages_.value(query);
      endOnLast = endOnLast_.value(query, true);
    } else {
      const QStringList ids = results_.value(query);
      // Example: five ids with a page size of 2 give pages [a,b], [c,d] and [e].
      for (qsizetype i = 0; i < ids.size(); i += pageSize) pages << ids.mid(i, pageSize);
    }
  }
  // Cursors are opaque to the client; here "P<page index>" with "-end-" on the last page.
  int page = 0;
  // "P2-end-" parses to page 2. A bookmark not starting with "P" starts again at page 0.
  if (bookmark.startsWith(QLatin1Char('P'))) page = bookmark.mid(1).section(QLatin1Char('-'), 0, 0).toInt();
  QJsonArray results;
  if (page < pages.size())
    for (const QString& id : pages.at(page)) results.append(searchItem(id, root()));
  // A query with no pages treats page 0 as last and answers "P1-end-". Past the last page, results
  // are empty. Example: with three pages and endOnLast false, asking for page 3 returns no items
  // and the cursor "P4".
  const bool last = page + 1 >= pages.size();
  QString next = QStringLiteral("P%1").arg(page + 1);
  if (last && endOnLast) next += QStringLiteral("-end-");
  const QJsonObject data{{QStringLiteral("results"), results},
                         {QStringLiteral("sensitivity"), QJsonObject{}},
                         {QStringLiteral("query_l1_category"), QStringLiteral("fashion")}};
  FakeResponse r;
  r.body = json(envelope(data, QStringLiteral("v3_base_search"), next));
  return r;
}

FakeResponse FakePinterest::thumbnail(const FakeRequest& request) {
  // The name is the rest of the path after "/thumbs/", used as a key in thumbFaults_ just as it
  // arrived.
  const QString name = QString::fromStdString(request.path.substr(kThumbPrefix.size()));
  PinFault fault;
  {
    QMutexLocker lock(&mutex_);
    fault = thumbFaults_.value(name, PinFault::None);
  }
  if (fault == PinFault::ThumbMissing) return FakeResponse::withStatus(404, "not found");
  if (fault == PinFault::ThumbNotImage)
    return FakeResponse::text("<html><body>Access denied</body></html>", "text/html");
  if (fault == PinFault::ThumbWrongType)
    return FakeResponse::text(std::string(png().constData(), size_t(png().size())), "text/plain");
  // The first 40 bytes of the PNG are labelled image/jpeg; every other case serves the whole PNG.
  if (fault == PinFault::ThumbBroken) return FakeResponse::text(std::string(png().constData(), 40), "image/jpeg");
  return FakeResponse::text(std::string(png().constData(), size_t(png().size())), "image/png");
}

}  // namespace tessaly::test
