// Whole generator runs against the fake autosuggest service: requests in query order, the rows
// they give, faults, "Stop", a 404, and answers asked for ahead giving exactly the same rows.
#include "FakeTypeahead.h"
#include "QStringPrinter.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <QHash>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;
using namespace tessaly;
using tessaly::test::FakePinterest;
using tessaly::test::FakeTypeahead;
using tessaly::test::TypeaheadFault;

namespace {

// Every status line, not just the last.
class StatusLog : public test::RecordingPort {
public:
  // lines2 keeps every status line shown with label 2 in order, while RecordingPort keeps its own
  // record as well.
  QStringList lines2;
  std::function<void(const QString&)> onStatus2;
  // The base call runs first, so the port's usual record is kept. onStatus2 lets a test act at the
  // moment a given line is shown.
  void status(int label, const QString& t) override {
    RecordingPort::status(label, t);
    if (label != 2) return;
    lines2 << t;
    if (onStatus2) onStatus2(t);
  }
};

// Points the workbench's Pinterest root at the fake site, which the fake autosuggest service is
// attached to.
WorkbenchOptions optionsFor(const FakePinterest& site) {
  WorkbenchOptions o;
  o.overrides.pinterest = site.root();
  return o;
}

class KeywordRun : public ::testing::Test {
protected:
  // typeahead is built on site, and bench on port and site; the member order below constructs both
  // of those first. controls records each disable and enable the engine sends.
  KeywordRun() : typeahead(site), bench(port, optionsFor(site)) {
    bench.engine().setControlsState([this](const QString& s) { controls << s; });
  }
  // Each call makes a fresh, empty Keywords table, so the tests call it before generating.
  ResultsTable& grid() { return bench.freshTable(TableId::Keywords); }
  // Finds the table by its name, so it reaches the table that grid() last made.
  ResultsTable& table() { return *bench.tables().GetGridObjectByName(u"KeywordGrid"_s); }
  RunStart generate(const QString& seeds, SearchRange range = SearchRange::After, int threads = 1) {
    KeywordGenerator::Options o;
    o.seedText = seeds;
    o.range = range;
    o.numThreads = threads;
    return bench.keywords().generator.KeywordsSearchBtnClick(table(), o);
  }
  QStringList column(const char* title) {
    QStringList out;
    const int col = GetColIndex(table(), QLatin1String(title));
    for (int r = 1; r < table().rowCount(); ++r) out << table().cell(col, r);
    return out;
  }
  // Every data cell, row by row: what "the same rows" means.
  QStringList allCells() {
    QStringList out;
    for (int r = 1; r < table().rowCount(); ++r)
      for (int c = 1; c < table().colCount(); ++c) out << table().cell(c, r);
    return out;
  }

  test::TempDataDir data;
  FakePinterest site;
  FakeTypeahead typeahead;
  StatusLog port;
  Workbench bench;
  QStringList controls;
};

// The seed is lowercased to "dog", and 37 queries are asked in the order BuildKeywordQueries
// returns. The status shows each query with its place, and progress starts at (37, 0) and ends
// hidden.
TEST_F(KeywordRun, DogAsksEveryQueryInOrderAndAddsTheNewSuggestions) {
  grid();
  EXPECT_EQ(generate(u"Dog"_s), RunStart::Ended);
  const QStringList expected = BuildKeywordQueries({u"dog"_s}, SearchRange::After, bench.state().SearchExt);
  EXPECT_EQ(typeahead.terms(), expected);
  ASSERT_GE(port.lines2.size(), 2);
  EXPECT_EQ(port.lines2.at(1), u"Seed: \"dog a\" ( 2 of 37 )"_s);
  EXPECT_EQ(port.lines2.last(), u"Done"_s);
  EXPECT_EQ(controls, (QStringList{u"disable"_s, u"enable"_s}));
  EXPECT_FALSE(bench.run().isRunning);
  EXPECT_EQ(port.progressCalls.first(), qMakePair(37, 0));
  EXPECT_EQ(port.progressCalls.last().first, -1);

  // "dog ": four new of five ("dog ideas" twice); "dog a": three ("dog toys" is taken).
  const QStringList keywords = column("Keyword");
  ASSERT_GE(keywords.size(), 7);
  EXPECT_EQ(keywords.mid(0, 7),
            (QStringList{u"dog ideas"_s, u"dog for small spaces"_s, u"dog toys"_s, u"dog caf\u00e9"_s,
                         u"dog a ideas"_s, u"dog a for small spaces"_s, u"dog a caf\u00e9"_s}));
  EXPECT_EQ(column("Rank").mid(0, 7), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s, u"3"_s}));
  EXPECT_EQ(column("Seed").mid(3, 2), (QStringList{u"dog "_s, u"dog a"_s}));
  // The first query adds 4 rows and each of the other 36 adds 3, so 4 + 36 × 3 = 112.
  EXPECT_EQ(keywords.size(), 4 + 36 * 3);
  EXPECT_EQ(bench.keywords().generator.lastSummary().text(), u"Asked 37 of 37 queries; added 112 keywords."_s);
}

