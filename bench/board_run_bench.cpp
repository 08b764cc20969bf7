// Whole board detail runs against the fake site with 100 ms per answer, on the product's 200 ms
// dispatch tick: boards per second beside the rate the tick allows (at most numThreads requests
// start per tick), and the main thread's time per handed-back answer. Covers come from the fake
// with each answer, fetched on the worker.
#include "FakeBoards.h"
#include "PinRunRig.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include "collectors/BoardSearch.h"
#include "tools/Workbench.h"

#include <benchmark/benchmark.h>

#include "QtBenchmarkMain.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace {

using namespace tessaly;
using namespace tessaly::test;

constexpr int kBoards = 1000;
constexpr int kAnswerDelayMs = 100;

void BM_BoardDetailRun(benchmark::State& state) {
  const int threads = int(state.range(0));
  double perSecond = 0, medianMainUs = 0, p95MainUs = 0;
  int filled = 0;
  for (auto _ : state) {
    TempDataDir dir;
    FakePinterest site;
    FakeBoards boards(site);
    boards.setDetailDelay(kAnswerDelayMs);
    RecordingPort port;
    WorkbenchOptions options;
    options.overrides.pinterest = site.root();
    options.threads = threads;
    Workbench bench(port, options);
    ResultsTable& grid = bench.freshTable(TableId::Boards);
    QStringList links;
    for (const FakeBoard& b : makeBoards(kBoards))
      links << QStringLiteral("https://www.pinterest.com/") + b.owner + QLatin1Char('/') + b.slug + QLatin1Char('/');
    QElapsedTimer clock;
    clock.start();
    if (bench.boards().search.ImportBoardLinks(grid, links, 25, threads) != RunStart::Running) {
      state.SkipWithError("the run did not start");
      return;
    }
    if (!waitForRun(bench.engine(), 600000)) {
      state.SkipWithError("the run did not end");
      return;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    filled = bench.engine().lastSummary().filled;
    perSecond = filled / seconds;
    std::vector<qint64> ns = bench.engine().handBackNanos();
    std::sort(ns.begin(), ns.end());
    if (!ns.empty()) {
      medianMainUs = ns[ns.size() / 2] / 1000.0;
      p95MainUs = ns[ns.size() * 95 / 100] / 1000.0;
    }
    HttpFetcher::waitForWorkers();
  }
  const double bound = 1000.0 / RunEngine::tickIntervalMs * threads;
  state.counters["boards"] = filled;
  state.counters["boards_per_s"] = perSecond;
  state.counters["tick_bound_per_s"] = bound;
  state.counters["of_bound_pct"] = 100.0 * perSecond / bound;
  state.counters["main_us_median"] = medianMainUs;
  state.counters["main_us_p95"] = p95MainUs;
}
BENCHMARK(BM_BoardDetailRun)->Arg(5)->Arg(15)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return qtBenchmarkMain(argc, argv); }
