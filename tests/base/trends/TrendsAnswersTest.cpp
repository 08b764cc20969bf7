// The trends site's answers as the readers see them, and the addresses the client asks.
#include "trends/TrendsAnswers.h"
#include "QStringPrinter.h"
#include "trends/TrendsRequests.h"
#include "core/TextHelpers.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

using namespace tessaly;
using namespace Qt::StringLiterals;

namespace {

// Writes each entry as term -> counts joined with "/", keeping the counts as text, so null stays
// "null". One empty piece and no piece both print as the same empty tail.
QStringList flatten(const QList<TrendTermCounts>& entries) {
  QStringList out;
  for (const auto& e : entries) out << e.term + u" -> "_s + e.counts.join(u'/');
  return out;
}

// The cases read term and count-list pairs from bare, object-wrapped and pre-wrapped answers, and
// nothing from pages without them. keepEmpty decides whether an empty list gives one empty piece
// or none, a difference flatten cannot show.
TEST(TrendsAnswers, TermsWithTheirCountLists) {
  struct Case {
    const char* name;
    QString text;
    bool keepEmpty;
    QStringList expected;
  };
  const Case cases[] = {
      {"prefix answer", uR"({"data":[{"term":"Dog Toys","counts":[1,2,3],"rank":1},{"term":"dog bed","counts":[4]}]})"_s,
       true, {u"Dog Toys -> 1/2/3"_s, u"dog bed -> 4"_s}},
      {"member name in another case, blanks after the colon", uR"([{"TERM": "Cat Tree", "weeks": [ 5, 6 ]}])"_s, true,
       {u"Cat Tree -> 5/6"_s}},
      {"empty list kept as one piece", uR"([{"term":"new","counts":[]}])"_s, true, {u"new -> "_s}},
      {"an empty list gives no piece", uR"([{"term":"a b","counts":[4,8]},{"term":"c","counts":[]}])"_s, false,
       {u"a b -> 4/8"_s, u"c -> "_s}},
      {"null stays text, a string count by its content", uR"([{"term":"x","counts":[7,null,"9"]}])"_s, true,
       {u"x -> 7/null/9"_s}},
      {"wrapped by the browser", uR"(<html><body><pre>[{"term":"p","counts":[1]}]</pre></body></html>)"_s, true,
       {u"p -> 1"_s}},
      {"no markers", uR"({"status":"ok","data":[]})"_s, true, {}},
      {"a sign-in page", u"<html><body><div>Log in to see trends</div></body></html>"_s, true, {}},
      {"empty", QString(), true, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(flatten(ReadTermCounts(c.text, c.keepEmpty)), c.expected) << c.name;
  // Counts are read as numbers: "null" and the empty string become 0, and " 9" is trimmed to 9.
  EXPECT_EQ(trendCountsOf({u"7"_s, u"null"_s, u""_s, u" 9"_s}), (QList<qint64>{7, 0, 0, 9}));
}

// Only the term equal to the keyword gives counts. Letter case is ignored but inner blanks are
// not, so "dog" and "toys" match nothing and "dog  toys" with two blanks picks only its own entry.
// Counts come back as text, null included.
TEST(TrendsAnswers, PrefixCountsOnlyForTheExactTerm) {
  const QString answer =
      uR"({"data":[{"term":"dog toys diy","counts":[9,9]},{"term":"Dog Toys","counts":[3,null,5]},{"term":"dog  toys","counts":[1]}]})"_s;
  const struct {
    const char* keyword;
    QStringList expected;
  } cases[] = {
      {"dog toys", {u"3"_s, u"null"_s, u"5"_s}},  // case ignored, a null count kept
      {"DOG TOYS", {u"3"_s, u"null"_s, u"5"_s}},
      {"dog toys diy", {u"9"_s, u"9"_s}},
      {"dog  toys", {u"1"_s}},
      {"dog", {}},      // a prefix of a listed term is not the term
      {"toys", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadPrefixCounts(answer, QLatin1String(c.keyword)), c.expected) << c.keyword;
  // Markup holding no answer gives an empty list.
  EXPECT_TRUE(ReadPrefixCounts(u"<html>no data</html>"_s, u"dog"_s).isEmpty());
}

// The date member is found in any letter case, bare or inside a pre block; with none, the result
// is a null QString.
TEST(TrendsAnswers, LatestDateTopTermsAndUnwrapping) {
  EXPECT_EQ(ReadLatestDate(uR"({"Date":"2024-05-19","lag":3})"_s), u"2024-05-19"_s);
  EXPECT_EQ(ReadLatestDate(uR"(<pre>{"date": "2024-01-07"}</pre>)"_s), u"2024-01-07"_s);
  EXPECT_EQ(ReadLatestDate(u"<html>sign in</html>"_s), QString());

  // A pre block wins over earlier div text such as the menu, whatever its letter case or
  // attributes. A div holding the answer is used when there is no pre, and bare text comes back
  // unchanged.
  const struct {
    const char* name;
    QString page;
    QString inner;
  } pages[] = {
      {"pre", u"<html><body><div>menu</div><PRE style=\"x\">[1]</PRE></body></html>"_s, u"[1]"_s},
      {"div", u"<html><body><div id=\"j\">[2]</div></body></html>"_s, u"[2]"_s},
      {"bare", u"[3]"_s, u"[3]"_s},
  };
  for (const auto& p : pages) EXPECT_EQ(UnwrapTrendsPage(p.page), p.inner) << p.name;

  // Top terms are trimmed, empty ones are dropped, and "Term" counts as well as "term".
  EXPECT_EQ(ReadTopTerms(uR"({"trends":[{"Term":" Summer Nails ","r":1},{"term":"","r":2},{"term":"beach","r":3}]})"_s),
            (QStringList{u"Summer Nails"_s, u"beach"_s}));
}

// Each term gets a series of dated weekly counts. An unreadable count such as "n/a" becomes 0, the
// count member's name ignores letter case and may come before the date, and a term with an empty
// list keeps an empty series.
TEST(TrendsAnswers, MetricsGiveDatedWeeklyCounts) {
  const QString content =
      uR"([{"term":"summer nails","counts":[{"date":"2024-05-05","normalizedCount":41,"x":1},{"date":"2024-05-12","normalizedCount":"n/a"},{"date":"2024-05-19","NormalizedCount":7}]},)"
      uR"({"term":"quiet","counts":[]},{"term":"last","counts":[{"normalizedCount":3,"date":"2024-03-05"}]}])"_s;
  // All three term members are counted, including the one with no counts.
  EXPECT_EQ(CountMetricTerms(content), 3);
  const QList<TrendMetric> metrics = ReadMetrics(content);
  ASSERT_EQ(metrics.size(), 3);
  EXPECT_EQ(metrics.at(0).term, u"summer nails"_s);
  EXPECT_EQ(metrics.at(0).series.counts, (QList<qint64>{41, 0, 7}));
  EXPECT_EQ(metrics.at(0).series.text(), u"May 5, 2024=41|May 12, 2024=0|May 19, 2024=7|"_s);
  EXPECT_EQ(metrics.at(1).term, u"quiet"_s);
  EXPECT_TRUE(metrics.at(1).series.isEmpty());
  // The count as the object's last member, the date after it.
  EXPECT_EQ(metrics.at(2).series.text(), u"Mar 5, 2024=3|"_s);
  EXPECT_TRUE(ReadMetrics(u"no terms here"_s).isEmpty());
  // The progress count is case-sensitive, the reading is not.
  EXPECT_EQ(CountMetricTerms(uR"({"TERM":"a"})"_s), 0);
  EXPECT_EQ(ReadMetrics(uR"([{"TERM":"a","counts":[{"date":"2024-01-01","normalizedcount":1}]}])"_s).size(), 1);
}

// The builders only join strings; nothing is fetched. The prefix query uses %20 and encodes &, #
// and +, so a term cannot end its parameter; its country is passed already encoded. The import and
// related forms write blanks as +, and the import form also encodes the display code, so "GB, IE"
// becomes GB%2C%20IE. The metrics terms are joined by an encoded comma, with é written as its
// UTF-8 bytes.
TEST(TrendsRequests, AddressesEncodeTermsAsAWhole) {
  const QString root = u"http://127.0.0.1:5/trends/"_s;
  const struct {
    const char* name;
    QString url, expected;
  } cases[] = {
      {"generate", PrefixMatchUrl(root, u"dog toys a"_s, u"US"_s),
       u"http://127.0.0.1:5/trends/prefix_match/?query=dog%20toys%20a&country=US"_s},
      {"generate, region code as it is", PrefixMatchUrl(root, u"tea"_s, u"IT%2BES%2BPT%2BGR%2BMT"_s),
       u"http://127.0.0.1:5/trends/prefix_match/?query=tea&country=IT%2BES%2BPT%2BGR%2BMT"_s},
      {"a term cannot add a parameter", PrefixMatchUrl(root, u"r&b #1+"_s, u"US"_s),
       u"http://127.0.0.1:5/trends/prefix_match/?query=r%26b%20%231%2B&country=US"_s},
      {"import, blanks as plus", ImportPrefixUrl(root, u"dog toys & more"_s, u"GB, IE"_s),
       u"http://127.0.0.1:5/trends/prefix_match/?query=dog+toys+%26+more&country=GB%2C%20IE"_s},
      {"latest date", LatestDateUrl(root), u"http://127.0.0.1:5/trends/latest_available_date/"_s},
      {"top trends", TopTrendsUrl(root, u"2024-05-19"_s, u"AU%2BNZ"_s),
       u"http://127.0.0.1:5/trends/top_trends_filtered/?endDate=2024-05-19&country=AU%2BNZ&trendsPreset=3&numTermsToReturn=50"_s},
      {"metrics", MetricsUrl(root, {u"summer nails"_s, u"caf\u00e9"_s}, u"US"_s, u"2024-05-19"_s),
       u"http://127.0.0.1:5/trends/metrics/?terms=summer%20nails%2Ccaf%C3%A9&country=US&end_date=2024-05-19&days=365&aggregation=2"_s},
      {"related", RelatedTermsUrl(root, u"cat tree"_s, u"US"_s),
       u"http://127.0.0.1:5/trends/related_terms/?requestTerm=cat+tree&country=US"_s},
  };
  // Each path is added to the root, which already ends in a slash, without a second slash.
  for (const auto& c : cases) EXPECT_EQ(c.url, c.expected) << c.name;
}

}  // namespace

namespace {

// Reads a saved answer from the fixtures folder as UTF-8. A file that cannot be opened gives an
// empty QString, which the callers' size and emptiness checks then report.
QString savedAnswer(const QString& name) {
  QFile f(QStringLiteral(TESSALY_FIXTURES "/") + name);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Named entities amp, lt, gt, quot and apos, and decimal or hex references, are decoded in a
// single pass, so "&amp;lt;" becomes "&lt;" rather than "<". Unknown names, bad references and a
// bare & stay as they are.
TEST(TrendsAnswers, MarkupTextIsDecodedOnce) {
  const struct {
    QString in, out;
  } cases[] = {
      {u"mac &amp; cheese"_s, u"mac & cheese"_s},
      {u"&lt;b&gt; &quot;x&quot; &#38; &#x3C; &apos;"_s, u"<b> \"x\" & < '"_s},
      {u"&amp;lt; stays one step"_s, u"&lt; stays one step"_s},
      {u"AT&T & co; &bogus; &#xZZ; &"_s, u"AT&T & co; &bogus; &#xZZ; &"_s},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeMarkupText(c.in), c.out);
  // A bare answer is not markup, whatever its terms hold.
  const QString bare = uR"({"data":[{"term":"<pre>x</pre> &amp;","counts":[1]}]})"_s;
  // A bare answer passes through untouched even when a term holds a pre tag or an entity, which
  // keeps repeated unwrapping from decoding twice.
  EXPECT_EQ(UnwrapTrendsPage(bare), bare);
  // The first unwrap takes the pre content and decodes it once, and the second leaves that bare
  // result alone, so "&amp;amp;" ends as "&amp;".
  EXPECT_EQ(UnwrapTrendsPage(UnwrapTrendsPage(u"<html><pre>[&quot;a &amp;amp; b&quot;]</pre></html>"_s)),
            u"[\"a &amp; b\"]"_s);
}

// Each reader on the saved answers of the five pages: the bare answer and the page the browser
// shows give the same terms, counts and dates.
TEST(TrendsAnswers, SavedPagesReadTheSameBareAndThroughTheBrowser) {
  // Each saved answer exists as bare json and as the html page a browser shows. After unwrapping,
  // both must give the same terms, with "&", "<" and ">" decoded, the same count lengths and the
  // same date.
  for (const char* form : {"json", "html"}) {
    SCOPED_TRACE(form);
    // Builds file names such as trends_metrics.html from the page name and the current form.
    const auto page = [&](const char* name) {
      return UnwrapTrendsPage(savedAnswer(u"trends_"_s + QLatin1String(name) + u'.' + QLatin1String(form)));
    };
    const QList<TrendTermCounts> prefix = ReadTermCounts(page("prefix_match"), true);
    ASSERT_EQ(prefix.size(), 3);
    EXPECT_EQ(prefix.at(1).term, u"mac & cheese <baked>"_s);
    EXPECT_EQ(prefix.at(1).counts.size(), 12);
    EXPECT_EQ(ReadPrefixCounts(page("prefix_match"), u"Mac & Cheese"_s).size(), 12);
    const QList<TrendTermCounts> related = ReadTermCounts(page("related_terms"), false);
    ASSERT_EQ(related.size(), 2);
    EXPECT_EQ(related.at(1).term, u"easy mac > boxed"_s);
    EXPECT_EQ(ReadLatestDate(page("latest_available_date")), u"2024-05-19"_s);
    EXPECT_EQ(ReadTopTerms(page("top_trends_filtered")),
              (QStringList{u"mac & cheese"_s, u"summer <nails>"_s, u"beach outfits"_s}));
    EXPECT_EQ(CountMetricTerms(page("metrics")), 3);
    const QList<TrendMetric> metrics = ReadMetrics(page("metrics"));
    ASSERT_EQ(metrics.size(), 3);
    EXPECT_EQ(metrics.at(1).term, u"summer <nails>"_s);
    EXPECT_EQ(metrics.at(0).series.counts.size(), 52);
  }
}

}  // namespace

namespace {

// A term with its counts as the run turns them into a series.
QStringList termSeries(const QList<TrendTermCounts>& entries) {
  // Unlike flatten, the counts go through trendCountsOf as a run does, so string counts are
  // trimmed and read, and null becomes 0.
  QStringList out;
  for (const auto& e : entries) {
    QStringList counts;
    for (qint64 c : trendCountsOf(e.counts)) counts << QString::number(c);
    out << e.term + u" -> "_s + counts.join(u'/');
  }
  return out;
}

// Writes each metric as term -> its series text, which is empty for a term without counts.
QStringList metricRows(const QList<TrendMetric>& metrics) {
  QStringList out;
  for (const auto& m : metrics) out << m.term + u" -> "_s + m.series.text();
  return out;
}

// The readers depend on what an answer says, not on how it is written: members in another
// order, blanks after ":" and ",", line breaks, escapes and string counts read as the tidy form.
TEST(TrendsAnswers, TermsAndCountsWhateverTheWriting) {
  // The escaped-quote case checks that a quote and brackets inside a string neither end the term
  // nor start a count list. The growth case checks that the growth list is not taken for the
  // counts.
  const struct {
    const char* name;
    QString text;
    bool keepEmpty;
    QStringList expected;
  } cases[] = {
      {"counts before term", uR"([{"counts":[1,2],"term":"a","hasPrediction":false},{"counts":[3],"term":"b"}])"_s, true,
       {u"a -> 1/2"_s, u"b -> 3"_s}},
      {"counts before term, empty lists dropped", uR"([{"counts":[5,6],"term":"a"},{"counts":[],"term":"b"}])"_s, false,
       {u"a -> 5/6"_s, u"b -> "_s}},
      {"blanks before and after the colon",
       u"[{\"term\" : \"a\" , \"counts\" : [ 4 , 5 ]},\n {\"hasPrediction\": true, \"term\" :\"b\", \"counts\": [6]}]"_s, true,
       {u"a -> 4/5"_s, u"b -> 6"_s}},
      {"pretty-printed", u"[\n  {\n    \"counts\": [\n      7,\n      8\n    ],\n    \"term\": \"a\"\n  }\n]\n"_s, true,
       {u"a -> 7/8"_s}},
      {"counts as strings", uR"([{"term":"a","counts":["12"," 7",null]}])"_s, true, {u"a -> 12/7/0"_s}},
      {"an escaped quote and brackets in the term", uR"([{"term":"12\" [frame]","counts":[3]},{"term":"b","counts":[4]}])"_s,
       true, {u"12\" [frame] -> 3"_s, u"b -> 4"_s}},
      {"another list between term and counts", uR"([{"term":"a","growth":[9,9],"counts":[1]}])"_s, true, {u"a -> 1"_s}},
  };
  for (const auto& c : cases) EXPECT_EQ(termSeries(ReadTermCounts(c.text, c.keepEmpty)), c.expected) << c.name;
}

// In the last-member case the earlier "dog" entry must not be taken for "dog toys". In the wrapped
// case "DOG TOYS" still matches because letter case is ignored.
TEST(TrendsAnswers, PrefixCountsWhateverTheWriting) {
  const struct {
    const char* name;
    QString text;
    QList<qint64> expected;
  } cases[] = {
      {"counts before term", uR"([{"counts":[1,2],"term":"dog toys"},{"counts":[3],"term":"dog bed"}])"_s, {1, 2}},
      {"the term as the last member", uR"([{"counts":[9],"term":"dog"},{"counts":[4,5],"term":"Dog Toys"}])"_s, {4, 5}},
      {"blanks after the colon and comma", uR"([{"term": "dog toys", "counts": [6, 7]}])"_s, {6, 7}},
      {"pretty-printed", u"[\n  {\n    \"term\": \"dog toys\",\n    \"counts\": [\n      8\n    ]\n  }\n]"_s, {8}},
      {"counts as strings", uR"([{"term":"dog toys","counts":["12","3"]}])"_s, {12, 3}},
      {"wrapped in an object", uR"({"data":[{"hasPrediction":false,"counts":[2],"term":"DOG TOYS"}]})"_s, {2}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(trendCountsOf(ReadPrefixCounts(c.text, u"dog toys"_s)), c.expected) << c.name;
}

// Braces inside a term must not close its object, so the second term z is still found, and the
// count is two.
TEST(TrendsAnswers, MetricsDatesAndTopTermsWhateverTheWriting) {
  const struct {
    const char* name;
    QString text;
    QStringList metrics;
    int counted;
  } metrics[] = {
      {"blank before the colon", uR"([{"term" : "a","counts" : [{"date" : "2024-05-05","normalizedCount" : 3}]}])"_s,
       {u"a -> May 5, 2024=3|"_s}, 1},
      {"counts before term, count before date, pretty",
       u"[\n {\"counts\": [\n  {\"normalizedCount\": 4,\n   \"date\": \"2024-05-12\"}\n ],\n  \"term\": \"b\"}\n]"_s,
       {u"b -> May 12, 2024=4|"_s}, 1},
      {"a count as a string", uR"([{"term":"c","counts":[{"date":"2024-05-19","normalizedCount":"41"}]}])"_s,
       {u"c -> May 19, 2024=41|"_s}, 1},
      {"braces inside the term", uR"([{"term":"x {y}","counts":[{"date":"2024-05-19","normalizedCount":2}]},{"term":"z","counts":[]}])"_s,
       {u"x {y} -> May 19, 2024=2|"_s, u"z -> "_s}, 2},
  };
  for (const auto& c : metrics) {
    EXPECT_EQ(metricRows(ReadMetrics(c.text)), c.metrics) << c.name;
    EXPECT_EQ(CountMetricTerms(c.text), c.counted) << c.name;
  }

  // The second case hides the date marker inside an escaped string of another member; the reader
  // must pass over it and return the real date after it.
  const struct {
    const char* name;
    QString text, date;
  } dates[] = {
      {"blank before the colon", uR"({"date" : "2024-05-19"})"_s, u"2024-05-19"_s},
      {"the marker's text inside another value", uR"({"note":"next \"date\": soon","date":"2024-05-19"})"_s,
       u"2024-05-19"_s},
  };
  for (const auto& c : dates) EXPECT_EQ(ReadLatestDate(c.text), c.date) << c.name;

  // Escaped quotes in a top term come back as plain quotes, and a rank member placed before the
  // term does not matter.
  EXPECT_EQ(ReadTopTerms(uR"({"trends":[{"rank":1,"term" : "a \"b\""},{"rank":2,"term":"c"}]})"_s),
            (QStringList{u"a \"b\""_s, u"c"_s}));
}