TEST_F(KeywordRun, EmptySeedTextSendsNothing) {
  grid();
  // Spaces alone count as no seed. The run is refused with an information message, no request and
  // no change to the controls.
  EXPECT_EQ(generate(u"  "_s), RunStart::Refused);
  EXPECT_EQ(port.informations, QStringList{u"You must enter at least one seed keyword"_s});
  EXPECT_EQ(typeahead.requests(), 0);
  EXPECT_TRUE(controls.isEmpty());
}

TEST_F(KeywordRun, SecondRunAddsNothingAlreadyThere) {
  grid();
  generate(u"dog"_s);
  const int rows = table().rowCount();
  generate(u"dog"_s);
  // Every suggestion from the second run is already in the table, so no row is added.
  EXPECT_EQ(table().rowCount(), rows);
  EXPECT_EQ(bench.keywords().generator.lastSummary().added, 0);
}

TEST_F(KeywordRun, SeedWithAddressCharactersReachesTheServiceAsTyped) {
  grid();
  generate(u"Salt & Pepper \"Shaker\" #1+2"_s);
  ASSERT_EQ(typeahead.requests(), 37);
  // The query keeps the typed &, quotes, # and + and is only lowercased. The first query is the
  // seed followed by a space.
  EXPECT_EQ(typeahead.terms().at(0), u"salt & pepper \"shaker\" #1+2 "_s);
  EXPECT_EQ(typeahead.terms().at(1), u"salt & pepper \"shaker\" #1+2 a"_s);
}

// The empty, HTML and server-error answers give no rows. The markup answer still gives "dog d
// plain" with no tags left in any keyword. Only one of the four counts as failed, and none of them
// warns or stops the run.
TEST_F(KeywordRun, BadAnswersGiveNoRowsAndTheRunGoesOn) {
  grid();
  typeahead.setFault(u"dog a"_s, TypeaheadFault::Empty);
  typeahead.setFault(u"dog b"_s, TypeaheadFault::Html);
  typeahead.setFault(u"dog c"_s, TypeaheadFault::ServerError);
  typeahead.setFault(u"dog d"_s, TypeaheadFault::Markup);
  EXPECT_EQ(generate(u"dog"_s), RunStart::Ended);
  EXPECT_EQ(typeahead.requests(), 37);
  const QStringList seeds = column("Seed");
  EXPECT_FALSE(seeds.contains(u"dog a"_s));
  EXPECT_FALSE(seeds.contains(u"dog b"_s));
  EXPECT_FALSE(seeds.contains(u"dog c"_s));
  EXPECT_EQ(seeds.count(u"dog d"_s), 1);
  EXPECT_TRUE(column("Keyword").contains(u"dog d plain"_s));
  for (const QString& k : column("Keyword")) EXPECT_FALSE(k.contains(u'<')) << k.toStdString();
  EXPECT_EQ(bench.keywords().generator.lastSummary().failed, 1);
  EXPECT_TRUE(port.warnings.isEmpty());
  EXPECT_TRUE(port.errors.isEmpty());
}

// threads sets how many queries may be asked ahead. notFound chooses a 404 in place of pressing
// Stop.
struct StopCase {
  const char* name;
  int threads;
  bool notFound;  // a 404 at "dog c" instead of "Stop" while "dog c" is asked
};

