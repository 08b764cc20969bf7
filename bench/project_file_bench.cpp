// Saving and loading a large pins project: 10,000 rows, each with its own 136x136 thumbnail
// (photo-like, so the PNGs are of realistic size) and the text cells a pin search leaves; and, for
// the growth from 10,000 to 100,000 rows, the shared pins projects of PinsProjectFile.h (smaller
// thumbnails, so that 100,000 of them fit), loaded and saved again.
#include "PinsProjectFile.h"
#include "TempDataDir.h"
#include "core/AppSettings.h"
#include "core/UserPort.h"
#include "files/ProjectFiles.h"
#include "table/GridCatalogue.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableSet.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "QtBenchmarkMain.h"
#include <memory>

using namespace tessaly;

namespace {

// Row count of the pins table built in World; the load case also requires exactly this many rows
// and this many pictures back, or it skips with an error.
constexpr int kRows = 10000;
constexpr int kThumb = 136;

// Builds a 136x136 RGB32 image that depends only on the seed: the seed is multiplied by 2654435761
// in 32-bit unsigned arithmetic, which wraps, and 1 is added, so each row gets a different image
// that repeats from run to run. Channels wrap instead of clamping: with r0 = 250, x = 10 and n =
// 5, red is 265 & 255 = 9.
QImage thumbnail(int seed) {
  QRandomGenerator rng(quint32(seed) * 2654435761u + 1);
  QImage img(kThumb, kThumb, QImage::Format_RGB32);
  const int r0 = rng.bounded(256), g0 = rng.bounded(256), b0 = rng.bounded(256);
  for (int y = 0; y < kThumb; ++y) {
    // Format_RGB32 keeps one 32-bit QRgb per pixel, so a scan line can be written as an array of
    // them.
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < kThumb; ++x) {
      const int n = rng.bounded(24);  // sensor noise keeps the PNG photo-sized
      line[x] = qRgb((r0 + x + n) & 255, (g0 + y + n) & 255, (b0 + (x ^ y) / 4 + n) & 255);
    }
  }
  return img;
}

// Holds the 10,000-row table and the project file it is saved to. Both pin cases share it: the
// save case writes pins() to a second file, and the load case reads file. Members are built in
// declaration order, before the constructor body runs.
struct World {
  test::TempDataDir data;
  AppSettings settings;
  TableSet tables;
  GridCatalogue catalogue;
  QTemporaryDir dir;
  QString file;
  qint64 fileSize = 0;

  World() {
    // pins() dereferences the lookup of "PinGrid" without checking it, so this call must leave
    // that grid in tables.
    catalogue.SetGrid(tables, QStringLiteral("all"), settings);
    ResultsTable& g = pins();
    const int image = GetColIndex(g, QStringLiteral("Image"));
    g.beginUpdate();
    for (int i = 0; i < kRows; ++i) {
      // Row 0 holds the column titles, because cell(c, 0) is read as the title below. The first
      // pin goes into row 1 and every later pin into a new row, so i = 0 gives row 1 and i = 1
      // gives the row that addRow returns.
      const int row = i == 0 ? 1 : g.addRow();
      // Ids start at 900000000000, so i = 42 gives id 900000000042 and picture name
      // pin900000000042.
      const QString id = QString::number(900000000000LL + i);
      const QString name = QStringLiteral("pin") + id;
      g.pictures().add(name, thumbnail(i));
      g.pictures().png(name);  // encoded once here, as a run's download would have
      g.addCheckBox(row);
      g.setCell(0, row, QStringLiteral("<Z>Image:https://i.example/236x/") + id +
                            QStringLiteral(".jpg|OriginalImage:https://i.example/originals/") + id +
                            QStringLiteral(".jpg|</Z>"));
      g.setCellPicture(image, row, name);
      // Columns from 2 on are filled by kind. A number-tagged column gets (i*37 + c*11) % 100000,
      // so i = 1 and c = 3 give 70. Pin ID gets a link, Description gets two lines joined by CRLF,
      // and any other column gets its title followed by the row index.
      for (int c = 2; c < g.colCount(); ++c) {
        const QString title = g.cell(c, 0);
        if (g.colTag(c) == TagNumber) g.setCell(c, row, QString::number((i * 37 + c * 11) % 100000));
        else if (title == QLatin1String("Pin ID"))
          g.setCell(c, row, QStringLiteral("<a href=\"https://www.pinterest.com/pin/") + id + QStringLiteral("/\">") + id +
                                QStringLiteral("</a>"));
        else if (title == QLatin1String("Description"))
          g.setCell(c, row, QStringLiteral("A longer description of pin ") + id +
                                QStringLiteral(",\r\nwith a second line and #hashtags #more"));
        else g.setCell(c, row, title + QLatin1Char(' ') + QString::number(i));
      }
    }
    g.endUpdate();
    file = dir.path() + QStringLiteral("/bench.qzdf");
    SilentPort port;
    ProjectFiles::save(g, file, SaveFormat::Project, port);
    // The size of this first save is what both pin cases report as MB and use for bytes processed.
    fileSize = QFileInfo(file).size();
  }
  ResultsTable& pins() { return *tables.GetGridObjectByName(QStringLiteral("PinGrid")); }
};

