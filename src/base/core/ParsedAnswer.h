#pragma once
// A Pinterest answer parsed once and then read by key path as often as needed: value(path) gives
// exactly what GetJSONPathValue(path, text) gives, without parsing the text again per value.
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include <rapidjson/fwd.h>

namespace tessaly {

class ParsedAnswer {
public:
  // No answer the tools read comes near these; text past them is refused as not JSON, so a
  // hostile answer can neither exhaust the stack of whoever walks the document nor make the
  // parsed document many times larger than any real one.
  static constexpr int maxDepth = 512;
  static constexpr qint64 maxValues = 1'000'000;
  // The most a parse may hold at once: the values, and as much again on the parser's own stack.
  static constexpr qint64 maxDocumentBytes = 2 * maxValues * 16;

  // Holds nothing: isValid() is false and every read gives notGivenText.
  ParsedAnswer();
  // Parses the text, iteratively. Numbers are kept as written, so ids longer than 2^53 stay
  // intact. Text that is not JSON (empty, "NOTFOUND", an HTML page, a truncated answer, nesting
  // past maxDepth, more than maxValues values) leaves the object invalid.
  explicit ParsedAnswer(const QString& json);
  explicit ParsedAnswer(const QByteArray& utf8Json);

  // True when this object stands for a JSON value: the text parsed, or the node or item was found.
  bool isValid() const { return value_ != nullptr; }
  bool isObject() const;
  bool isArray() const;

  // The key-path read, with this value as the root. "|" joins the keys; every key must be there;
  // the value is trimmed; missing, null, object, array and empty give notGivenText. Numbers come
  // back as written.
  QString value(const QString& path) const;

  // Direct members of this value, for list items ("does the item have an id"): the member as text
  // (string content, number as written, "true"/"false"), trimmed; empty when absent, null, an
  // object or an array.
  bool hasMember(const QString& key) const;
  QString memberText(const QString& key) const;
  // This value itself as text, in the same way (for items of a list of strings such as "hashtags").
  QString text() const;

  // Strict walk: every key of the "|"-joined path must exist; an empty path is this value.
  // node() gives an invalid object when the walk fails. items() gives the elements of the array
  // at the path (e.g. "resource_response|data|results"), or none when it is missing or no array.
  // Nodes and items share the parsed document, so they stay usable after this object is gone.
  ParsedAnswer node(const QString& path) const;
  QList<ParsedAnswer> items(const QString& path = QString()) const;
  // For lists the service writes either way: the member values of the object at the path, in the
  // order written, or the elements when it is an array.
  QList<ParsedAnswer> entries(const QString& path = QString()) const;

  // The values inside this one, depth first in the order written, each with the name of the
  // member that holds it (empty for an array's elements); `visit` returning false ends the walk.
  // The order is the order of the answer's text, so "the first X after Y" reads as it would there.
  void walk(const std::function<bool(std::string_view name, const ParsedAnswer& value)>& visit) const;
  // The value of the first member named `key` inside this one, in that order; invalid when none.
  ParsedAnswer firstMember(std::string_view key, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
  // For readers that take members by a name whatever its case, or as they come: the members of
  // this object in the order written, each with its name; none for anything else.
  QList<std::pair<QString, ParsedAnswer>> members() const;
  bool isNull() const;
  // As text(), untrimmed: a string's content exactly as the answer holds it.
  QString untrimmedText() const;

private:
  struct Document;
  ParsedAnswer(std::shared_ptr<const Document> doc, const rapidjson::Value* value);
  const rapidjson::Value* walkStrict(const QString& path) const;

  std::shared_ptr<const Document> doc_;
  const rapidjson::Value* value_ = nullptr;
};

}  // namespace tessaly
