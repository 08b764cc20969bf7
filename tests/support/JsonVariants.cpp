/*
 * Parses an answer with rapidjson into a tree of Node values, rewrites that tree in place for one
 * variant, and writes it back out. Numbers keep their written text and members keep their order
 * and repeats, so only the chosen variant changes anything. Rules are "|"-joined patterns, split
 * into steps and matched against the path of member names and "[]" steps that Rewrite::apply keeps
 * as it walks. Only the layout variants change the writer; all others write compact.
 */
#include "JsonVariants.h"

#include <rapidjson/reader.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tessaly::test {
namespace {

struct Node {
  enum Kind { Null, False, True, Number, String, Array, Object };
  Kind kind = Null;
  std::string text;  // a number as written, or a string's decoded content
  // A vector of pairs, not a map, so member order and repeated names reach the writer unchanged.
  std::vector<std::pair<std::string, Node>> members;
  std::vector<Node> items;
};

// Builds the tree as the parser reports it; numbers arrive as their written text.
struct TreeBuilder : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
  // keys holds each member name until its value arrives. A nested object's own keys are all popped
  // by the time it closes, so its parent's key is last again when the object is attached.
  std::vector<Node> stack;
  std::vector<std::string> keys;
  Node root;

  bool add(Node n) {
    if (stack.empty()) {
      root = std::move(n);
    } else if (stack.back().kind == Node::Array) {
      stack.back().items.push_back(std::move(n));
    } else {
      stack.back().members.emplace_back(std::move(keys.back()), std::move(n));
      keys.pop_back();
    }
    return true;
  }
  bool scalar(Node::Kind kind, std::string text = {}) {
    Node n;
    n.kind = kind;
    n.text = std::move(text);
    return add(std::move(n));
  }
  bool Null() { return scalar(Node::Null); }
  bool Bool(bool b) { return scalar(b ? Node::True : Node::False); }
  // Called instead of Int or Double because of the numbers-as-strings parse flag, so
  // 12345678901234567890 keeps every digit.
  bool RawNumber(const char* s, rapidjson::SizeType len, bool) { return scalar(Node::Number, std::string(s, len)); }
  bool String(const char* s, rapidjson::SizeType len, bool) { return scalar(Node::String, std::string(s, len)); }
  bool Key(const char* s, rapidjson::SizeType len, bool) {
    keys.emplace_back(s, len);
    return true;
  }
  bool StartObject() {
    stack.emplace_back().kind = Node::Object;
    return true;
  }
  bool StartArray() {
    stack.emplace_back().kind = Node::Array;
    return true;
  }
  bool end() {
    Node n = std::move(stack.back());
    stack.pop_back();
    return add(std::move(n));
  }
  bool EndObject(rapidjson::SizeType) { return end(); }
  bool EndArray(rapidjson::SizeType) { return end(); }
};

using Steps = std::vector<std::string>;

Steps stepsOf(const QString& path) {
  Steps out;
  for (const QString& s : path.split(QLatin1Char('|'))) out.push_back(s.toStdString());
  return out;
}

// Whether the pattern from step `p` on matches the path from step `a` on. Array elements are
// written "[]" in the path, so the pattern's "[]" matches them literally.
bool matches(const Steps& pattern, size_t p, const Steps& path, size_t a) {
  // Example: pattern "**|competition" against path "data|[]|competition". "**" tries skipping 0 to
  // 3 steps; after skipping 2, "competition" matches and both run out together.
  if (p == pattern.size()) return a == path.size();
  if (pattern[p] == "**") {
    for (size_t skip = a; skip <= path.size(); ++skip)
      if (matches(pattern, p + 1, path, skip)) return true;
    return false;
  }
  if (a == path.size()) return false;
  // "*" stands only for an object member, never for an array's "[]" step.
  const bool one = pattern[p] == path[a] || (pattern[p] == "*" && path[a] != "[]");
  return one && matches(pattern, p + 1, path, a + 1);
}

