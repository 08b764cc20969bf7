// What simdjson would gain behind ParsedAnswer: the answers the program really reads, each read the
// way its reader reads it, with RapidJSON as ParsedAnswer parses it (iterative, in situ, numbers
// kept as written, depth- and size-limited) against simdjson 3.0 (on-demand, and its DOM for
// comparison). Every case starts from the answer as the readers get it, a QString, so both sides
// pay the UTF-8 conversion; simdjson also needs its padding. Before timing, each simdjson reader
// must give exactly the texts ParsedAnswer gives, or the program stops.
//
// Built only when simdjson is installed (Debian: libsimdjson-dev). Peak memory is the whole
// process's, so for the memory figure run one large case per process:
//   build/release/bin/json_parsers_bench --benchmark_filter='BM_RapidJson/large'
#include "collectors/PinDetails.h"
#include "core/ParsedAnswer.h"
#include "core/TextHelpers.h"
#include "core/Texts.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sys/resource.h>

#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using tessaly::ParsedAnswer;
using Texts = std::vector<QString>;

QByteArray fixture(const char* name) {
  QFile f(QStringLiteral(TESSALY_FIXTURES "/") + QLatin1String(name));
  if (!f.open(QIODevice::ReadOnly)) std::abort();
  return f.readAll();
}

// The end (one past) of the JSON value starting at `at`, strings and escapes respected.
qsizetype valueEnd(const QByteArray& t, qsizetype at) {
  int depth = 0;
  bool inString = false;
  for (qsizetype i = at; i < t.size(); ++i) {
    const char c = t[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      if (!inString && depth == 0) return i + 1;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '{' || c == '[') ++depth;
    else if (c == '}' || c == ']') {
      if (--depth == 0) return i + 1;
    } else if (depth == 0 && (c == ',' || c == '}' || c == ']')) return i;
  }
  return t.size();
}

// The answer with the array after `marker` holding `count` items, the fixture's own items repeated
// in turn: a real page of that size, as far as the parsers can tell.
QByteArray withItems(const QByteArray& answer, const char* marker, int count) {
  const qsizetype open = answer.indexOf(marker) + qsizetype(std::strlen(marker)) - 1;
  if (open < 0 || answer[open] != '[') std::abort();
  const qsizetype close = valueEnd(answer, open) - 1;
  QList<QByteArray> items;
  for (qsizetype i = open + 1; i < close;) {
    while (i < close && (answer[i] == ',' || answer[i] == ' ' || answer[i] == '\n')) ++i;
    if (i >= close) break;
    const qsizetype end = valueEnd(answer, i);
    items << answer.mid(i, end - i);
    i = end;
  }
  if (items.isEmpty()) std::abort();
  QByteArray out = answer.left(open + 1);
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ',';
    out += items[i % items.size()];
  }
  return out + answer.mid(close);
}

enum class Kind { Detail, Page, Trends };

struct Answer {
  const char* name;
  Kind kind;
  QString text;          // as the readers get it
  QString itemsPath;     // for pages
  std::string pointer;   // the same, as a JSON pointer
};

const std::vector<Answer>& answers() {
  static const std::vector<Answer> all = [] {
    std::vector<Answer> a;
    const QByteArray search = fixture("search_page.json");
    a.push_back({"pin_detail", Kind::Detail, QString::fromUtf8(fixture("pin_detail.json")), {}, {}});
    a.push_back({"search_100", Kind::Page, QString::fromUtf8(withItems(search, "\"results\":[", 100)),
                 QStringLiteral("resource_response|data|results"), "/resource_response/data/results"});
    // The feed reader asks for up to 200 pins a page.
    a.push_back({"board_feed_200", Kind::Page,
                 QString::fromUtf8(withItems(fixture("board_pins_feed.json"), "\"data\":[", 200)),
                 QStringLiteral("resource_response|data"), "/resource_response/data"});
    a.push_back({"trends_metrics", Kind::Trends, QString::fromUtf8(fixture("trends_metrics.json")), {}, {}});
    // Several megabytes: a search answer with 3,000 pins.
    a.push_back({"large", Kind::Page, QString::fromUtf8(withItems(search, "\"results\":[", 3000)),
                 QStringLiteral("resource_response|data|results"), "/resource_response/data/results"});
    return a;
  }();
  return all;
}

const QStringList& detailPaths() {
  static const QStringList paths = [] {
    QStringList p = tessaly::PinDetails::detailKeyPaths();
    p << QStringLiteral("resource_response|data|digital_media_source_type");
    return p;
  }();
  return paths;
}

// ---- RapidJSON, as ParsedAnswer parses and the readers read ----

