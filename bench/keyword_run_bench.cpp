// A whole keyword generator run for one seed over the two-character range (1,296 queries)
// against the fake autosuggest service answering in 100 ms: asked one after another (1) and
// asked ahead with 5 and 15 requests out. Queries per second and the rows the run kept, which
// must not depend on the thread count.
#include "FakeTypeahead.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <benchmark/benchmark.h>

#include "QtBenchmarkMain.h"

#include <QElapsedTimer>

namespace {

using namespace tessaly;

constexpr int kAnswerDelayMs = 100;

void BM_KeywordRunTwoCharacters(benchmark::State& state) {
  const int threads = int(state.range(0));
  double queriesPerSecond = 0;
  int rows = 0, asked = 0;
  for (auto _ : state) {
    test::TempDataDir data;
    test::FakePinterest site;
    test::FakeTypeahead typeahead(site);
    typeahead.setDelay([](const QString&) { return kAnswerDelayMs; });
    test::RecordingPort port;
    WorkbenchOptions options;
    options.overrides.pinterest = site.root();
    Workbench bench(port, options);
    ResultsTable& grid = bench.freshTable(TableId::Keywords);
    KeywordGenerator::Options run;
    run.seedText = QStringLiteral("dog");
    run.range = SearchRange::TwoAfter;
    run.numThreads = threads;
    QElapsedTimer clock;
    clock.start();
    if (bench.keywords().generator.KeywordsSearchBtnClick(grid, run) != RunStart::Ended) {
      state.SkipWithError("the run did not finish");
      return;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    asked = bench.keywords().generator.lastSummary().asked;
    rows = grid.rowCount() - 1;
    queriesPerSecond = asked / seconds;
  }
  state.counters["queries"] = asked;
  state.counters["rows"] = rows;
  state.counters["queries_per_s"] = queriesPerSecond;
}
BENCHMARK(BM_KeywordRunTwoCharacters)->Arg(1)->Arg(5)->Arg(15)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return qtBenchmarkMain(argc, argv); }
