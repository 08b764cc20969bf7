// Memory and time of a large pins project: opening it, paging through its pictures as a view
// would, writing it as CSV, and removing duplicates. Rows: 10,000, 30,000 and 100,000, each with
// its own thumbnail of about 3.7 KB, as a search's pictures are.
//
// Peak memory is a property of the whole process, so run one case per process:
//   build/release/bin/large_table_memory_bench --benchmark_filter='BM_Load/100000/'
// The generated project files are kept in $TMPDIR (or /tmp) and reused by later runs.
#include "PinsProjectFile.h"
#include "TempDataDir.h"
#include "core/AppSettings.h"
#include "core/RunState.h"
#include "core/UserPort.h"
#include "files/ProjectFiles.h"
#include "table/GridCatalogue.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/RowDuplicates.h"
#include "table/TableSet.h"

#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include "QtBenchmarkMain.h"
#include <memory>

using namespace tessaly;

namespace {

// Reports the process's high-water resident size: ru_maxrss never falls within a process, so the
// value read after a case also includes the peak of any case that ran earlier in the same process.
double peakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Reads the current resident size from the second field of /proc/self/statm, which counts pages,
// and scales it by the page size; for example, 25,600 pages of 4,096 bytes give 100 MB. Returns 0
// when the file cannot be opened or has fewer than two fields.
double rssMb() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> parts = f.readAll().split(' ');
  return parts.size() > 1 ? double(parts[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Holds the data directory, settings and grid catalogue shared by every case, so project files are
// built and loaded against the same catalogue.
struct Setup {
  test::TempDataDir data;
  AppSettings settings;
  GridCatalogue catalogue;
};

// Built on first call and never deleted, so it lives until the process ends and no destructor runs
// at exit.
Setup& setup() {
  static Setup* s = new Setup;
  return *s;
}

// Calling this ahead of a measured loop keeps its work out of the timed iterations and, in
// BM_Load, ahead of the resident-size baseline.
QString projectFile(int rows) { return bench::pinsProjectFile(rows, setup().settings, setup().catalogue); }

struct Loaded {
  TableSet tables;
  ResultsTable* grid = nullptr;
  double fileMb = 0;
};

// Registers a PinGrid in a fresh TableSet through the catalogue, looks it up by name and loads the
// file quietly. Returns nullptr unless exactly the requested number of rows arrived, so a partial
// load becomes a skip.
std::unique_ptr<Loaded> load(int rows) {
  const QString file = projectFile(rows);
  auto l = std::make_unique<Loaded>();
  Setup& s = setup();
  s.catalogue.SetGrid(l->tables, QStringLiteral("PinGrid"), s.settings);
  l->grid = l->tables.GetGridObjectByName(QStringLiteral("PinGrid"));
  SilentPort port;
  const auto r = ProjectFiles::load(*l->grid, {file}, s.catalogue, port);
  if (r.rowsLoaded != rows) return nullptr;
  l->fileMb = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
  return l;
}

// Holds the loaded table past the loop, so the after reading still includes it. KB_per_row is the
// growth times 1024 over rows; for example, 370 MB of growth over 100,000 rows gives about 3.8 KB.
void BM_Load(benchmark::State& state) {
  const int rows = int(state.range(0));
  projectFile(rows);
  const double before = rssMb();
  std::unique_ptr<Loaded> l;
  for (auto _ : state) {
    l = load(rows);
    if (!l) state.SkipWithError("load incomplete");
  }
  if (!l) return;
  state.counters["file_MB"] = l->fileMb;
  state.counters["peak_RSS_MB"] = peakRssMb();
  state.counters["RSS_after_MB"] = rssMb();
  state.counters["KB_per_row"] = (rssMb() - before) * 1024.0 / rows;
}

// A view paging through the whole table asks for each row's picture once.
void BM_PageThroughPictures(benchmark::State& state) {
  const int rows = int(state.range(0));
  std::unique_ptr<Loaded> l = load(rows);
  if (!l) {
    state.SkipWithError("load failed");
    return;
  }
  const int image = GetColIndex(*l->grid, QStringLiteral("Image"));
  const double before = rssMb();
  qint64 pixels = 0;
  for (auto _ : state) {
    // Starts at row 1 and skips row 0, as the row counts elsewhere do. The widths are summed so
    // the reads are not optimised away.
    for (int r = 1; r < l->grid->rowCount(); ++r) pixels += l->grid->pictures().image(l->grid->cellPicture(image, r)).width();
  }
  benchmark::DoNotOptimize(pixels);
  // Measured after paging, so this is only the memory the paging added on top of the loaded table.
  state.counters["RSS_growth_MB"] = rssMb() - before;
  state.counters["KB_per_row_paged"] = (rssMb() - before) * 1024.0 / rows;
  state.counters["peak_RSS_MB"] = peakRssMb();
}

void BM_ConvertToCsv(benchmark::State& state) {
  const int rows = int(state.range(0));
  projectFile(rows);
  const QString out = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp")) + QStringLiteral("/tessaly-bench-out.csv");
  for (auto _ : state) {
    // The load sits inside the timed loop, so the time covers both reading the project and writing
    // the CSV.
    std::unique_ptr<Loaded> l = load(rows);
    SilentPort port;
    if (!l || !ProjectFiles::save(*l->grid, out, SaveFormat::Csv, port)) state.SkipWithError("convert failed");
  }
  // The size is read before the output file is removed.
  state.counters["csv_MB"] = double(QFileInfo(out).size()) / (1024.0 * 1024.0);
  state.counters["peak_RSS_MB"] = peakRssMb();
  QFile::remove(out);
}

void BM_RemoveDuplicates(benchmark::State& state) {
  const int rows = int(state.range(0));
  std::unique_ptr<Loaded> l;
  for (auto _ : state) {
    // Only RemoveGridDuplicates is timed. Timing resumes before the failure check, so the timer is
    // never left paused when the loop breaks.
    state.PauseTiming();
    l = load(rows);
    const int key = l ? GetColIndex(*l->grid, QStringLiteral("Pin ID")) : -1;
    SilentPort port;
    RunState run;
    state.ResumeTiming();
    if (!l || key < 0) {
      state.SkipWithError("load failed");
      break;
    }
    benchmark::DoNotOptimize(RemoveGridDuplicates(*l->grid, key, port, run));
  }
  state.counters["rows"] = rows;
}

BENCHMARK(BM_Load)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PageThroughPictures)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ConvertToCsv)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RemoveDuplicates)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return qtBenchmarkMain(argc, argv); }
