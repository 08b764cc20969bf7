// Whole profile runs of the people tool against the fake site with 100 ms per answer (each a
// 78 KB profile): accounts per second beside the rate the 200 ms dispatch tick allows (at most
// numThreads requests start per tick: 5 x numThreads a second), and the main thread's time per
// handed-back answer.
#include "FakePeople.h"
#include "PinRunRig.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include "collectors/UserDetails.h"
#include "tools/Workbench.h"

#include <benchmark/benchmark.h>

#include "QtBenchmarkMain.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace {

using namespace tessaly;

constexpr int kUsers = 1000;
constexpr int kAnswerDelayMs = 100;

void BM_ProfileRun(benchmark::State& state) {
  const int threads = int(state.range(0));
  double perSecond = 0, medianMainUs = 0, p95MainUs = 0;
  int filled = 0;
  for (auto _ : state) {
    test::TempDataDir data;
    test::FakePinterest site;
    test::FakePeople people(site);
    test::RecordingPort port;
    WorkbenchOptions o;
    o.overrides.pinterest = site.root();
    Workbench bench(port, o);
    ResultsTable& grid = bench.freshTable(TableId::Users);
    people.setProfileDelay(kAnswerDelayMs);
    QStringList names;
    for (int i = 0; i < kUsers; ++i) {
      names << QStringLiteral("account_%1").arg(i);
      people.profileAnswer(names.last());  // rendered before the clock starts: the fake shares our cores
    }
    const int row = PeopleSearch::addUserRow(grid, 25, true);
    grid.setCell(0, row, UserDetails::ImportRowData(names.first()));
    for (int i = 1; i < kUsers; ++i) {
      const int r = PeopleSearch::addUserRow(grid, 25, true);
      grid.setCell(0, r, UserDetails::ImportRowData(names.at(i)));
    }
    QElapsedTimer clock;
    clock.start();
    if (!bench.people().search.UserSearchMoreData(grid, QStringLiteral("NOT-EXTRACTED"), threads)) {
      state.SkipWithError("the run did not start");
      return;
    }
    if (!test::waitForRun(bench.engine(), 600000)) {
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
  state.counters["users"] = filled;
  state.counters["users_per_s"] = perSecond;
  state.counters["tick_bound_per_s"] = bound;
  state.counters["of_bound_pct"] = 100.0 * perSecond / bound;
  state.counters["main_us_median"] = medianMainUs;
  state.counters["main_us_p95"] = p95MainUs;
}
BENCHMARK(BM_ProfileRun)->Arg(5)->Arg(15)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return qtBenchmarkMain(argc, argv); }
