#pragma once
// The board resources of the fake Pinterest site, registered on FakePinterest::server(): the
// search in scope "boards" (other scopes go on to the pin search), BoardResource by owner and slug,
// a user's BoardsFeedResource, cover pictures, and scripted faults per board.
#include "FakePinterest.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly::test {

enum class BoardFault {
  None,
  NotFound,      // the detail request answers 404
  ServerError,   // 500
  TooMany,       // 429
  Html,          // an HTML page instead of JSON
  Truncated,     // the JSON cut off half way
  NoCover,       // the answer carries no cover image address
  CoverMissing,  // the cover address answers 404
};

struct FakeBoard {
  QString id;
  QString owner;
  QString slug;
  BoardFault fault = BoardFault::None;
  // Changes to the detail answer's resource_response.data, made after the defaults.
  std::function<void(QJsonObject& data)> edit;
};

// Boards b0..b(n-1) with distinct numeric ids, owners and slugs.
QList<FakeBoard> makeBoards(int count, int from = 0);

class FakeBoards {
public:
  // `site` must outlive this object.
  explicit FakeBoards(FakePinterest& site);

  // Boards the detail resource knows (by owner and slug); any other gets a default answer.
  void addBoard(const FakeBoard& board);
  // Search results for a phrase (blanks as typed), 25 a page, the last cursor ending in "-end-".
  void setSearchResults(const QString& query, const QList<FakeBoard>& boards);
  // Exact pages instead; with `endOnLastPage` false the last page's cursor leads back to it, so
  // the search repeats itself forever. An item with an empty id is a module without one.
  void setSearchPages(const QString& query, const QList<QList<FakeBoard>>& pages, bool endOnLastPage = true);
  void setSearchNotFound(bool on);
  // A user's board feed, served page_size at a time; boards of other owners (group boards) may
  // be mixed in. With `repeat` the cursor never ends and every page is the first one again.
  void setUserBoards(const QString& user, const QList<FakeBoard>& boards, bool repeat = false);
  void setDetailDelay(int ms);

  int searchRequests() const;
  int detailRequests() const;
  int feedRequests() const;
  int coverRequests() const;
  // The page_size of every feed request, in order.
  QList<int> feedPageSizes() const;

  // The raw detail answer for a board, as the service would send it.
  QByteArray boardAnswer(const FakeBoard& board) const;

private:
  FakeResponse search(const FakeRequest& request);
  FakeResponse detail(const FakeRequest& request);
  FakeResponse feed(const FakeRequest& request);
  FakeResponse cover(const FakeRequest& request);
  FakeBoard boardFor(const QString& owner, const QString& slug) const;

  FakePinterest& site_;
  mutable QMutex mutex_;
  QHash<QString, FakeBoard> boards_;  // by "owner/slug", lower case
  QHash<QString, QList<QList<FakeBoard>>> pages_;
  QHash<QString, bool> endOnLast_;
  QHash<QString, QList<FakeBoard>> userBoards_;
  QHash<QString, bool> userRepeat_;
  QHash<QString, BoardFault> coverFaults_;
  QList<int> feedPageSizes_;
  bool notFound_ = false;
  int detailDelayMs_ = 0;
};

}  // namespace tessaly::test
