// Whole pin detail runs against the fake site with 100 ms per answer: pins per second beside the
// rate the 200 ms dispatch tick allows (a freed worker is refilled on the next tick, so at most
// numThreads requests start per tick: 5 x numThreads a second), and the main thread's time per
// handed-back answer.
#include "PinRunRig.h"

#include <benchmark/benchmark.h>

#include "QtBenchmarkMain.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <vector>

namespace {

using tessaly::test::PinRunRig;

constexpr int kPins = 1000;
constexpr int kAnswerDelayMs = 100;

void BM_DetailRun(benchmark::State& state) {
  const int threads = int(state.range(0));
  double pinsPerSecond = 0;
  double medianMainUs = 0, p95MainUs = 0;
  int filled = 0;
  for (auto _ : state) {
    PinRunRig rig;
    rig.fake.setDetailDelay(kAnswerDelayMs);
    for (int i = 0; i < kPins; ++i) {
      const QString id = QStringLiteral("9100000000%1").arg(i, 5, 10, QLatin1Char('0'));
      tessaly::PinSearch::addPinRow(rig.grid(), rig.fake.root(), id, 25);
      rig.fake.pinAnswer(id);  // rendered before the clock starts: the fake shares our two cores
    }
    QElapsedTimer clock;
    clock.start();
    if (!rig.search.PinSearchMoreData(rig.grid(), QStringLiteral("NOT-EXTRACTED"), threads)) {
      state.SkipWithError("the run did not start");
      return;
    }
    if (!tessaly::test::waitForRun(rig.engine, 600000)) {
      state.SkipWithError("the run did not end");
      return;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    filled = rig.engine.lastSummary().filled;
    pinsPerSecond = filled / seconds;
    std::vector<qint64> ns = rig.engine.handBackNanos();
    std::sort(ns.begin(), ns.end());
    if (!ns.empty()) {
      medianMainUs = ns[ns.size() / 2] / 1000.0;
      p95MainUs = ns[ns.size() * 95 / 100] / 1000.0;
    }
  }
  const double bound = 1000.0 / tessaly::RunEngine::tickIntervalMs * threads;
  state.counters["pins"] = filled;
  state.counters["pins_per_s"] = pinsPerSecond;
  state.counters["tick_bound_per_s"] = bound;
  state.counters["of_bound_pct"] = 100.0 * pinsPerSecond / bound;
  state.counters["main_us_median"] = medianMainUs;
  state.counters["main_us_p95"] = p95MainUs;
}
BENCHMARK(BM_DetailRun)->Arg(5)->Arg(10)->Arg(15)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return qtBenchmarkMain(argc, argv); }
