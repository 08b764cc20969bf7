#pragma once
// The annotation side of the fake Pinterest site: interest pages (InterestResource) answering
// like the real service by interest id or name, pins whose answers list their annotations
// (pin_join.annotations_with_links), and scripted faults per interest. Registers its routes on
// a FakePinterest's server.
#include "FakePinterest.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaly::test {

struct FakeInterest {
  QString id;    // digits, as the service's interest ids
  QString name;  // the display name ("Boho Bedroom")
  // The answer's figures; a list gives one value per request in turn, the last repeating.
  QList<qint64> volumes = {125000};
  qint64 followers = 4321;
  std::optional<qint64> updateTime = 1709510400;  // 2024-03-04 UTC; absent when empty
  bool breadcrumbs = true;
  bool pageMetadata = true;
  bool canonicalUrl = true;
  PinFault fault = PinFault::None;  // NotFound, ServerError, TooMany, Html, Truncated, Slow
  QStringList related = {};    // ids of related interests (seo_related_interests)
  QStringList additions = {};  // ids of "additional word" pivots (ideas_klp_pivots)
  QByteArray raw = {};         // when set, the body of every 200 answer instead of the page
};

class FakeAnnotations {
public:
  explicit FakeAnnotations(FakePinterest& fake);
  // The routes stop reaching this object, and answers it is still giving are waited for, so
  // requests a client sent ahead cannot outlive it.
  ~FakeAnnotations();

  void addInterest(const FakeInterest& interest);
  // A pin whose answer lists these interests as its annotations, in order.
  void addPin(const QString& pinId, const QStringList& interestIds, PinFault fault = PinFault::None);
  // "/ideas/boho-bedroom/935249274030/"
  static QString ideasPath(const FakeInterest& interest);
  // The answer the fake sends for the interest on its `call`-th request (0-based).
  QByteArray interestAnswer(const FakeInterest& interest, int call = 0) const;
  // Added to every interest answer.
  void setInterestDelay(int ms);

  int interestRequests() const;
  // The "interest" option of every interest request, decoded as the service decodes it.
  QStringList interestKeys() const;
  int interestRequests(const QString& id) const;

private:
  FakeResponse interestPage(const FakeRequest& request);

  FakePinterest& fake_;
  mutable QMutex mutex_;
  QHash<QString, FakeInterest> byId_;
  QHash<QString, QString> idByName_;  // lower-case name -> id
  QHash<QString, int> calls_;
  QStringList keys_;
  int total_ = 0;
  int delayMs_ = 0;
};

}  // namespace tessaly::test
