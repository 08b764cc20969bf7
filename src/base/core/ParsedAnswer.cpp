#include "core/ParsedAnswer.h"

#include "core/TextHelpers.h"

#include "core/Texts.h"

#include <rapidjson/document.h>

#include <cstring>

namespace tessaly {

struct ParsedAnswer::Document {
  // In-situ parsing keeps strings and numbers inside this buffer, so it must live as long as the
  // document; both sit here and nothing changes them after construction, which also makes reads
  // from several threads safe.
  QByteArray buffer;
  rapidjson::Document doc;
};

namespace {

using rapidjson::Value;

const Value* findMember(const Value* v, const char* key, qsizetype len) {
  if (v == nullptr || !v->IsObject()) return nullptr;
  for (auto it = v->MemberBegin(); it != v->MemberEnd(); ++it) {
    if (qsizetype(it->name.GetStringLength()) == len &&
        (len == 0 || std::memcmp(it->name.GetString(), key, size_t(len)) == 0))
      return &it->value;
  }
  return nullptr;
}

const Value* findMember(const Value* v, const QByteArray& key) {
  return findMember(v, key.constData(), key.size());
}

// Strings give their content; numbers were parsed as strings, so they give their text as written.
QString scalarText(const Value* v) {
  if (v == nullptr) return QString();
  if (v->IsString()) return QString::fromUtf8(v->GetString(), qsizetype(v->GetStringLength()));
  if (v->IsTrue()) return QStringLiteral("true");
  if (v->IsFalse()) return QStringLiteral("false");
  return QString();
}

}  // namespace

ParsedAnswer::ParsedAnswer() = default;

ParsedAnswer::ParsedAnswer(const QString& json) : ParsedAnswer(json.toUtf8()) {}

ParsedAnswer::ParsedAnswer(const QByteArray& utf8Json) {
  auto d = std::make_shared<Document>();
  d->buffer = utf8Json;
  d->buffer.detach();  // in-situ parsing writes into the buffer
  // Iterative parsing keeps a hostile, deeply nested answer from exhausting the stack.
  constexpr unsigned flags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag;
  d->doc.ParseInsitu<flags>(d->buffer.data());
  if (d->doc.HasParseError()) return;
  value_ = &d->doc;
  doc_ = std::move(d);
}

ParsedAnswer::ParsedAnswer(std::shared_ptr<const Document> doc, const rapidjson::Value* value)
    : doc_(std::move(doc)), value_(value) {}

bool ParsedAnswer::isObject() const { return value_ != nullptr && value_->IsObject(); }
bool ParsedAnswer::isArray() const { return value_ != nullptr && value_->IsArray(); }

QString ParsedAnswer::value(const QString& path) const {
  if (value_ == nullptr) return notGivenText;
  // "|" is one byte in UTF-8 and never part of a longer sequence, so the keys can be cut from the
  // encoded path.
  const QByteArray bytes = path.toUtf8();
  const char* rest = bytes.constData();
  qsizetype restLen = bytes.size();

  // The text before the first "|" is the first key; with no "|" that key is empty and the path
  // stays whole.
  auto takeKey = [&](const char*& key, qsizetype& keyLen) {
    const void* bar = std::memchr(rest, '|', size_t(restLen));
    key = rest;
    if (bar == nullptr) {
      keyLen = 0;
      return;
    }
    keyLen = static_cast<const char*>(bar) - rest;
    rest += keyLen + 1;
    restLen -= keyLen + 1;
  };

  const char* key = nullptr;
  qsizetype keyLen = 0;
  takeKey(key, keyLen);
  const Value* current = findMember(value_, key, keyLen);
  QString text;
  if (current != nullptr) {
    // A key that is missing ends the walk but is still consumed: the rest of the path is then
    // looked up in the value reached so far.
    while (std::memchr(rest, '|', size_t(restLen)) != nullptr) {
      takeKey(key, keyLen);
      const Value* next = findMember(current, key, keyLen);
      if (next == nullptr) break;
      current = next;
    }
    text = TrimBlanks(scalarText(findMember(current, rest, restLen)));
  }
  return text.isEmpty() ? notGivenText : text;
}

bool ParsedAnswer::hasMember(const QString& key) const {
  return findMember(value_, key.toUtf8()) != nullptr;
}

QString ParsedAnswer::memberText(const QString& key) const {
  return TrimBlanks(scalarText(findMember(value_, key.toUtf8())));
}

QString ParsedAnswer::text() const { return TrimBlanks(scalarText(value_)); }

const rapidjson::Value* ParsedAnswer::walkStrict(const QString& path) const {
  if (value_ == nullptr || path.isEmpty()) return value_;
  const Value* current = value_;
  const QByteArray bytes = path.toUtf8();
  qsizetype start = 0;
  while (current != nullptr) {
    qsizetype bar = bytes.indexOf('|', start);
    const qsizetype end = bar < 0 ? bytes.size() : bar;
    current = findMember(current, bytes.constData() + start, end - start);
    if (bar < 0) break;
    start = bar + 1;
  }
  return current;
}

ParsedAnswer ParsedAnswer::node(const QString& path) const {
  const Value* v = walkStrict(path);
  return v == nullptr ? ParsedAnswer() : ParsedAnswer(doc_, v);
}

QList<ParsedAnswer> ParsedAnswer::items(const QString& path) const {
  QList<ParsedAnswer> out;
  const Value* v = walkStrict(path);
  if (v == nullptr || !v->IsArray()) return out;
  out.reserve(qsizetype(v->Size()));
  for (auto it = v->Begin(); it != v->End(); ++it) out.append(ParsedAnswer(doc_, it));
  return out;
}

QList<ParsedAnswer> ParsedAnswer::entries(const QString& path) const {
  const Value* v = walkStrict(path);
  if (v == nullptr || !v->IsObject()) return items(path);
  QList<ParsedAnswer> out;
  out.reserve(qsizetype(v->MemberCount()));
  for (auto it = v->MemberBegin(); it != v->MemberEnd(); ++it) out.append(ParsedAnswer(doc_, &it->value));
  return out;
}

}  // namespace tessaly
