#include "core/ParsedAnswer.h"

#include "core/TextHelpers.h"

#include "core/Texts.h"

#include <rapidjson/document.h>
#include <rapidjson/reader.h>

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

// Passes the parser's events to the document, counting depth and values, and says stop when
// either passes its limit.
class Limited {
public:
  explicit Limited(rapidjson::Document& doc) : doc_(doc) {}
  bool Null() { return counted() && doc_.Null(); }
  bool Bool(bool b) { return counted() && doc_.Bool(b); }
  bool Int(int i) { return counted() && doc_.Int(i); }
  bool Uint(unsigned i) { return counted() && doc_.Uint(i); }
  bool Int64(int64_t i) { return counted() && doc_.Int64(i); }
  bool Uint64(uint64_t i) { return counted() && doc_.Uint64(i); }
  bool Double(double d) { return counted() && doc_.Double(d); }
  bool RawNumber(const char* str, rapidjson::SizeType length, bool copy) {
    return counted() && doc_.RawNumber(str, length, copy);
  }
  bool String(const char* str, rapidjson::SizeType length, bool copy) {
    return counted() && doc_.String(str, length, copy);
  }
  bool Key(const char* str, rapidjson::SizeType length, bool copy) {
    return counted() && doc_.Key(str, length, copy);
  }
  bool StartObject() { return counted() && ++depth_ <= ParsedAnswer::maxDepth && doc_.StartObject(); }
  bool EndObject(rapidjson::SizeType n) {
    --depth_;
    return doc_.EndObject(n);
  }
  bool StartArray() { return counted() && ++depth_ <= ParsedAnswer::maxDepth && doc_.StartArray(); }
  bool EndArray(rapidjson::SizeType n) {
    --depth_;
    return doc_.EndArray(n);
  }

private:
  bool counted() { return ++values_ <= ParsedAnswer::maxValues; }
  rapidjson::Document& doc_;
  int depth_ = 0;
  qint64 values_ = 0;
};

// Parses the document's own buffer in place; the document type is private to ParsedAnswer, so it
// is deduced here rather than named.
bool parseBuffer(auto& d) {
  // Iterative parsing keeps a hostile, deeply nested answer from exhausting the stack; the limits
  // keep it from exhausting the memory.
  constexpr unsigned flags =
      rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag;
  bool parsed = false;
  auto generate = [&d, &parsed](rapidjson::Document& doc) {
    rapidjson::InsituStringStream stream(d.buffer.data());
    rapidjson::Reader reader;
    Limited handler(doc);
    parsed = !reader.Parse<flags>(stream, handler).IsError();
    return parsed;
  };
  d.doc.Populate(generate);
  return parsed;
}

}  // namespace

ParsedAnswer::ParsedAnswer() = default;

ParsedAnswer::ParsedAnswer(const QString& json) {
  auto d = std::make_shared<Document>();
  d->buffer = json.toUtf8();  // its only owner, so in-situ parsing needs no copy of it
  if (!parseBuffer(*d)) return;
  value_ = &d->doc;
  doc_ = std::move(d);
}

ParsedAnswer::ParsedAnswer(const QByteArray& utf8Json) {
  auto d = std::make_shared<Document>();
  d->buffer = utf8Json;
  d->buffer.detach();  // in-situ parsing writes into the buffer
  if (!parseBuffer(*d)) return;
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

QList<std::pair<QString, ParsedAnswer>> ParsedAnswer::members() const {
  QList<std::pair<QString, ParsedAnswer>> out;
  if (value_ == nullptr || !value_->IsObject()) return out;
  out.reserve(qsizetype(value_->MemberCount()));
  for (auto it = value_->MemberBegin(); it != value_->MemberEnd(); ++it)
    out.append({QString::fromUtf8(it->name.GetString(), qsizetype(it->name.GetStringLength())),
                ParsedAnswer(doc_, &it->value)});
  return out;
}

bool ParsedAnswer::isNull() const { return value_ != nullptr && value_->IsNull(); }

QString ParsedAnswer::untrimmedText() const { return scalarText(value_); }

}  // namespace tessaly