World& world() {
  // Created on the first call and never deleted, so the table and its temporary files last for the
  // rest of the process. Building them costs no timed iteration.
  static World* w = new World;  // built once, outside the timings
  return *w;
}

void BM_SavePinsProject(benchmark::State& state) {
  World& w = world();
  const QString out = w.dir.path() + QStringLiteral("/out.qzdf");
  SilentPort port;
  for (auto _ : state) {
    // Each iteration overwrites the same out.qzdf.
    const bool ok = ProjectFiles::save(w.pins(), out, SaveFormat::Project, port);
    if (!ok) state.SkipWithError("save failed");
  }
  state.counters["rows"] = kRows;
  state.counters["MB"] = double(w.fileSize) / 1e6;
  // Throughput is counted from the size of the first save, not from the size of out.qzdf.
  state.SetBytesProcessed(int64_t(state.iterations()) * w.fileSize);
}

// The target TableSet is set up again each iteration with timing paused, so only
// ProjectFiles::load is timed.
void BM_LoadPinsProject(benchmark::State& state) {
  World& w = world();
  SilentPort port;
  TableSet target;
  for (auto _ : state) {
    state.PauseTiming();
    w.catalogue.SetGrid(target, QStringLiteral("PinGrid"), w.settings);
    ResultsTable& g = *target.GetGridObjectByName(QStringLiteral("PinGrid"));
    state.ResumeTiming();
    const auto r = ProjectFiles::load(g, {w.file}, w.catalogue, port);
    // The load must bring back every row and every picture; if either count falls short, the case
    // skips with an error.
    if (r.rowsLoaded != kRows || g.pictures().count() != kRows) state.SkipWithError("load incomplete");
  }
  state.counters["rows"] = kRows;
  state.counters["MB"] = double(w.fileSize) / 1e6;
  state.SetBytesProcessed(int64_t(state.iterations()) * w.fileSize);
}

// A data folder, settings and layout of their own, so that these cases do not make the 10,000
// photo-like thumbnails above.
struct Shared {
  test::TempDataDir data;
  AppSettings settings;
  GridCatalogue catalogue;
  QTemporaryDir dir;
};

Shared& shared() {
  // Built on first use and kept until the process ends, like world().
  static Shared* s = new Shared;
  return *s;
}

// The shared project of `rows` rows, made when missing, outside the timings.
QString sharedProject(int rows) { return bench::pinsProjectFile(rows, shared().settings, shared().catalogue); }

// Each iteration loads into a new TableSet. Making it and freeing it after the load both happen
// with timing paused, so releasing up to 100,000 rows never counts as load time.
void BM_LoadSharedProject(benchmark::State& state) {
  const int rows = int(state.range(0));
  const QString file = sharedProject(rows);
  SilentPort port;
  for (auto _ : state) {
    state.PauseTiming();
    auto target = std::make_unique<TableSet>();
    shared().catalogue.SetGrid(*target, QStringLiteral("PinGrid"), shared().settings);
    ResultsTable& g = *target->GetGridObjectByName(QStringLiteral("PinGrid"));
    state.ResumeTiming();
    const auto r = ProjectFiles::load(g, {file}, shared().catalogue, port);
    if (r.rowsLoaded != rows) state.SkipWithError("load incomplete");
    state.PauseTiming();
    target.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
  state.counters["MB"] = double(QFileInfo(file).size()) / 1e6;
  state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(file).size());
}

void BM_SaveSharedProject(benchmark::State& state) {
  const int rows = int(state.range(0));
  const QString file = sharedProject(rows);
  SilentPort port;
  TableSet source;
  shared().catalogue.SetGrid(source, QStringLiteral("PinGrid"), shared().settings);
  ResultsTable& g = *source.GetGridObjectByName(QStringLiteral("PinGrid"));
  // The source table is loaded once, before and outside the timed loop. The case stops if the row
  // count is wrong.
  if (ProjectFiles::load(g, {file}, shared().catalogue, port).rowsLoaded != rows) {
    state.SkipWithError("load incomplete");
    return;
  }
  const QString out = shared().dir.path() + QStringLiteral("/shared-out.qzdf");
  for (auto _ : state) {
    if (!ProjectFiles::save(g, out, SaveFormat::Project, port)) state.SkipWithError("save failed");
  }
  state.counters["rows"] = rows;
  // out must be measured before it is removed below.
  state.counters["MB"] = double(QFileInfo(out).size()) / 1e6;
  state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(out).size());
  QFile::remove(out);
}

// Three iterations each. MeasureProcessCPUTime counts the CPU time of all threads, and UseRealTime
// makes wall time decide the reported figure.
BENCHMARK(BM_SavePinsProject)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_LoadPinsProject)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_LoadSharedProject)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_SaveSharedProject)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return qtBenchmarkMain(argc, argv); }
