// A media download of 200 pictures against the fake server answering each after 100 ms:
// one file at a time beside 5 and 15 at once (the thread-count setting's range).
#include "FakeMedia.h"
#include "FakeServer.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include "collectors/MediaDownload.h"
#include "tools/Workbench.h"

#include <benchmark/benchmark.h>

#include "QtBenchmarkMain.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

constexpr int kFiles = 200;
constexpr int kAnswerDelayMs = 100;

// Each of the 200 items gets an id from 7000000 upward and its own URL on the fake server. The
// same bench object is used for each thread count, and the wall time of runAndWait is reported as
// manual time.
void BM_MediaDownload(benchmark::State& state) {
  const int threads = int(state.range(0));
  tessaly::test::TempDataDir data;
  tessaly::test::FakeServer server;
  tessaly::test::FakeMedia::install(server);
  server.setLatency(kAnswerDelayMs);
  tessaly::test::RecordingPort port;
  tessaly::Workbench bench(port);
  QList<tessaly::MediaItem> items;
  for (int i = 0; i < kFiles; ++i)
    items.append({QString::number(7000000 + i), {},
                  server.url(QString::fromLatin1(tessaly::test::FakeMedia::manyPrefix) + QString::number(i)),
                  QStringLiteral("not-given")});
  int written = 0;
  double filesPerSecond = 0;
  for (auto _ : state) {
    // Every iteration writes into a new empty directory that is removed when it goes out of scope.
    QTemporaryDir out;
    QElapsedTimer clock;
    clock.start();
    const tessaly::MediaSummary s = bench.pins().media.runAndWait(items, out.path(), threads);
    const double seconds = clock.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    written = s.written;
    filesPerSecond = written / seconds;
  }
  state.counters["files"] = written;
  state.counters["files_per_s"] = filesPerSecond;
  // This is the ceiling when every answer takes 100 ms and each thread waits for one at a time:
  // 1000 / 100 × 5 gives 50 files per second for 5 threads, 10 for 1 thread and 150 for 15.
  state.counters["bound_files_per_s"] = 1000.0 / kAnswerDelayMs * threads;
}

BENCHMARK(BM_MediaDownload)->Arg(1)->Arg(5)->Arg(15)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return qtBenchmarkMain(argc, argv); }
