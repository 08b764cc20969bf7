// Memory that follows the work, not the worst input: the peak resident size of a pin detail run
// of 30 rows whose every answer is a JSON bomb (an array of zeros just under the 64 MB page cap),
// at 5 and 15 workers; and of importing a 100 MB search-volume export of "a;1" lines into a
// keyword table. Each case resets the process's high-water mark first (Linux clear_refs), so the
// figures are the case's own. The goal: every peak under 500 MB.
#include "HostileServer.h"
#include "PinRunRig.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include "keywords/SearchVolumeImport.h"
#include "tools/Workbench.h"

#include <benchmark/benchmark.h>

#include "QtBenchmarkMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

using tessaly::test::HostileServer;

qint64 statusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(key.size()));
  return -1;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Peak {
  qint64 before = 0;
  Peak() {
    resetPeak();
    before = statusKb("VmRSS");
  }
  void report(benchmark::State& state) const {
    state.counters["rss_before_mb"] = before / 1024.0;
    state.counters["peak_rss_mb"] = statusKb("VmHWM") / 1024.0;
  }
};

// The pin rig with the site's root on the bomb server, which answers every path alike.
struct BombRig {
  explicit BombRig(const QString& root)
      : settings([&root] {
          tessaly::HostOverrides o;
          o.pinterest = root;
          return o;
        }()),
        fetcher(settings.hosts(), run),
        engine(run, fetcher, port, nullptr, tessaly::test::kTestTickMs),
        details(settings.hosts().pinterest),
        search(run, fetcher, engine, port, settings.hosts().pinterest) {
    catalogue.SetGrid(tables, QStringLiteral("PinGrid"), settings);
    engine.registerKind(details.runKind());
  }
  tessaly::ResultsTable& grid() { return *tables.GetGridObjectByName(QStringLiteral("PinGrid")); }

  tessaly::AppSettings settings;
  tessaly::RunState run;
  tessaly::test::RecordingPort port;
  tessaly::HttpFetcher fetcher;
  tessaly::RunEngine engine;
  tessaly::TableSet tables;
  tessaly::GridCatalogue catalogue;
  tessaly::PinDetails details;
  tessaly::PinSearch search;
};

void BM_DetailRunAgainstJsonBombs(benchmark::State& state) {
  const int threads = int(state.range(0));
  HostileServer bombs(HostileServer::Mode::JsonBomb);
  HostileServer::jsonBomb();  // made before the clock and the peak: it stands for the far side
  for (auto _ : state) {
    tessaly::test::TempDataDir data;
    BombRig rig(bombs.url(QString()));
    for (int i = 0; i < 30; ++i)
      tessaly::PinSearch::addPinRow(rig.grid(), rig.settings.hosts().pinterest,
                                    QStringLiteral("9100000000%1").arg(i, 5, 10, QLatin1Char('0')), 25);
    Peak peak;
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
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    peak.report(state);
    state.counters["answers"] = rig.engine.lastSummary().queued;
    state.counters["connections"] = bombs.connections();
  }
}
BENCHMARK(BM_DetailRunAgainstJsonBombs)->Arg(5)->Arg(15)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_SearchVolumeImportOf100MB(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("export.csv"));
  {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("Keyword;Avg. monthly searches\r\n");
    const QByteArray block = QByteArray("a;1\r\n").repeated(1 << 16);
    while (f.size() + block.size() <= tessaly::kMaxExportFileBytes) f.write(block);
  }
  for (auto _ : state) {
    tessaly::test::TempDataDir data;
    tessaly::test::RecordingPort port;
    tessaly::Workbench bench(port);
    tessaly::ResultsTable& grid = bench.freshTable(tessaly::TableId::Keywords);
    const tessaly::SearchDataTarget target = tessaly::SearchDataTarget::of(grid);
    for (const char* keyword : {"a", "b", "rose gold"}) {
      const int r = grid.cell(target.keywordCol, 1).isEmpty() ? 1 : grid.addRow();
      grid.setCell(target.keywordCol, r, QString::fromLatin1(keyword));
    }
    Peak peak;
    QElapsedTimer clock;
    clock.start();
    const tessaly::SearchDataImport result = tessaly::InsertSearchData(target, {path}, &port);
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    peak.report(state);
    state.counters["cells_written"] = result.cellsWritten;
    state.counters["file_mb"] = QFileInfo(path).size() / 1048576.0;
  }
}
BENCHMARK(BM_SearchVolumeImportOf100MB)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return qtBenchmarkMain(argc, argv); }
