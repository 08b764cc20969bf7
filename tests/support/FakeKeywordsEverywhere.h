#pragma once
// A fake Keywords Everywhere API on FakeServer: the credits resource answering "[n]", keyword
// data for form posts with a bearer key, the service's 401 and 402 texts, and scripted faults
// (5xx, an HTML page instead of JSON, a slow answer) for chosen requests.
#include "FakeServer.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace tessaly::test {

enum class KeFault {
  None,
  Unauthorized,  // 401 with the service's "missing or invalid api key" text
  NoCredits,     // 402 with its "insufficient credits" text
  ServerError,   // 503
  NotJson,       // 200 with an HTML page
  DeeplyNested,  // 200 with JSON whose "data" is 200,000 arrays deep
  Slow,          // answers after slowMs
};

// One form post as the fake received it.
struct KePost {
  QString authorization;
  QString dataSource, country, currency;
  QStringList keywords;
  bool countrySent = false;  // "country=" was among the fields (also when empty)
};

class FakeKeywordsEverywhere {
public:
  explicit FakeKeywordsEverywhere(const QString& apiKey = QStringLiteral("test-key-5b1f"));

  FakeServer& server() { return server_; }
  QString root() const { return server_.baseUrl(); }
  QString apiKey() const { return apiKey_; }

  void setCredits(qint64 credits) { credits_ = credits; }
  // The monthly volumes answered for a keyword (case ignored); unknown keywords get 100, 200, 300.
  void setVolumes(const QString& keyword, const QList<qint64>& volumes);
  // The "vol" answered for a keyword (case ignored); 12000 unless set.
  void setVol(const QString& keyword, qint64 vol);
  // A raw JSON element answered for a keyword instead of the generated one (odd shapes).
  void setElement(const QString& keyword, const QString& rawJson);
  // Faults for the keyword-data post number `index` (0-based); others answer normally.
  void setFault(int index, KeFault fault) { faults_.insert(index, fault); }
  // Every keyword-data post answers with this fault.
  void setFaultAlways(KeFault fault) { always_ = fault; }
  int slowMs = 3000;

  QList<KePost> posts() const;
  int creditRequests() const;

private:
  FakeResponse answerData(const FakeRequest& request);
  QString element(const QString& keyword) const;

  FakeServer server_;
  QString apiKey_;
  qint64 credits_ = 12345;
  QMap<QString, QList<qint64>> volumes_;
  QMap<QString, qint64> vols_;
  QMap<QString, QString> elements_;
  QMap<int, KeFault> faults_;
  KeFault always_ = KeFault::None;
  mutable QMutex mutex_;
  QList<KePost> posts_;
  int creditRequests_ = 0;
};

}  // namespace tessaly::test