bool matchesAny(const std::vector<Steps>& patterns, const Steps& path) {
  for (const Steps& p : patterns)
    if (matches(p, 0, path, 0)) return true;
  return false;
}

// Follows the JSON number grammar. "0" and "-1.5e+3" pass. "01" fails because a leading 0 takes no
// more digits, and "1.", "-" and "" fail for lack of digits.
bool isJsonNumber(const std::string& s) {
  size_t i = 0;
  const auto digits = [&] {
    const size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > from;
  };
  if (i < s.size() && s[i] == '-') ++i;
  if (i < s.size() && s[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == s.size();
}

struct Rewrite {
  JsonVariant variant;
  bool nullsAreOptional;
  std::vector<Steps> optional, numeric;
  // A fixed seed gives Shuffled the same orders on every run. The draws are shared across objects
  // in walk order, so each object gets its own repeatable order.
  std::mt19937 random{20261214u};

  // A fixed order from the seed alone: std::shuffle's use of the generator is the library's own.
  template <typename T>
  void shuffle(std::vector<T>& v) {
    // Fisher-Yates with a plain modulo, so the permutation depends only on mt19937 output, which
    // the standard fixes.
    for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[random() % i]);
  }

  void apply(Node& n, Steps& path) {
    if (n.kind == Node::Array) {
      path.push_back("[]");
      for (Node& item : n.items) apply(item, path);
      path.pop_back();
      return;
    }
    if (n.kind != Node::Object) {
      // Only the kind flips and the text is kept, so 12 is written as "12". A string flips back
      // only when its text is a JSON number, so "12" becomes 12 but "abc" stays a string.
      if (variant == JsonVariant::NumbersAsStrings && n.kind == Node::Number && matchesAny(numeric, path))
        n.kind = Node::String;
      else if (variant == JsonVariant::StringsAsNumbers && n.kind == Node::String && isJsonNumber(n.text) &&
               matchesAny(numeric, path))
        n.kind = Node::Number;
      return;
    }
    if (variant == JsonVariant::NullsAbsent) {
      // A null member is dropped when every null counts as optional, or when its path with the
      // member name appended matches an optional rule.
      std::erase_if(n.members, [&](const std::pair<std::string, Node>& m) {
        if (m.second.kind != Node::Null) return false;
        path.push_back(m.first);
        const bool drop = nullsAreOptional || matchesAny(optional, path);
        path.pop_back();
        return drop;
      });
    }
    if (variant == JsonVariant::AbsentAsNull) {
      for (const Steps& pattern : optional) {
        // The rule's last step names the member to add, so a rule ending in a wildcard is skipped.
        // Presence is checked again for each rule, so two rules naming one member add it once.
        const std::string& name = pattern.back();
        if (name == "*" || name == "**" || name == "[]") continue;
        bool present = false;
        for (const auto& m : n.members) present = present || m.first == name;
        path.push_back(name);
        if (!present && matches(pattern, 0, path, 0)) n.members.emplace_back(name, Node{});
        path.pop_back();
      }
    }
    // Reordering comes after the null changes, so added members move too. It comes before
    // descending, so Shuffled draws for a parent before its children. Paths use names, so
    // reordering never changes which rules match.
    if (variant == JsonVariant::Reversed) std::reverse(n.members.begin(), n.members.end());
    if (variant == JsonVariant::Shuffled) shuffle(n.members);
    for (auto& [key, value] : n.members) {
      path.push_back(key);
      apply(value, path);
      path.pop_back();
    }
  }
};

void writeString(std::string& out, const std::string& s) {
  out += '"';
  for (const char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

enum class Layout { Compact, Pretty, Spaced };

void write(std::string& out, const Node& n, Layout layout, int depth) {
  switch (n.kind) {
    case Node::Null: out += "null"; return;
    case Node::False: out += "false"; return;
    case Node::True: out += "true"; return;
    case Node::Number: out += n.text; return;
    case Node::String: writeString(out, n.text); return;
    default: break;
  }
  const bool object = n.kind == Node::Object;
  const size_t count = object ? n.members.size() : n.items.size();
  out += object ? '{' : '[';
  // Pretty indents two blanks a level. {"a":[1]} becomes the lines "{", "  \"a\": [", "    1", "
  // ]" and "}".
  const auto newline = [&](int level) {
    out += '\n';
    out.append(size_t(level) * 2, ' ');
  };
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) out += layout == Layout::Spaced ? ", " : ",";
    if (layout == Layout::Pretty) newline(depth + 1);
    if (object) {
      writeString(out, n.members[i].first);
      out += layout == Layout::Compact ? ":" : ": ";
    }
    write(out, object ? n.members[i].second : n.items[i], layout, depth + 1);
  }
  // An empty container stays "{}" or "[]" on one line.
  if (layout == Layout::Pretty && count > 0) newline(depth);
  out += object ? '}' : ']';
}

}  // namespace

