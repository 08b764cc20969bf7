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

bool hex4(const char* p, unsigned& out) {
  out = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = p[i];
    unsigned digit;
    if (c >= '0' && c <= '9') digit = unsigned(c - '0');
    else if (c >= 'a' && c <= 'f') digit = unsigned(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = unsigned(c - 'A' + 10);
    else return false;
    out = out * 16 + digit;
  }
  return true;
}

// A text cut in the middle of an emoji ends in half of a UTF-16 escape pair ("\ud83d"), and the
// strict parser would refuse the whole answer for it. Each half without its partner becomes the
// escape of U+FFFD, which has the same length, so nothing else in the text moves.
void mendLoneSurrogates(QByteArray& text) {
  char* const p = text.data();
  const qsizetype n = text.size();
  auto escapeAt = [&](qsizetype at, unsigned& unit) {
    return at + 6 <= n && p[at] == '\\' && p[at + 1] == 'u' && hex4(p + at + 2, unit);
  };
  qsizetype i = 0;
  while (i < n) {
    const void* slash = std::memchr(p + i, '\\', size_t(n - i));
    if (slash == nullptr) break;
    i = static_cast<const char*>(slash) - p;
    unsigned unit = 0;
    // Any other escape, "\\" included, is two characters; an escape that is not one is left to
    // the parser to refuse.
    if (!escapeAt(i, unit)) {
      i += 2;
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      unsigned low = 0;
      if (escapeAt(i + 6, low) && low >= 0xDC00 && low <= 0xDFFF) {
        i += 12;
        continue;
      }
      std::memcpy(p + i + 2, "fffd", 4);
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      std::memcpy(p + i + 2, "fffd", 4);
    }
    i += 6;
  }
}

// Parses the document's own buffer in place; the document type is private to ParsedAnswer, so it
// is deduced here rather than named.
bool parseBuffer(auto& d) {
  mendLoneSurrogates(d.buffer);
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
    // Every key on the way must be there: a missing one gives nothing rather than a member of the
    // same name in the object reached so far (a pin without "board_activity" would otherwise give
    // its own "type" as the board's).
    while (current != nullptr && std::memchr(rest, '|', size_t(restLen)) != nullptr) {
      takeKey(key, keyLen);
      current = findMember(current, key, keyLen);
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

namespace {

// Depth first in the order written; `visit(name, value)` returning false stops everything. The
// parse limits the depth, so the recursion is bounded.
template <class Visit>
bool walkInside(const Value* v, Visit& visit) {
  if (v->IsObject()) {
    for (auto it = v->MemberBegin(); it != v->MemberEnd(); ++it) {
      if (!visit(std::string_view(it->name.GetString(), it->name.GetStringLength()), &it->value)) return false;
      if (!walkInside(&it->value, visit)) return false;
    }
  } else if (v->IsArray()) {
    for (auto it = v->Begin(); it != v->End(); ++it) {
      if (!visit(std::string_view(), &*it)) return false;
      if (!walkInside(&*it, visit)) return false;
    }
  }
  return true;
}

bool sameName(std::string_view a, std::string_view b, Qt::CaseSensitivity cs) {
  if (a.size() != b.size()) return false;
  if (cs == Qt::CaseSensitive) return a == b;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

void ParsedAnswer::walk(const std::function<bool(std::string_view, const ParsedAnswer&)>& visit) const {
  if (value_ == nullptr) return;
  auto each = [&](std::string_view name, const Value* v) { return visit(name, ParsedAnswer(doc_, v)); };
  walkInside(value_, each);
}

ParsedAnswer ParsedAnswer::firstMember(std::string_view key, Qt::CaseSensitivity cs) const {
  if (value_ == nullptr) return {};
  const Value* found = nullptr;
  auto each = [&](std::string_view name, const Value* v) {
    if (name.data() == nullptr || !sameName(name, key, cs)) return true;
    found = v;
    return false;
  };
  walkInside(value_, each);
  return found == nullptr ? ParsedAnswer() : ParsedAnswer(doc_, found);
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
