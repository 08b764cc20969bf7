// An annotation search of 100 rows against the fake site with 100 ms per answer (search page,
// pin and interest requests alike): one request after another (numThreads = 1) against the
// requests sent ahead with 5 and 15 out at once. The tables are the same; only the wait differs.
#include "AnnotationRig.h"

#include <benchmark/benchmark.h>

#include "QtBenchmarkMain.h"

#include <QElapsedTimer>

namespace {

using tessaly::test::AnnotationRig;

constexpr int kRows = 100;
constexpr int kAnswerDelayMs = 100;

void BM_AnnotationSearch(benchmark::State& state) {
  const int threads = int(state.range(0));
  int rows = 0;
  int requests = 0;
  double rowsPerSecond = 0;
  for (auto _ : state) {
    AnnotationRig rig(threads);
    // 34 pins of four annotations, neighbours sharing one: 103 names, so 100 rows end in pin 34.
    QStringList pins;
    for (int p = 0; p < 34; ++p) {
      QStringList ids;
      for (int a = 0; a < 4; ++a) {
        const int n = p * 3 + a;
        const QString id = QString::number(400000 + n);
        rig.annotations.addInterest({.id = id, .name = QStringLiteral("Bench Idea ") + QString::number(n),
                                     .volumes = {1000 + n}});
        ids << id;
      }
      pins << QString::number(4100000000000LL + p);
      rig.annotations.addPin(pins.last(), ids);
    }
    rig.fake.setSearchResults(QStringLiteral("boho bedroom"), pins);
    rig.fake.server().setLatency(kAnswerDelayMs);
    QElapsedTimer clock;
    clock.start();
    rig.tool().TopicSearchBtnClick(*rig.grid, QStringLiteral("boho bedroom"), QStringLiteral("pins"), kRows, threads);
    if (!rig.waitIdle(600000)) {
      state.SkipWithError("the search did not end");
      return;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    rows = rig.grid->rowCount() - 1;
    requests = rig.fake.server().requestCount();
    rowsPerSecond = rows / seconds;
  }
  state.counters["rows"] = rows;
  state.counters["requests"] = requests;
  state.counters["rows_per_s"] = rowsPerSecond;
}
BENCHMARK(BM_AnnotationSearch)->Arg(1)->Arg(5)->Arg(15)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return qtBenchmarkMain(argc, argv); }
