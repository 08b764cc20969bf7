#pragma once
// The people side of the fake Pinterest site: the people search (BaseSearchResource, scope
// "users"), the profile resource (UserResource) answering like the real service from the saved
// profile fixture, account pictures, the user and board pin feeds, and scripted faults per user.
#include "FakePinterest.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly::test {

struct FakeUser {
  QString userName;
  QString id;               // default: digits derived from the name
  PinFault fault = PinFault::None;  // NotFound, ServerError, TooMany, Slow, Html, Truncated,
                                    // NoThumbnail (no picture address), ThumbNotImage, ThumbMissing
  // Changes to the answer's resource_response.data, made after the defaults.
  std::function<void(QJsonObject& data)> edit;
};

class FakePeople {
public:
  // Registers the routes on `site`'s server; `site` must outlive this object.
  explicit FakePeople(FakePinterest& site);

  void addUser(const FakeUser& user);
  // The search results for a phrase (as the service receives it), pageSize accounts a page; the
  // last page's cursor ends in "-end-".
  void setSearchResults(const QString& query, const QStringList& userNames);
  // Exact pages (user names; "" for an item without an id, "#name" for an id that is not digits,
  // "@name" for an item without a user name).
  // With `endOnLastPage` false the last page's cursor does not end, and asking past it repeats it.
  void setSearchPages(const QString& query, const QList<QStringList>& pages, bool endOnLastPage = true);
  // Every people search request answers with `status` (0: normal answers).
  void setSearchStatus(int status);
  // Pins of a user / a board for the pin feeds, ids numbered from a base.
  void setUserPins(const QString& userName, int count);
  void setBoardPins(const QString& boardId, int count);
  // Every pin feed page then starts with a story item carrying this id, as real feeds mix in
  // stories whose ids are digit runs as long as a pin's.
  void setFeedStory(const QString& storyId);
  // The board resource answers the address /owner/slug/ with this id.
  void setBoard(const QString& owner, const QString& slug, const QString& boardId);
  // Added to every profile answer (pictures stay fast).
  void setProfileDelay(int ms);
  int pageSize = 25;

  int searchRequests() const;
  int profileRequests() const;
  int pictureRequests() const;
  int feedRequests() const;
  // The "username" parameter of each profile request, in arrival order.
  QStringList profileNames() const;

  static QString idFor(const QString& userName);
  QByteArray profileAnswer(const QString& userName) const;
  // The saved profile fixture's resource_response.data, and the raw fixture text.
  static QJsonObject fixtureData();
  static QByteArray fixtureText();

private:
  FakeResponse search(const FakeRequest& request);
  FakeResponse profile(const FakeRequest& request);
  FakeResponse picture(const FakeRequest& request);
  FakeResponse userPins(const FakeRequest& request);
  FakeResponse boardPins(const FakeRequest& request);
  FakeResponse board(const FakeRequest& request);
  FakeUser userFor(const QString& name) const;

  FakePinterest& site_;
  mutable QMutex mutex_;
  QHash<QString, FakeUser> users_;  // by lower-case name
  QHash<QString, QList<QStringList>> pages_;
  QHash<QString, bool> endOnLast_;
  QHash<QString, QStringList> results_;
  QHash<QString, int> userPins_;
  QHash<QString, int> boardPins_;
  QHash<QString, QString> boards_;  // "owner/slug" -> id
  QString feedStory_;
  QStringList profileNames_;
  // Rendered answers by lower-case name, so long runs measure the client, not the fake.
  mutable QHash<QString, QByteArray> answerCache_;
  int searchStatus_ = 0;
  int profileDelayMs_ = 0;
  int searches_ = 0;
  int profiles_ = 0;
  int pictures_ = 0;
  int feeds_ = 0;
};

}  // namespace tessaly::test
