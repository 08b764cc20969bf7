#include "FakeKeywordsEverywhere.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QUrlQuery>

namespace tessaly::test {

namespace {

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// Builds the canned answer for a fault. None and Slow never reach it from answerData and fall to a
// default-constructed response.
FakeResponse faultAnswer(KeFault fault) {
  switch (fault) {
    case KeFault::Unauthorized:
      return FakeResponse::withStatus(401, "{\"message\":\"401 Missing or invalid API key\"}");
    case KeFault::NoCredits: return FakeResponse::withStatus(402, "{\"message\":\"402 Insufficient credits\"}");
    case KeFault::ServerError: return FakeResponse::withStatus(503, "<html><body>Service Unavailable</body></html>");
    case KeFault::NotJson:
      return FakeResponse::text("<!DOCTYPE html><html><body>Maintenance</body></html>", "text/html; charset=utf-8");
    case KeFault::DeeplyNested: {
      // 200,000 opening brackets followed by as many closing ones give well-formed JSON whose only
      // oddity is its depth.
      const int depth = 200000;
      return FakeResponse::text("{\"credits\":100,\"data\":" + std::string(depth, '[') + std::string(depth, ']') + "}",
                                "application/json");
    }
    default: return {};
  }
}

}  // namespace

FakeKeywordsEverywhere::FakeKeywordsEverywhere(const QString& apiKey) : apiKey_(apiKey) {
  // Every credits request is counted, including those that fail the key check.
  server_.route("/v1/account/credits", [this](const FakeRequest& rq) {
    {
      QMutexLocker lock(&mutex_);
      ++creditRequests_;
    }
    if (QString::fromStdString(rq.header("Authorization")) != QStringLiteral("Bearer ") + apiKey_)
      return faultAnswer(KeFault::Unauthorized);
    return FakeResponse::text("[" + std::to_string(credits_) + "]", "application/json");
  });
  server_.route("/v1/get_keyword_data", [this](const FakeRequest& rq) { return answerData(rq); });
}

void FakeKeywordsEverywhere::setVol(const QString& keyword, qint64 vol) {
  QMutexLocker lock(&mutex_);
  vols_.insert(keyword.toLower(), vol);
}

void FakeKeywordsEverywhere::setVolumes(const QString& keyword, const QList<qint64>& volumes) {
  QMutexLocker lock(&mutex_);
  volumes_.insert(keyword.toLower(), volumes);
}

void FakeKeywordsEverywhere::setElement(const QString& keyword, const QString& rawJson) {
  QMutexLocker lock(&mutex_);
  elements_.insert(keyword.toLower(), rawJson);
}

QList<KePost> FakeKeywordsEverywhere::posts() const {
  QMutexLocker lock(&mutex_);
  return posts_;
}

int FakeKeywordsEverywhere::creditRequests() const {
  QMutexLocker lock(&mutex_);
  return creditRequests_;
}

// Called by answerData with mutex_ already held, so it takes no lock of its own. A raw element set
// by setElement wins over the generated one.
QString FakeKeywordsEverywhere::element(const QString& keyword) const {
  const auto raw = elements_.constFind(keyword.toLower());
  if (raw != elements_.cend()) return *raw;
  const QList<qint64> volumes = volumes_.value(keyword.toLower(), {100, 200, 300});
  QJsonArray trend;
  // Month names cycle every twelve entries and the year rises after each twelve. With 14 volumes
  // the last entry (i = 13) is February 2025; the default three give January to March 2024.
  for (int i = 0; i < volumes.size(); ++i)
    trend.append(QJsonObject{{QStringLiteral("month"), QLatin1String(kMonths[i % 12])},
                             {QStringLiteral("year"), 2024 + i / 12},
                             {QStringLiteral("value"), double(volumes.at(i))}});
  const QJsonObject e{{QStringLiteral("keyword"), keyword},
                      {QStringLiteral("vol"), double(vols_.value(keyword.toLower(), 12000))},
                      {QStringLiteral("competition"), 0.35},
                      {QStringLiteral("cpc"), QJsonObject{{QStringLiteral("currency"), QStringLiteral("$")},
                                                           {QStringLiteral("value"), QStringLiteral("1.25")}}},
                      {QStringLiteral("trend"), trend}};
  return QString::fromUtf8(QJsonDocument(e).toJson(QJsonDocument::Compact));
}

FakeResponse FakeKeywordsEverywhere::answerData(const FakeRequest& rq) {
  KePost post;
  post.authorization = QString::fromStdString(rq.header("Authorization"));
  const QUrlQuery form(QString::fromStdString(rq.body));
  for (const auto& [name, value] : form.queryItems(QUrl::FullyDecoded)) {
    if (name == QLatin1String("kw[]")) post.keywords << value;
    else if (name == QLatin1String("dataSource")) post.dataSource = value;
    else if (name == QLatin1String("currency")) post.currency = value;
    else if (name == QLatin1String("country")) {
      post.country = value;
      post.countrySent = true;
    }
  }
  QMutexLocker lock(&mutex_);
  // The post is recorded and its index taken before any check, so a wrong method or key still uses
  // up a position. setFault(1, ...) hits the second post received, however the first was answered.
  const int index = int(posts_.size());
  posts_.append(post);
  if (rq.method != "POST") return FakeResponse::withStatus(405, "{\"message\":\"405 Method not allowed\"}");
  if (post.authorization != QStringLiteral("Bearer ") + apiKey_) return faultAnswer(KeFault::Unauthorized);
  // A fault set for this exact index overrides the one from setFaultAlways. Slow falls through to
  // a normal answer that is only delayed.
  const KeFault fault = faults_.value(index, always_);
  if (fault != KeFault::None && fault != KeFault::Slow) return faultAnswer(fault);

  QStringList elements;
  for (const QString& keyword : post.keywords) elements << element(keyword);
  // Each keyword costs one credit, and the remaining balance is echoed in the answer: 12345
  // credits and a three-keyword post give "credits":12342.
  credits_ -= post.keywords.size();
  FakeResponse answer;
  answer.body = "{\"data\":[" + elements.join(QLatin1Char(',')).toStdString() +
                "],\"credits\":" + std::to_string(credits_) + ",\"time\":0.04}";
  if (fault == KeFault::Slow) answer.delayMs = slowMs;
  return answer;
}

}  // namespace tessaly::test