class KeywordRunEnds : public KeywordRun, public ::testing::WithParamInterface<StopCase> {};

TEST_P(KeywordRunEnds, AtTheQueryBoundaryWithTheRowsSoFar) {
  const StopCase& c = GetParam();
  grid();
  if (c.notFound) {
    typeahead.setFault(u"dog c"_s, TypeaheadFault::NotFound);
  } else {
    // "Stop" while the status line shows "dog c": that answer still counts, nothing after it.
    typeahead.setDelay([](const QString&) { return 5; });
    // Setting myabort as "dog c" is shown still keeps that query's rows. The 5 ms delay gives the
    // abort time to land before later answers.
    port.onStatus2 = [this](const QString& line) {
      if (line.contains(u"\"dog c\""_s)) bench.run().myabort = 1;
    };
  }
  // Both endings set myabort and count 4 queries asked. Only Stop keeps "dog c" in the table.
  const auto outcome = generate(u"dog"_s, SearchRange::After, c.threads);
  EXPECT_EQ(outcome, c.notFound ? RunStart::NotFound : RunStart::Stopped);
  EXPECT_EQ(bench.run().myabort.load(), 1);
  QStringList seeds = column("Seed");
  seeds.removeDuplicates();
  EXPECT_EQ(seeds, c.notFound ? (QStringList{u"dog "_s, u"dog a"_s, u"dog b"_s})
                              : (QStringList{u"dog "_s, u"dog a"_s, u"dog b"_s, u"dog c"_s}));
  EXPECT_EQ(bench.keywords().generator.lastSummary().asked, 4);
  EXPECT_EQ(port.lines2.last(), u"Done"_s);
  EXPECT_EQ(controls.last(), u"enable"_s);
  EXPECT_FALSE(bench.run().isRunning);
  // Asked ahead, a few requests past the end may have gone out; never more than the window.
  EXPECT_LE(typeahead.requests(), 4 + c.threads - 1);
  if (c.threads == 1) {
    EXPECT_EQ(typeahead.requests(), 4);
  }
}

INSTANTIATE_TEST_SUITE_P(StopAnd404, KeywordRunEnds,
                         ::testing::Values(StopCase{"StopOneByOne", 1, false}, StopCase{"StopAhead", 5, false},
                                           StopCase{"NotFoundOneByOne", 1, true},
                                           StopCase{"NotFoundAhead", 5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each term's delay comes from its hash, and the extra suggestions repeat keywords across seeds.
// The table must come out cell for cell the same for 1, 5 and 15 threads.
TEST_F(KeywordRun, AskingAheadGivesExactlyTheRowsOfAskingOneByOne) {
  // Answers take 0-19 ms by term, so asked ahead they arrive out of order; duplicates across
  // queries ("dog toys", the shared stems) make the order matter for ranks and rows.
  typeahead.setDelay([](const QString& term) { return int(qHash(term) % 20); });
  typeahead.setSuggestions(u"cat b"_s, {u"dog toys"_s, u"cat bed"_s, u"dog a ideas"_s});
  typeahead.setSuggestions(u"dog 9"_s, {u"cat bed"_s, u"cat a ideas"_s, u"dog nine"_s});
  const QString seeds = u"dog, cat"_s;

  QHash<int, QStringList> cells;
  QHash<int, int> overlap;
  for (int threads : {1, 5, 15}) {
    grid();
    // Counters are reset so that maxConcurrent measures only this run.
    site.server().resetCounters();
    ASSERT_EQ(generate(seeds, SearchRange::BeforeAfter, threads), RunStart::Ended);
    cells.insert(threads, allCells());
    overlap.insert(threads, site.server().maxConcurrent());
  }
  ASSERT_GT(cells.value(1).size(), 100);
  EXPECT_EQ(cells.value(5), cells.value(1));
  EXPECT_EQ(cells.value(15), cells.value(1));
  // One thread never overlaps requests, while 5 threads overlap them but never exceed 5 at once.
  EXPECT_EQ(overlap.value(1), 1);
  EXPECT_GT(overlap.value(5), 1);
  EXPECT_LE(overlap.value(5), 5);
}

}  // namespace
