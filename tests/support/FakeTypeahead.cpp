/*
 * Answers typeahead requests on a route of the site's server, with suggestion JSON shaped as the
 * service writes it, either scripted per term or made up from the term. handle reads the term from
 * the JSON in the "data" query parameter and records it. Under one mutex it also looks up a fault,
 * the suggestions and a delay, and it builds the body after releasing the lock. A fault replaces
 * the answer with an empty body, an HTML page, a 404 or 500 status, or suggestions that hold
 * markup.
 */
#include "FakeTypeahead.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tessaly::test {
namespace {

QString termOf(const FakeRequest& r) {
  // Missing or invalid JSON, or a missing options.term, yields an empty term, which is still
  // recorded.
  const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(r.param("data")));
  return d.object().value(QStringLiteral("options")).toObject().value(QStringLiteral("term")).toString();
}

// JSON string content with every non-ASCII character as a "\u" escape, as the service writes it.
QString escaped(const QString& text) {
  QString out;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'"') out += QStringLiteral("\\\"");
    else if (u == u'\\') out += QStringLiteral("\\\\");
    else if (u < 0x20 || u > 0x7E)
      out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
    else out += c;
  }
  return out;
}

QString titleCase(const QString& text) {
  QString out = text;
  // Each character at the start or after a single space is uppercased, so "dog bed" becomes "Dog
  // Bed".
  for (qsizetype i = 0; i < out.size(); ++i)
    if (i == 0 || out.at(i - 1) == QLatin1Char(' ')) out[i] = out.at(i).toUpper();
  return out;
}

}  // namespace

FakeTypeahead::FakeTypeahead(FakePinterest& site) {
  // The route captures this, so the object must outlive any request to that route.
  site.server().route(path, [this](const FakeRequest& r) { return handle(r); });
}

void FakeTypeahead::setSuggestions(const QString& term, const QStringList& suggestions) {
  QMutexLocker lock(&mutex_);
  scripted_.insert(term, suggestions);
}

void FakeTypeahead::setFault(const QString& term, TypeaheadFault fault) {
  QMutexLocker lock(&mutex_);
  faults_.insert(term, fault);
}

void FakeTypeahead::setDelay(std::function<int(const QString&)> delay) {
  QMutexLocker lock(&mutex_);
  delay_ = std::move(delay);
}

QStringList FakeTypeahead::terms() const {
  QMutexLocker lock(&mutex_);
  return terms_;
}

int FakeTypeahead::requests() const {
  QMutexLocker lock(&mutex_);
  return int(terms_.size());
}

QStringList FakeTypeahead::madeUpSuggestions(const QString& term) {
  // simplified trims the term and collapses inner whitespace. "dog  bed" yields "Dog Bed Ideas",
  // "dog bed for small spaces", "Dog Toys", "dog bed ideas" and "dog bed café"; a blank term
  // yields none.
  const QString t = term.simplified();
  if (t.isEmpty()) return {};
  return {titleCase(t) + QStringLiteral(" Ideas"), t + QStringLiteral(" for small spaces"),
          QStringLiteral("Dog Toys"), t + QStringLiteral(" ideas"), t + QStringLiteral(" caf\u00e9")};
}

std::string FakeTypeahead::answer(const QString& term, const QStringList& suggestions) {
  QString items;
  for (qsizetype i = 0; i < suggestions.size(); ++i) {
    if (i) items += QLatin1Char(',');
    // Both %1 markers take the same escaped text, for the query and the label, and the highlighted
    // range spans term.size() UTF-16 units.
    items += QStringLiteral("{\"type\":\"query\",\"query\":\"%1\",\"label\":\"%1\",\"highlighted_ranges\":[[0,%2]],"
                            "\"is_promoted\":false,\"pin_thumbnails\":[]}")
                 .arg(escaped(suggestions.at(i)))
                 .arg(term.size());
  }
  // The two-argument arg fills %1 and %2 in one pass, so a "%2" inside the term is not replaced by
  // the items. client_context carries a query that is not one of the suggestions.
  const QString body =
      QStringLiteral("{\"resource\":{\"name\":\"AdvancedTypeaheadResource\",\"options\":{\"bookmarks\":[\"-end-\"],"
                     "\"count\":10,\"term\":\"%1\",\"pin_scope\":\"pins\"}},\"request_identifier\":\"5f2c\","
                     "\"resource_response\":{\"status\":\"success\",\"code\":0,\"message\":\"ok\","
                     "\"endpoint_name\":\"v3_typeahead_get\",\"data\":{\"items\":[%2],\"bookmark\":null},"
                     "\"x_pinterest_sli_endpoint_name\":\"typeahead\",\"http_status\":200},"
                     "\"client_context\":{\"query\":\"not a suggestion\",\"root_request_id\":\"0b7d\"}}")
          .arg(escaped(term), items);
  return body.toStdString();
}

FakeResponse FakeTypeahead::handle(const FakeRequest& request) {
  const QString term = termOf(request);
  TypeaheadFault fault;
  QStringList suggestions;
  int delay = 0;
  {
    QMutexLocker lock(&mutex_);
    // Every request is recorded before its fault is applied, so requests() counts failed ones too.
    terms_ << term;
    fault = faults_.value(term, TypeaheadFault::None);
    suggestions = scripted_.contains(term) ? scripted_.value(term) : madeUpSuggestions(term);
    // delay_ runs while the lock is held, so it must not call back into this object.
    if (delay_) delay = delay_(term);
  }
  FakeResponse r;
  switch (fault) {
    case TypeaheadFault::None: r.body = answer(term, suggestions); break;
    // The status stays 200 with the JSON content type, and only the body is empty.
    case TypeaheadFault::Empty: r.body.clear(); break;
    case TypeaheadFault::Html:
      r = FakeResponse::text("<!DOCTYPE html><html><head><title>Pinterest</title></head><body>"
                             "<div id=\"login\"><p>Log in to see more</p></div></body></html>",
                             "text/html; charset=utf-8");
      break;
    case TypeaheadFault::NotFound:
      r = FakeResponse::withStatus(404, R"({"resource_response":{"status":"failure","code":40,"http_status":404}})");
      break;
    case TypeaheadFault::ServerError: r = FakeResponse::withStatus(500, "server error"); break;
    case TypeaheadFault::Markup:
      // One "<" as written and one escaped, which only reads as "<" once decoded.
      r.body = answer(term, {term + QStringLiteral(" <b>bold</b>"), term + QStringLiteral(" plain"),
                             term + QStringLiteral(" ESCAPED-LT-script")});
      r.body = QString::fromStdString(r.body).replace(QStringLiteral("ESCAPED-LT-"), QStringLiteral("\\u003c")).toStdString();
      break;
  }
  // The delay applies to every fault as well.
  r.delayMs = delay;
  return r;
}

}  // namespace tessaly::test
