/*
 * Serves the fake site's interest pages and puts annotation lists into pin answers. Interests are
 * kept by id and by lower-case name under one mutex, which the request handlers share with the
 * test. interestPage decodes the request's data options, counts the request and looks up the
 * interest by id, then by name. It answers with a scripted fault or with interestAnswer's JSON for
 * that request's call index. addPin gives FakePinterest a pin whose answer holds a placeholder
 * string, which a text pass then swaps for a hand-written object that keeps member order.
 */
#include "FakeAnnotations.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <chrono>
#include <thread>

namespace tessaly::test {

namespace {

// Only spaces become dashes: "Boho Bedroom" gives "boho-bedroom".
QString slugOf(const QString& name) { return name.toLower().replace(QLatin1Char(' '), QLatin1Char('-')); }

// pivot_name is the last space-separated word: "Boho Bedroom" gives "Bedroom".
QJsonObject pivot(const FakeInterest& i) {
  return {{QStringLiteral("pivot_full_name"), i.name},
          {QStringLiteral("pivot_url"), FakeAnnotations::ideasPath(i)},
          {QStringLiteral("pivot_name"), i.name.section(QLatin1Char(' '), -1)},
          {QStringLiteral("background_color"), QStringLiteral("#B0A38F")}};
}

QJsonObject relatedEntry(const FakeInterest& i) {
  return {{QStringLiteral("id"), i.id},
          {QStringLiteral("name"), i.name},
          {QStringLiteral("url"), FakeAnnotations::ideasPath(i)},
          {QStringLiteral("key"), slugOf(i.name)},
          {QStringLiteral("type"), QStringLiteral("interest")}};
}

}  // namespace

FakeAnnotations::FakeAnnotations(FakePinterest& fake) : fake_(fake) {
  // The handler captures this; the destructor reroutes the path before the object goes.
  fake_.server().route("/resource/InterestResource/get/", [this](const FakeRequest& r) { return interestPage(r); });
}

FakeAnnotations::~FakeAnnotations() {
  // The route is replaced by a fixed 503 first, so new requests stop calling into this object.
  // Then the loop polls every 5 ms, for about 10 s at most, until no request is in flight.
  fake_.server().route("/resource/InterestResource/get/", FakeResponse::withStatus(503, "gone"));
  for (int waited = 0; fake_.server().inFlight() > 0 && waited < 10000; waited += 5)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

QString FakeAnnotations::ideasPath(const FakeInterest& interest) {
  // For id 42 named "Boho Bedroom" this gives "/ideas/boho-bedroom/42/".
  return QStringLiteral("/ideas/") + slugOf(interest.name) + QLatin1Char('/') + interest.id + QLatin1Char('/');
}

void FakeAnnotations::addInterest(const FakeInterest& interest) {
  QMutexLocker lock(&mutex_);
  // Adding an interest with an existing id replaces it. A name shared by two ids maps to the one
  // added last.
  byId_.insert(interest.id, interest);
  idByName_.insert(interest.name.toLower(), interest.id);
}

void FakeAnnotations::addPin(const QString& pinId, const QStringList& interestIds, PinFault fault) {
  QList<FakeInterest> listed;
  {
    QMutexLocker lock(&mutex_);
    // An id that was never added yields a default interest with an empty name, and it is still
    // listed.
    for (const QString& id : interestIds) listed << byId_.value(id);
  }
  // The service lists a pin's annotations as an object with one member per annotation, named
  // after it, in the order it gives them; QJsonObject would sort the members, so the object is
  // written as text.
  const auto quoted = [](const QString& text) {
    // A one-element array serializes as ["text"] with JSON escaping. Cutting the first and last
    // byte leaves the quoted, escaped string.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
  };
  QByteArray object = "{";
  QJsonArray visual;
  for (const FakeInterest& i : listed) {
    // Adds a comma before every member except the first.
    if (object.size() > 1) object += ',';
    object += quoted(i.name) + ':' +
              QJsonDocument(QJsonObject{{QStringLiteral("name"), i.name}, {QStringLiteral("url"), ideasPath(i)}})
                  .toJson(QJsonDocument::Compact);
    visual.append(i.name);
  }
  object += '}';
  // edit stores this marker as a JSON string. text then replaces the marker, quotes included, with
  // the object, so the object's order survives serialization.
  static const QString marker = QStringLiteral("@annotations_with_links@");
  FakePin pin;
  pin.id = pinId;
  pin.fault = fault;
  // visual is captured by value. Unlike object members, array elements keep their order, so the
  // names come out as given.
  pin.edit = [visual](QJsonObject& data) {
    QJsonObject join = data.value(QStringLiteral("pin_join")).toObject();
    join.insert(QStringLiteral("annotations_with_links"), marker);
    join.insert(QStringLiteral("visual_annotation"), visual);
    data.insert(QStringLiteral("pin_join"), join);
  };
  // marker is static, so the lambda can use it without capturing it.
  pin.text = [object](QByteArray& answer) { answer.replace('"' + marker.toUtf8() + '"', object); };
  fake_.addPin(pin);
}

void FakeAnnotations::setInterestDelay(int ms) {
  QMutexLocker lock(&mutex_);
  // The delay applies to every later interest answer, 404s included.
  delayMs_ = ms;
}

QStringList FakeAnnotations::interestKeys() const {
  QMutexLocker lock(&mutex_);
  return keys_;
}

int FakeAnnotations::interestRequests() const {
  QMutexLocker lock(&mutex_);
  return total_;
}

int FakeAnnotations::interestRequests(const QString& id) const {
  QMutexLocker lock(&mutex_);
  return calls_.value(id);
}

QByteArray FakeAnnotations::interestAnswer(const FakeInterest& i, int call) const {
  QJsonObject data{
      {QStringLiteral("id"), i.id},
      {QStringLiteral("name"), i.name},
      {QStringLiteral("seo_canonical_display_name"), i.name},
      {QStringLiteral("canonical_term"), QJsonObject{{QStringLiteral("term"), i.name.toLower()}}},
      {QStringLiteral("key"), slugOf(i.name)},
      {QStringLiteral("type"), QStringLiteral("interest")},
      {QStringLiteral("is_followed"), false},
      {QStringLiteral("is_klp_term"), true},
      {QStringLiteral("is_interest"), true},
      {QStringLiteral("follower_count"), i.followers},
      {QStringLiteral("internal_search_count"),
       i.volumes.isEmpty() ? 0 : i.volumes.at(qMin(call, int(i.volumes.size()) - 1))},
      {QStringLiteral("background_color"), QStringLiteral("#C8B9A6")},
      {QStringLiteral("images"),
       QJsonObject{{QStringLiteral("70x70"),
                    QJsonObject{{QStringLiteral("url"), QStringLiteral("https://i.example.invalid/70x70/a.jpg")},
                                {QStringLiteral("width"), 70},
                                {QStringLiteral("height"), 70}}},
                   {QStringLiteral("474x"),
                    QJsonObject{{QStringLiteral("url"), QStringLiteral("https://i.example.invalid/474x/a.jpg")},
                                {QStringLiteral("width"), 474},
                                {QStringLiteral("height"), 711}}}}},
      {QStringLiteral("seo_description"),
       QStringLiteral("Find and save ideas about ") + i.name.toLower() + QStringLiteral(" on Pinterest.")},
  };
  QJsonArray terms;
  // Eight related terms are built: the term is the name lower-cased plus the suffix, while the
  // display text keeps the name's case.
  for (const char* extra : {"ideas", "aesthetic", "small", "cozy", "modern", "diy", "on a budget", "colors"})
    terms.append(QJsonObject{{QStringLiteral("term"), i.name.toLower() + QLatin1Char(' ') + QLatin1String(extra)},
                             {QStringLiteral("display"), i.name + QLatin1Char(' ') + QLatin1String(extra)}});
  data.insert(QStringLiteral("related_search_terms"), terms);
  // An empty updateTime leaves update_time out of the answer.
  if (i.updateTime) data.insert(QStringLiteral("update_time"), *i.updateTime);
  if (i.breadcrumbs)
    data.insert(QStringLiteral("seo_breadcrumbs"),
                QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Home Decor")},
                                       {QStringLiteral("url"), QStringLiteral("/ideas/home-decor/935249274030/")},
                                       {QStringLiteral("id"), QStringLiteral("935249274030")}},
                           QJsonObject{{QStringLiteral("name"), QStringLiteral("Bedroom")},
                                       {QStringLiteral("url"), QStringLiteral("/ideas/bedroom/918105274631/")},
                                       {QStringLiteral("id"), QStringLiteral("918105274631")}}});
  if (i.pageMetadata) {
    QJsonObject meta{{QStringLiteral("title"), i.name + QStringLiteral(" ideas")},
                     {QStringLiteral("locale"), QStringLiteral("en-US")},
                     {QStringLiteral("metatags"), QJsonObject{{QStringLiteral("og:type"), QStringLiteral("website")}}}};
    // canonical_url lives only inside page_metadata, so canonicalUrl does nothing when
    // pageMetadata is false.
    if (i.canonicalUrl) meta.insert(QStringLiteral("canonical_url"), ideasPath(i));
    data.insert(QStringLiteral("page_metadata"), meta);
  }
  QJsonArray related, pivots;
  {
    // Related and pivot ids that were never added are skipped without error.
    QMutexLocker lock(&mutex_);
    for (const QString& id : i.related)
      if (byId_.contains(id)) related.append(relatedEntry(byId_.value(id)));
    for (const QString& id : i.additions)
      if (byId_.contains(id)) pivots.append(pivot(byId_.value(id)));
  }
  data.insert(QStringLiteral("seo_related_interests"), related);
  data.insert(QStringLiteral("ideas_klp_pivots"), pivots);
  const QJsonObject answer{
      {QStringLiteral("resource_response"),
       QJsonObject{{QStringLiteral("status"), QStringLiteral("success")},
                   {QStringLiteral("code"), 0},
                   {QStringLiteral("message"), QStringLiteral("ok")},
                   {QStringLiteral("endpoint_name"), QStringLiteral("v3_interest")},
                   {QStringLiteral("data"), data},
                   {QStringLiteral("x_pinterest_sli_endpoint_name"), QStringLiteral("v3_interest")},
                   {QStringLiteral("http_status"), 200}}},
      {QStringLiteral("client_context"), QJsonObject{{QStringLiteral("locale"), QStringLiteral("en-US")}}},
      {QStringLiteral("resource"), QJsonObject{{QStringLiteral("name"), QStringLiteral("InterestResource")}}},
      {QStringLiteral("request_identifier"), QStringLiteral("8421956420152399")}};
  return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

FakeResponse FakeAnnotations::interestPage(const FakeRequest& request) {
  // The interest key comes from the "options" object in the JSON of the "data" parameter; a
  // missing or invalid parameter gives an empty key.
  const QJsonObject options = QJsonDocument::fromJson(QByteArray::fromStdString(request.param("data")))
                                  .object()
                                  .value(QStringLiteral("options"))
                                  .toObject();
  QString key = options.value(QStringLiteral("interest")).toString().trimmed();
  FakeInterest interest;
  int call = 0;
  int delay = 0;
  {
    QMutexLocker lock(&mutex_);
    ++total_;
    delay = delayMs_;
    QString id = key;
    // Every key is recorded, including ones that match no interest.
    keys_ << key;
    // Looked up as the service reads it: a "+" that reached it encoded is a plus sign, not a blank.
    if (!byId_.contains(id)) id = idByName_.value(key.toLower());
    // An unknown key gets a 404 after the configured delay, but no per-interest count.
    if (!byId_.contains(id)) {
      FakeResponse r = FakeResponse::withStatus(404, R"({"resource_response":{"status":"failure","http_status":404}})");
      r.delayMs = delay;
      return r;
    }
    interest = byId_.value(id);
    // The count before the increment is used, so the first request for an interest gets call 0.
    call = calls_[id]++;
  }
  // The answer is built after the lock is released, because interestAnswer locks the same mutex.
  FakeResponse r;
  switch (interest.fault) {
    case PinFault::NotFound:
      r = FakeResponse::withStatus(404, R"({"resource_response":{"status":"failure","http_status":404}})");
      break;
    case PinFault::ServerError: r = FakeResponse::withStatus(500, "Internal Server Error"); break;
    case PinFault::TooMany:
      r = FakeResponse::withStatus(429, "Too Many Requests");
      // Retry-After 0 lets a client retry immediately.
      r.headers.push_back({"Retry-After", "0"});
      break;
    case PinFault::Html:
      r = FakeResponse::text("<!DOCTYPE html><html><body>Log in</body></html>", "text/html; charset=utf-8");
      break;
    case PinFault::Truncated: {
      const QByteArray full = interestAnswer(interest, call);
      // Half of a valid answer is no longer parseable JSON.
      r.body = full.left(full.size() / 2).toStdString();
      break;
    }
    // Slow and None both reach this branch; raw replaces the body of these answers only.
    default: r.body = (interest.raw.isEmpty() ? interestAnswer(interest, call) : interest.raw).toStdString(); break;
  }
  // Slow adds the site's slowMs to the common delay.
  r.delayMs = delay + (interest.fault == PinFault::Slow ? fake_.slowMs : 0);
  return r;
}

}  // namespace tessaly::test