// The saved answers in the shapes captures of the site show (bare arrays, "counts" before
// "term", blanks, line breaks) read exactly as the tidy saved answers with the same content.
TEST(TrendsAnswers, RealShapedSavedAnswersReadAsTheTidyOnes) {
  // Compares what read gives for a tidy and a real-shaped saved answer. Requiring the tidy result
  // to be non-empty stops two unreadable files from passing as equal empty results.
  const auto same = [](const char* tidyName, const char* realName, const auto& read) {
    SCOPED_TRACE(realName);
    const QString tidy = savedAnswer(QLatin1String(tidyName)), real = savedAnswer(QLatin1String(realName));
    ASSERT_FALSE(real.isEmpty());
    const auto expected = read(tidy);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(read(real), expected);
  };
  // Both keepEmpty settings are compared, since they shape empty count lists differently.
  for (bool keepEmpty : {true, false}) {
    const auto terms = [keepEmpty](const QString& t) { return termSeries(ReadTermCounts(t, keepEmpty)); };
    same("trends_prefix_match.json", "trends_prefix_match_counts_first.json", terms);
    same("trends_related_terms.json", "trends_related_terms_counts_first.json", terms);
  }
  // The prefix reader is compared through three keywords, one of them in capitals, each result
  // joined with commas into one entry.
  same("trends_prefix_match.json", "trends_prefix_match_counts_first.json", [](const QString& t) {
    QStringList out;
    for (const QString& term : {u"mac & cheese"_s, u"MAC & CHEESE <BAKED>"_s, u"mac and cheese"_s})
      out << ReadPrefixCounts(t, term).join(u',');
    return out;
  });
  // The metric rows and the term count are compared together by appending the count to the rows.
  same("trends_metrics.json", "trends_metrics_counts_first.json", [](const QString& t) {
    return metricRows(ReadMetrics(t)) << QString::number(CountMetricTerms(t));
  });
  same("trends_top_trends_filtered.json", "trends_top_trends_filtered_spaced.json", ReadTopTerms);
  same("trends_latest_available_date.json", "trends_latest_available_date_spaced.json", ReadLatestDate);
}

}  // namespace
