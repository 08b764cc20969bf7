#pragma once
// A fake Pinterest web site on FakeServer for collector tests and benchmarks: the search resource
// with paging cursors, the pin resource answering like the real service (string ids, aggregated
// stats, reaction counts under string keys, images pointing back here, videos, idea-pin pages),
// real PNG thumbnails, and scripted faults per pin.
#include "FakeServer.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessaly::test {

enum class PinFault {
  None,
  NotFound,       // the detail request answers 404
  ServerError,    // 500
  TooMany,        // 429
  Slow,           // answers after slowMs
  Html,           // an HTML page instead of JSON
  Truncated,      // the JSON cut off half way
  NoThumbnail,    // the answer carries no "136x136" image
  ThumbNotImage,  // the thumbnail address serves a page, not a picture
  ThumbMissing,   // the thumbnail address answers 404
  ThumbWrongType, // the thumbnail's bytes are a picture but the answer calls them text
  ThumbBroken,    // the answer says image/jpeg but the bytes stop after the picture's header
};

struct FakePin {
  QString id;
  QString thumbName;  // file name of the 136x136 picture; default id + ".png"
  PinFault fault = PinFault::None;
  // Changes to the answer's resource_response.data, made after the defaults.
  std::function<void(QJsonObject& data)> edit;
  // Changes to the rendered answer text, made last: for what a QJsonObject cannot keep, such as
  // the order of an object's members.
  std::function<void(QByteArray& answer)> text;
};

class FakePinterest {
public:
  FakePinterest();
  ~FakePinterest();

  FakeServer& server() { return server_; }
  // The site root clients use. The service's own requests carry a second "?" in their query
  // ("source_url=/search/pins/?q=..."), which the HTTP library under FakeServer refuses, so a
  // small front door in between passes such a "?" on encoded and keeps the request as it came.
  QString root() const;
  // Request targets (path and query) exactly as the clients sent them, in arrival order.
  std::vector<std::string> rawTargets() const;

  // Pins the pin resource knows in detail; any other id gets a default answer.
  void addPin(const FakePin& pin);
  // The search results for a phrase (as the service receives it, blanks as in the query), served
  // page_size at a time; the last page's cursor ends in "-end-".
  void setSearchResults(const QString& query, const QStringList& ids);
  // Exact pages instead (repeats across pages, items without an id as "", a story module whose id
  // is a long digit run as "story:<id>"); the last page's cursor ends in "-end-" only when
  // `endOnLastPage`.
  void setSearchPages(const QString& query, const QList<QStringList>& pages, bool endOnLastPage = true);
  // Every search request answers 404.
  void setSearchNotFound(bool on);
  // Search requests whose "scope" is `scope` ("users", "boards") go to `handler` instead.
  void routeSearchScope(const QString& scope, FakeServer::Handler handler);
  // Added to every pin detail answer (thumbnails stay fast).
  void setDetailDelay(int ms);
  int slowMs = 1500;

  int searchRequests() const;
  int detailRequests() const;
  int thumbnailRequests(const QString& name = {}) const;  // all thumbnails when empty

  // The pin search answer, for a fake that takes over the search route and passes pin scopes on.
  FakeResponse pinSearchAnswer(const FakeRequest& request) { return search(request); }
  // The raw pin answer the fake serves for `id` (as the service would send it).
  QByteArray pinAnswer(const QString& id) const;
  // A small real PNG (136x136).
  static const QByteArray& png();
  // The saved detail fixture's resource_response.data.
  static QJsonObject fixtureData();
  // The saved video idea pin's resource_response.data: pages without a "type", no
  // "board_activity" member; its media on the service's hosts.
  static QJsonObject ideaPinData();

private:
  FakeResponse detail(const FakeRequest& request);
  FakeResponse search(const FakeRequest& request);
  FakeResponse thumbnail(const FakeRequest& request);
  FakePin pinFor(const QString& id) const;

  FakeServer server_;
  struct FrontDoor;
  std::unique_ptr<FrontDoor> door_;
  mutable QMutex mutex_;
  // Rendered detail answers by pin id, so a long benchmark run measures the client, not the
  // fake's own JSON building on the same two cores.
  mutable QHash<QString, QByteArray> answerCache_;
  QHash<QString, FakePin> pins_;
  QHash<QString, QList<QStringList>> pages_;
  QHash<QString, bool> endOnLast_;
  QHash<QString, QStringList> results_;
  QHash<QString, PinFault> thumbFaults_;
  bool searchNotFound_ = false;
  QHash<QString, FakeServer::Handler> scopeHandlers_;
  int detailDelayMs_ = 0;
};

}  // namespace tessaly::test