std::optional<QByteArray> rewriteJson(const QByteArray& json, JsonVariant variant, const VariantRules& rules) {
  TreeBuilder builder;
  rapidjson::Reader reader;
  // StringStream reads up to the first NUL. Parse without the stop-when-done flag fails on
  // anything but blanks after the value, so trailing text gives std::nullopt.
  rapidjson::StringStream in(json.constData());
  // The text must end where the value ends (blanks aside), as a service's answer does.
  if (reader.Parse<rapidjson::kParseNumbersAsStringsFlag>(in, builder).IsError() || !builder.stack.empty())
    return std::nullopt;
  if (size_t(json.size()) != in.Tell()) return std::nullopt;  // an inner NUL

  Rewrite rewrite{variant, rules.nullsAreOptional, {}, {}};
  for (const QString& p : rules.optional) rewrite.optional.push_back(stepsOf(p));
  for (const QString& p : rules.numeric) rewrite.numeric.push_back(stepsOf(p));
  Steps path;
  rewrite.apply(builder.root, path);

  const Layout layout = variant == JsonVariant::Pretty   ? Layout::Pretty
                        : variant == JsonVariant::Spaced ? Layout::Spaced
                                                         : Layout::Compact;
  std::string out;
  write(out, builder.root, layout, 0);
  return QByteArray::fromStdString(out);
}

QString variantName(JsonVariant variant) {
  switch (variant) {
    case JsonVariant::Compact: return QStringLiteral("compact");
    case JsonVariant::Reversed: return QStringLiteral("reversed");
    case JsonVariant::Shuffled: return QStringLiteral("shuffled");
    case JsonVariant::Pretty: return QStringLiteral("pretty");
    case JsonVariant::Spaced: return QStringLiteral("spaced");
    case JsonVariant::NullsAbsent: return QStringLiteral("nulls-absent");
    case JsonVariant::AbsentAsNull: return QStringLiteral("absent-as-null");
    case JsonVariant::NumbersAsStrings: return QStringLiteral("numbers-as-strings");
    case JsonVariant::StringsAsNumbers: return QStringLiteral("strings-as-numbers");
  }
  return {};
}

QList<JsonVariant> variantsFor(const VariantRules& rules) {
  QList<JsonVariant> out{JsonVariant::Compact, JsonVariant::Reversed, JsonVariant::Shuffled, JsonVariant::Pretty,
                         JsonVariant::Spaced};
  if (rules.nullsAreOptional || !rules.optional.isEmpty()) out << JsonVariant::NullsAbsent;
  if (!rules.optional.isEmpty()) out << JsonVariant::AbsentAsNull;
  if (!rules.numeric.isEmpty()) out << JsonVariant::NumbersAsStrings << JsonVariant::StringsAsNumbers;
  return out;
}

}  // namespace tessaly::test