Texts readRapid(const Answer& a) {
  Texts out;
  const ParsedAnswer parsed(a.text);
  switch (a.kind) {
    case Kind::Detail:
      for (const QString& p : detailPaths()) out.push_back(parsed.value(p));
      break;
    case Kind::Page:
      if (!parsed.node(QStringLiteral("resource_response")).isObject()) return out;
      out.push_back(parsed.value(QStringLiteral("resource_response|bookmark")));
      for (const ParsedAnswer& item : parsed.items(a.itemsPath))
        if (item.hasMember(QStringLiteral("id"))) out.push_back(item.memberText(QStringLiteral("id")));
      break;
    case Kind::Trends:
      for (const ParsedAnswer& m : parsed.items(QStringLiteral("metrics"))) {
        out.push_back(m.memberText(QStringLiteral("term")));
        for (const ParsedAnswer& c : m.items(QStringLiteral("counts"))) {
          out.push_back(c.memberText(QStringLiteral("date")));
          out.push_back(c.memberText(QStringLiteral("normalizedCount")));
        }
      }
      break;
  }
  return out;
}

// ---- simdjson ----

// The answer in UTF-8 with the padding simdjson reads past the end of the text.
QByteArray padded(const QString& text) {
  QByteArray b = text.toUtf8();
  if (b.capacity() - b.size() < qsizetype(simdjson::SIMDJSON_PADDING)) b.reserve(b.size() + simdjson::SIMDJSON_PADDING);
  return b;
}

simdjson::padded_string_view view(const QByteArray& b) {
  return simdjson::padded_string_view(b.constData(), size_t(b.size()), size_t(b.capacity()));
}

