// Every saved answer, written every other way its service may write the same thing, gives the same
// table: every cell, the hidden row data, the run's account and the requests sent. The tools run
// as a job of the workbench against fakes on 127.0.0.1 that serve the answer under test in the
// variant, and everything else as the fakes always do.
#include "FakeAnnotations.h"
#include "FakeBoards.h"
#include "FakeKeywordsEverywhere.h"
#include "FakePeople.h"
#include "FakePinterest.h"
#include "FakeServer.h"
#include "FakeTypeahead.h"
#include "JsonVariants.h"
#include "PinRunRig.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Job.h"
#include "tools/Workbench.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

using namespace tessaly;
using namespace tessaly::test;
using namespace Qt::StringLiterals;

namespace {

// The fakes of one fixture's runs; the same for the saved answer and each variant, so addresses
// that carry the port stay the same.
struct Site {
  FakePinterest pinterest;
  std::unique_ptr<FakeBoards> boards;
  std::unique_ptr<FakePeople> people;
  std::unique_ptr<FakeTypeahead> typeahead;
  std::unique_ptr<FakeAnnotations> annotations;
  FakeServer trends;
  FakeKeywordsEverywhere ke;

  Site() {
    // The saved answers point at the picture hosts; the answer under test is moved to this site.
    pinterest.server().routePrefix("/pinimg/", [](const FakeRequest&) {
      return FakeResponse::text(std::string(FakePinterest::png().constData(), size_t(FakePinterest::png().size())),
                                "image/png");
    });
  }
  QString trendsRoot() const { return trends.baseUrl() + u"/trends"_s; }
  std::vector<FakeServer*> servers() { return {&pinterest.server(), &trends, &ke.server()}; }
};

// What one run gives: the table's rows cell by cell (column 0 holds the hidden row data), the
// run's account, and the requests every fake received, sorted (workers answer in any order).
struct Outcome {
  QStringList rows;
  QStringList requests;
  int dataRows = 0;
};

QString requestLine(const FakeRequest& r) {
  static const QRegularExpression stamp(u"([?&]_=)\\d+"_s);
  static const QRegularExpression interestNumber(u"(source_url=/ideas/[^/]*/\\+)\\d{12}/"_s);
  QString target = QString::fromStdString(r.target);
  // The time stamp of the moment and the interest page's random number are not the answer's doing.
  target.replace(stamp, u"\\1<time>"_s);
  target.replace(interestNumber, u"\\1<random>/"_s);
  return QString::fromStdString(r.method) + u' ' + target + u' ' + QString::fromStdString(r.body);
}

using Serve = std::function<void(Site&, const std::string& answer)>;
using Run = std::function<Outcome(Workbench&, Site&)>;

struct Scenario {
  const char* name;
  const char* fixture;
  VariantRules rules;
  Serve serve;
  Run run;
};

FakeResponse ok(const std::string& body) {
  FakeResponse r;
  r.body = body;
  return r;
}

// The members a fixture's service may write either way.
VariantRules nulls(const QStringList& optional = {}) {
  VariantRules r;
  r.optional = optional;
  r.nullsAreOptional = true;
  return r;
}
VariantRules numbers(const QStringList& numeric) {
  VariantRules r;
  r.numeric = numeric;
  return r;
}

QByteArray readFixture(const char* name) {
  QFile f(QStringLiteral(TESSALY_FIXTURES "/") + QString::fromUtf8(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the query as a job into a table of its own; `masked` columns hold the time of the run.
Run job(Query query, QStringList masked = {}) {
  return [query, masked](Workbench& bench, Site&) {
    const std::unique_ptr<ResultsTable> table = bench.scratchTable(query.table());
    QString credits;
    bench.ke().client.onCredits = [&credits](const QString& label) { credits = label; };
    Job j(bench, query, *table);
    j.start();
    j.wait();
    HttpFetcher::waitForWorkers();
    Outcome out;
    QList<int> maskedCols;
    for (const QString& title : masked) maskedCols << GetColIndex(*table, title);
    // A chart picture is named at random when it is drawn.
    static const QRegularExpression pictureName(u"(ImageName:image)[A-Za-z]+"_s);
    for (int r = 0; r < table->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < table->colCount(); ++c)
        cells << (r > 0 && maskedCols.contains(c) ? u"<time>"_s
                                                  : QString(table->cell(c, r)).replace(pictureName, u"\\1<random>"_s));
      out.rows << cells.join(u" ¦ "_s);
    }
    for (int r = 1; r < table->rowCount(); ++r)
      for (int c = 1; c < table->colCount(); ++c)
        if (!table->cell(c, r).isEmpty()) {
          ++out.dataRows;
          break;
        }
    out.rows << u"account: "_s + j.summary().text << u"rows: "_s + QString::number(j.summary().rows)
             << u"credits: "_s + credits;
    return out;
  };
}

// The first page of a paged resource is the saved one; a later cursor gets the last, empty page.
Serve firstPage(const std::string& path, const std::string& emptyPage) {
  return [path, emptyPage](Site& site, const std::string& answer) {
    site.pinterest.server().route(path, [answer, emptyPage](const FakeRequest& r) {
      const QJsonObject options = QJsonDocument::fromJson(QByteArray::fromStdString(r.param("data")))
                                      .object()
                                      .value(u"options"_s)
                                      .toObject();
      const QString bookmark = options.value(u"bookmarks"_s).toArray().at(0).toString();
      return ok(bookmark.isEmpty() ? answer : emptyPage);
    });
  };
}
const std::string kLastSearchPage = R"({"resource_response":{"status":"success","data":{"results":[]},"bookmark":"-end-"}})";
const std::string kLastFeedPage = R"({"resource_response":{"status":"success","data":[],"bookmark":"-end-"}})";

Serve always(FakeServer& (*server)(Site&), const std::string& path) {
  return [server, path](Site& site, const std::string& answer) {
    server(site).route(path, [answer](const FakeRequest&) { return ok(answer); });
  };
}
FakeServer& pinterestServer(Site& s) { return s.pinterest.server(); }
FakeServer& trendsServer(Site& s) { return s.trends; }
FakeServer& keServer(Site& s) { return s.ke.server(); }

// The trends site with the saved answers of the other endpoints, so a run reaches the one under test.
void savedTrends(Site& site) {
  for (const char* name : {"latest_available_date", "top_trends_filtered", "metrics", "prefix_match", "related_terms"}) {
    const std::string body = readFixture((u"trends_"_s + QLatin1String(name) + u".json"_s).toUtf8().constData())
                                 .toStdString();
    site.trends.route("/trends/" + std::string(name) + "/", [body](const FakeRequest&) { return ok(body); });
  }
}
Serve trendsEndpoint(const std::string& name) {
  return [name](Site& site, const std::string& answer) {
    savedTrends(site);
    site.trends.route("/trends/" + name + "/", [answer](const FakeRequest&) { return ok(answer); });
  };
}

Query query(QueryTool tool, QStringList terms, int total = 100) {
  Query q;
  q.tool = tool;
  q.terms = std::move(terms);
  q.total = total;
  return q;
}

Query keQuery(QStringList terms) {
  Query q = query(QueryTool::KeData, std::move(terms));
  q.country = QString();
  return q;
}

// Members of a pin the service leaves out as often as it sends them null, under the pin's path.
QStringList pinOptional(const QString& pin) {
  QStringList out;
  for (const char* m : {"board_activity", "story_pin_data", "rich_summary", "embed", "videos", "attribution",
                        "tracked_link"})
    out << pin + u'|' + QLatin1String(m);
  return out;
}

const Scenario kScenarios[] = {
    {"pin_detail", "pin_detail.json", nulls(pinOptional(u"resource_response|data"_s)),
     always(pinterestServer, "/resource/PinResource/get/"),
     job(query(QueryTool::PinLinks, {u"https://www.pinterest.com/pin/985231169974316542/"_s}))},
    // The annotation tool reads the same pin answer for its annotations and their links.
    {"pin_detail/annotations", "pin_detail.json", nulls(pinOptional(u"resource_response|data"_s)),
     [](Site& site, const std::string& answer) {
       always(pinterestServer, "/resource/PinResource/get/")(site, answer);
       // The interest pages the saved pin's annotations link to.
       const QJsonObject links = QJsonDocument::fromJson(readFixture("pin_detail.json"))
                                     .object()[u"resource_response"_s][u"data"_s][u"pin_join"_s]
                                              [u"annotations_with_links"_s].toObject();
       for (const QJsonValue& link : links) {
         FakeInterest interest;
         interest.name = link[u"name"_s].toString();
         interest.id = link[u"url"_s].toString().section(u'/', -2, -2);
         site.annotations->addInterest(interest);
       }
     },
     job(query(QueryTool::AnnotationPins, {u"https://www.pinterest.com/pin/985231169974316542/"_s}))},
    {"search_page", "search_page.json", nulls(pinOptional(u"resource_response|data|results|[]"_s)),
     firstPage("/resource/BaseSearchResource/get/", kLastSearchPage),
     job(query(QueryTool::PinSearch, {u"lemon bread"_s}, 500))},
    {"category_feed", "category_feed.json", nulls(pinOptional(u"resource_response|data|[]"_s)),
     firstPage("/resource/CategoryFeedResource/get/", kLastFeedPage),
     job(query(QueryTool::PinCategories, {u"home_decor"_s}))},
    {"board_pins_feed", "board_pins_feed.json", nulls(pinOptional(u"resource_response|data|[]"_s)),
     firstPage("/resource/BoardFeedResource/get/", kLastFeedPage), job(query(QueryTool::PinsOfBoard, {u"5501"_s}))},
    {"user_pins_feed", "user_pins_feed.json", nulls(pinOptional(u"resource_response|data|[]"_s)),
     firstPage("/resource/UserPinsResource/get/", kLastFeedPage), job(query(QueryTool::PinsOfUser, {u"anna"_s}))},
    {"boards_feed", "boards_feed.json", nulls(),
     firstPage("/resource/BoardsFeedResource/get/", kLastFeedPage),
     job(query(QueryTool::BoardsOfUser, {u"cozyhomeandtable"_s}, 0))},
    {"board_search", "board_search.json", nulls(),
     firstPage("/resource/BaseSearchResource/get/", kLastSearchPage),
     job(query(QueryTool::BoardSearch, {u"boho bedroom"_s}))},
    {"board_detail", "board_detail.json", nulls(), always(pinterestServer, "/resource/BoardResource/get/"),
     job(query(QueryTool::BoardLinks, {u"https://www.pinterest.com/marthagardens/garden-ideas/"_s}))},
    {"people_search", "people_search.json", nulls(),
     firstPage("/resource/BaseSearchResource/get/", kLastSearchPage),
     job(query(QueryTool::PeopleSearch, {u"boho room"_s}))},
    {"user_profile", "user_profile.json", nulls(), always(pinterestServer, "/resource/UserResource/get/"),
     job(query(QueryTool::PeopleLinks, {u"lumen_interiors"_s}))},
    {"interest", "interest.json", nulls(), always(pinterestServer, "/resource/InterestResource/get/"),
     job(query(QueryTool::AnnotationKeywords, {u"boho bedroom"_s, u"Boho Bedroom Ideas"_s}))},
    {"typeahead", "typeahead.json", nulls(),
     always(pinterestServer, FakeTypeahead::path), job(query(QueryTool::Keywords, {u"dog"_s}))},
    {"trends_prefix_match/keywords", "trends_prefix_match.json", VariantRules(), trendsEndpoint("prefix_match"),
     job(query(QueryTool::TrendsKeywords, {u"mac & cheese"_s, u"mac and cheese"_s, u"mac & cheese <baked>"_s}))},
    {"trends_prefix_match/generate", "trends_prefix_match.json", VariantRules(), trendsEndpoint("prefix_match"),
     job(query(QueryTool::TrendsGenerate, {u"mac"_s}))},
    {"trends_related_terms", "trends_related_terms.json", VariantRules(), trendsEndpoint("related_terms"),
     job(query(QueryTool::TrendsRelated, {u"mac & cheese"_s}))},
    {"trends_latest_available_date", "trends_latest_available_date.json", VariantRules(), trendsEndpoint("latest_available_date"),
     job(query(QueryTool::TrendsLatest, {}))},
    {"trends_top_trends_filtered", "trends_top_trends_filtered.json", VariantRules(), trendsEndpoint("top_trends_filtered"),
     job(query(QueryTool::TrendsLatest, {}))},
    {"trends_metrics", "trends_metrics.json", nulls(), trendsEndpoint("metrics"),
     job(query(QueryTool::TrendsLatest, {}))},
    // Values are read as text: the service's numbers may come as strings and its strings as numbers.
    {"ke_keyword_data", "ke_keyword_data.json",
     numbers({u"data|[]|vol"_s, u"data|[]|competition"_s, u"data|[]|cpc|value"_s, u"data|[]|trend|[]|value"_s,
                  u"data|[]|trend|[]|year"_s, u"credits"_s}),
     always(keServer, "/v1/get_keyword_data"),
     job(keQuery({u"boho bedroom"_s, u"boho bedroom ideas"_s, u"boho bedroom zzz"_s}), {u"Date"_s})},
    {"ke_keyword_data_float", "ke_keyword_data_float.json",
     numbers({u"data|[]|vol"_s, u"data|[]|competition"_s, u"data|[]|cpc|value"_s, u"data|[]|trend|[]|value"_s,
                  u"data|[]|trend|[]|year"_s, u"credits"_s}),
     always(keServer, "/v1/get_keyword_data"),
     job(keQuery({u"linen bedding"_s, u"linen bedding sage green"_s, u"washed linen duvet cover"_s}), {u"Date"_s})},
    {"ke_credits", "ke_credits.json", VariantRules(), always(keServer, "/v1/account/credits"),
     [](Workbench& bench, Site& site) {
       const QString credits = bench.ke().client.GetCredits(site.ke.apiKey());
       return Outcome{{u"credits: "_s + credits}, {}, credits.isEmpty() ? 0 : 1};
     }},
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class AnswerVariants : public ::testing::TestWithParam<Scenario> {
protected:
  TempDataDir data;

  Outcome runWith(Site& site, const Scenario& s, const QByteArray& answer) {
    for (FakeServer* server : site.servers()) server->resetCounters();
    s.serve(site, answer.toStdString());
    WorkbenchOptions options;
    options.overrides.pinterest = site.pinterest.root();
    options.overrides.trends = site.trendsRoot();
    options.overrides.keywordsEverywhere = site.ke.root();
    options.tickIntervalMs = kTestTickMs;
    options.threads = 3;
    Outcome out;
    RecordingPort port;
    {
      Workbench bench(port, options);
      bench.ke().apiKey = [&site] { return site.ke.apiKey(); };
      out = s.run(bench, site);
    }
    // What the user is told belongs to what comes out.
    for (const QString& t : port.warnings) out.rows << u"warning: "_s + t;
    for (const QString& t : port.informations) out.rows << u"information: "_s + t;
    for (const QString& t : port.errors) out.rows << u"error: "_s + t;
    for (FakeServer* server : site.servers())
      for (const FakeRequest& r : server->requests()) out.requests << requestLine(r);
    out.requests.sort();
    return out;
  }
};

// The first lines where two lists part, for a message that shows the fault rather than both tables.
std::string firstDifferences(const QStringList& want, const QStringList& got) {
  std::string out;
  int shown = 0;
  for (qsizetype i = 0; i < std::max(want.size(), got.size()) && shown < 3; ++i) {
    if (want.value(i) == got.value(i)) continue;
    ++shown;
    // From a little before the first character that differs.
    const QString a = want.value(i), b = got.value(i);
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 80);
    // A table row names the columns that differ, by the titles in the first line.
    const QStringList titles = want.value(0).split(u" ¦ "_s), wa = a.split(u" ¦ "_s), ga = b.split(u" ¦ "_s);
    QStringList columns;
    if (i > 0 && wa.size() == titles.size() && ga.size() == titles.size())
      for (qsizetype c = 0; c < titles.size(); ++c)
        if (wa[c] != ga[c]) columns << (c == 0 ? u"hidden row data"_s : titles[c]);
    if (!columns.isEmpty()) out += "\n  columns that differ: " + columns.join(u", "_s).toStdString();
    out += "\n  line " + std::to_string(i) + ", from character " + std::to_string(from) +
           "\n    saved:   " + a.mid(from, 300).toStdString() + "\n    variant: " + b.mid(from, 300).toStdString();
  }
  return out;
}

TEST_P(AnswerVariants, EveryWayOfWritingTheAnswerGivesTheSameTable) {
  const Scenario& s = GetParam();
  Site site;
  // People first: its board route answers only boards it was told of, the boards fake's any.
  site.people = std::make_unique<FakePeople>(site.pinterest);
  site.boards = std::make_unique<FakeBoards>(site.pinterest);
  site.typeahead = std::make_unique<FakeTypeahead>(site.pinterest);
  site.annotations = std::make_unique<FakeAnnotations>(site.pinterest);
  QByteArray saved = readFixture(s.fixture);
  ASSERT_FALSE(saved.isEmpty()) << s.fixture;
  const QByteArray here = (site.pinterest.root() + u"/pinimg/"_s).toUtf8();
  for (const char* host : {"https://i.pinimg.com/", "https://i.pinimg.example/", "https://v1.pinimg.com/"})
    saved.replace(host, here);

  const Outcome want = runWith(site, s, saved);
  ASSERT_GT(want.dataRows, 0) << "the saved answer gives rows";
  for (const JsonVariant v : variantsFor(s.rules)) {
    const std::optional<QByteArray> answer = rewriteJson(saved, v, s.rules);
    ASSERT_TRUE(answer) << s.fixture << " is no JSON";
    const Outcome got = runWith(site, s, *answer);
    const std::string what = std::string(s.name) + " × " + variantName(v).toStdString();
    EXPECT_TRUE(got.rows == want.rows) << what << ": another table" << firstDifferences(want.rows, got.rows);
    EXPECT_TRUE(got.requests == want.requests) << what << ": other requests"
                                               << firstDifferences(want.requests, got.requests);
  }
}

INSTANTIATE_TEST_SUITE_P(SavedAnswers, AnswerVariants, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '/', '_');
                           return name;
                         });

}  // namespace