QString fromView(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// ParsedAnswer's member text: string content, number as written, true/false, otherwise empty.
QString scalarText(simdjson::ondemand::value& v) {
  simdjson::ondemand::json_type type;
  if (v.type().get(type)) return {};
  switch (type) {
    case simdjson::ondemand::json_type::string: {
      std::string_view s;
      return v.get_string().get(s) ? QString() : tessaly::TrimBlanks(fromView(s));
    }
    case simdjson::ondemand::json_type::number: {
      return tessaly::TrimBlanks(fromView(v.raw_json_token()));
    }
    case simdjson::ondemand::json_type::boolean: {
      bool b = false;
      if (v.get_bool().get(b)) return {};
      return b ? QStringLiteral("true") : QStringLiteral("false");
    }
    default:
      return {};
  }
}

QString orNotGiven(const QString& s) { return s.isEmpty() ? tessaly::notGivenText : s; }

std::string pointerOf(const QString& path) {
  std::string p;
  for (const QString& key : path.split(QLatin1Char('|'))) {
    p += '/';
    for (char c : key.toStdString()) {
      if (c == '~') p += "~0";
      else if (c == '/') p += "~1";
      else p += c;
    }
  }
  return p;
}

const std::vector<std::string>& detailPointers() {
  static const std::vector<std::string> pointers = [] {
    std::vector<std::string> p;
    for (const QString& path : detailPaths()) p.push_back(pointerOf(path));
    return p;
  }();
  return pointers;
}

// The detail paths as a tree under resource_response/data, for the one-pass reader.
struct PathTree {
  std::map<std::string, PathTree, std::less<>> children;
  int slot = -1;  // the output index when a path ends here
};

const PathTree& detailTree() {
  static const PathTree tree = [] {
    PathTree t;
    const QStringList& paths = detailPaths();
    for (int i = 0; i < paths.size(); ++i) {
      PathTree* node = &t;
      for (const QString& key : paths[i].split(QLatin1Char('|')).mid(2)) node = &node->children[key.toStdString()];
      node->slot = i;
    }
    return t;
  }();
  return tree;
}

// One pass over an object in document order, reading only what the tree names; the tree is at most
// three keys deep, so the recursion is bounded by it, not by the answer.
void readTree(simdjson::ondemand::object obj, const PathTree& tree, Texts& out) {
  for (auto field : obj) {
    std::string_view key;
    if (field.unescaped_key().get(key)) return;
    const auto it = tree.children.find(key);
    if (it == tree.children.end()) continue;
    simdjson::ondemand::value v;
    if (field.value().get(v)) return;
    if (it->second.slot >= 0) out[size_t(it->second.slot)] = orNotGiven(scalarText(v));
    simdjson::ondemand::object inner;
    if (!it->second.children.empty() && !v.get_object().get(inner)) readTree(inner, it->second, out);
  }
}

enum class Style {
  PerPath,  // ParsedAnswer::value(path) as it is, one JSON pointer per path (each rewinds)
  OnePass,  // the reader rewritten to walk the answer once, in document order
};

Texts readOnDemand(simdjson::ondemand::parser& parser, const Answer& a, Style style) {
  Texts out;
  const QByteArray buffer = padded(a.text);
  simdjson::ondemand::document doc;
  if (parser.iterate(view(buffer)).get(doc)) return out;
  switch (a.kind) {
    case Kind::Detail:
      if (style == Style::PerPath) {
        for (const std::string& p : detailPointers()) {
          simdjson::ondemand::value v;
          out.push_back(doc.at_pointer(p).get(v) ? tessaly::notGivenText : orNotGiven(scalarText(v)));
        }
      } else {
        out.assign(size_t(detailPaths().size()), tessaly::notGivenText);
        simdjson::ondemand::object data;
        if (!doc.at_pointer("/resource_response/data").get_object().get(data)) readTree(data, detailTree(), out);
      }
      break;
    case Kind::Page: {
      simdjson::ondemand::object response;
      if (doc.find_field_unordered("resource_response").get_object().get(response)) return out;
      // The items come before the cursor in the answer, so the one-pass reader takes them first.
      const std::string_view itemsKey = a.pointer == "/resource_response/data" ? "" : "results";
      Texts ids;
      simdjson::ondemand::value data;
      if (!response.find_field_unordered("data").get(data)) {
        simdjson::ondemand::array items;
        bool isArray = false;
        if (itemsKey.empty()) isArray = !data.get_array().get(items);
        else isArray = !data.find_field_unordered(itemsKey).get_array().get(items);
        if (isArray) {
          for (auto element : items) {
            simdjson::ondemand::object item;
            if (element.get_object().get(item)) continue;
            simdjson::ondemand::value id;
            if (!item.find_field_unordered("id").get(id)) ids.push_back(scalarText(id));
          }
        }
      }
      simdjson::ondemand::value bookmark;
      out.push_back(response.find_field_unordered("bookmark").get(bookmark) ? tessaly::notGivenText
                                                                              : orNotGiven(scalarText(bookmark)));
      out.insert(out.end(), ids.begin(), ids.end());
      break;
    }
    case Kind::Trends: {
      simdjson::ondemand::array metrics;
      if (doc.find_field_unordered("metrics").get_array().get(metrics)) return out;
      for (auto element : metrics) {
        simdjson::ondemand::object m;
        if (element.get_object().get(m)) continue;
        simdjson::ondemand::value term;
        out.push_back(m.find_field_unordered("term").get(term) ? QString() : scalarText(term));
        simdjson::ondemand::array counts;
        if (m.find_field_unordered("counts").get_array().get(counts)) continue;
        for (auto ce : counts) {
          simdjson::ondemand::object c;
          if (ce.get_object().get(c)) continue;
          simdjson::ondemand::value date, count;
          out.push_back(c.find_field_unordered("date").get(date) ? QString() : scalarText(date));
          out.push_back(c.find_field_unordered("normalizedCount").get(count) ? QString() : scalarText(count));
        }
      }
      break;
    }
  }
  return out;
}

// simdjson's DOM: the whole answer validated and built as a tape, then read by pointer like
// ParsedAnswer. Its numbers are converted at parse time, so the text as written is gone (an id
// past 2^64 becomes a double); the texts here are only compared for the string-valued reads.
QString domText(simdjson::dom::element e) {
  if (e.is_string()) return tessaly::TrimBlanks(fromView(std::string_view(e.get_string())));
  if (e.is_bool()) return bool(e.get_bool()) ? QStringLiteral("true") : QStringLiteral("false");
  if (e.is_uint64()) return QString::number(quint64(e.get_uint64()));
  if (e.is_int64()) return QString::number(qint64(e.get_int64()));
  if (e.is_double()) return QString::number(double(e.get_double()));
  return {};
}

Texts readDom(simdjson::dom::parser& parser, const Answer& a) {
  Texts out;
  const QByteArray buffer = padded(a.text);
  simdjson::dom::element root;
  if (parser.parse(reinterpret_cast<const uint8_t*>(buffer.constData()), size_t(buffer.size()), false).get(root))
    return out;
  switch (a.kind) {
    case Kind::Detail:
      for (const std::string& p : detailPointers()) {
        simdjson::dom::element v;
        out.push_back(root.at_pointer(p).get(v) ? tessaly::notGivenText : orNotGiven(domText(v)));
      }
      break;
    case Kind::Page: {
      if (!root["resource_response"].is_object()) return out;
      simdjson::dom::element bookmark;
      out.push_back(root.at_pointer("/resource_response/bookmark").get(bookmark) ? tessaly::notGivenText
                                                                                 : orNotGiven(domText(bookmark)));
      simdjson::dom::array items;
      if (root.at_pointer(a.pointer).get_array().get(items)) break;
      for (simdjson::dom::element item : items) {
        simdjson::dom::element id;
        if (!item["id"].get(id)) out.push_back(domText(id));
      }
      break;
    }
    case Kind::Trends: {
      simdjson::dom::array metrics;
      if (root["metrics"].get_array().get(metrics)) break;
      for (simdjson::dom::element m : metrics) {
        simdjson::dom::element term;
        out.push_back(m["term"].get(term) ? QString() : domText(term));
        simdjson::dom::array counts;
        if (m["counts"].get_array().get(counts)) continue;
        for (simdjson::dom::element c : counts) {
          simdjson::dom::element date, count;
          out.push_back(c["date"].get(date) ? QString() : domText(date));
          out.push_back(c["normalizedCount"].get(count) ? QString() : domText(count));
        }
      }
      break;
    }
  }
  return out;
}

// ---- the check and the cases ----

void mustMatch(const char* what, const Answer& a, const Texts& expected, const Texts& got) {
  if (expected == got && !expected.empty()) return;
  std::fprintf(stderr, "%s on %s: %zu texts against ParsedAnswer's %zu\n", what, a.name, got.size(), expected.size());
  for (size_t i = 0; i < std::min(expected.size(), got.size()); ++i)
    if (expected[i] != got[i])
      std::fprintf(stderr, "  #%zu: \"%s\" against \"%s\"\n", i, qPrintable(got[i]), qPrintable(expected[i]));
  std::abort();
}

double peakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

void report(benchmark::State& state, const Answer& a, const Texts& texts) {
  const qint64 bytes = a.text.toUtf8().size();
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["answer_KB"] = double(bytes) / 1024.0;
  state.counters["reads"] = double(texts.size());
  state.counters["peak_RSS_MB"] = peakRssMb();
}

void BM_RapidJson(benchmark::State& state, size_t which) {
  const Answer& a = answers()[which];
  Texts texts;
  for (auto _ : state) {
    texts = readRapid(a);
    benchmark::DoNotOptimize(texts);
  }
  report(state, a, texts);
}

void BM_OnDemand(benchmark::State& state, size_t which, Style style) {
  const Answer& a = answers()[which];
  simdjson::ondemand::parser parser;
  mustMatch("on-demand", a, readRapid(a), readOnDemand(parser, a, style));
  Texts texts;
  for (auto _ : state) {
    texts = readOnDemand(parser, a, style);
    benchmark::DoNotOptimize(texts);
  }
  report(state, a, texts);
  // On-demand is compiled into the program, for the processor the program is built for; the
  // DOM parser lives in the library and picks its kernel when it runs.
  state.SetLabel(std::string(simdjson::builtin_implementation()->name()));
}

void BM_Dom(benchmark::State& state, size_t which) {
  const Answer& a = answers()[which];
  simdjson::dom::parser parser;
  const Texts expected = readRapid(a);
  Texts texts = readDom(parser, a);
  // The DOM gives numbers back re-printed, so only the count of reads is compared for answers
  // that read numbers (the detail's counts, the Trends figures).
  if (a.kind == Kind::Page) mustMatch("DOM", a, expected, texts);
  else if (texts.size() != expected.size()) std::abort();
  for (auto _ : state) {
    texts = readDom(parser, a);
    benchmark::DoNotOptimize(texts);
  }
  report(state, a, texts);
  state.SetLabel(std::string(simdjson::get_active_implementation()->name()));
}

// The parse alone, without the reads, for each side.
void BM_ParseOnly(benchmark::State& state, size_t which, int parserKind) {
  const Answer& a = answers()[which];
  simdjson::dom::parser dom;
  for (auto _ : state) {
    if (parserKind == 0) {
      benchmark::DoNotOptimize(ParsedAnswer(a.text).isValid());
    } else {
      const QByteArray buffer = padded(a.text);
      simdjson::dom::element root;
      benchmark::DoNotOptimize(
          dom.parse(reinterpret_cast<const uint8_t*>(buffer.constData()), size_t(buffer.size()), false).get(root));
    }
  }
  state.SetBytesProcessed(state.iterations() * a.text.toUtf8().size());
  state.counters["peak_RSS_MB"] = peakRssMb();
}

// The cases of one answer are registered together, so their figures sit side by side.
const bool registered = [] {
  for (size_t i = 0; i < answers().size(); ++i) {
    const std::string n = answers()[i].name;
    const bool detail = answers()[i].kind == Kind::Detail;
    benchmark::RegisterBenchmark(("BM_RapidJson/" + n).c_str(), BM_RapidJson, i)->Unit(benchmark::kMicrosecond);
    if (detail)
      benchmark::RegisterBenchmark(("BM_OnDemand_PerPath/" + n).c_str(), BM_OnDemand, i, Style::PerPath)
          ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_OnDemand/" + n).c_str(), BM_OnDemand, i, Style::OnePass)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_Dom/" + n).c_str(), BM_Dom, i)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_ParseOnly_RapidJson/" + n).c_str(), BM_ParseOnly, i, 0)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_ParseOnly_Dom/" + n).c_str(), BM_ParseOnly, i, 1)->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
