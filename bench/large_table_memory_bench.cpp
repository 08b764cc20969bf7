// Memory and time of a large pins project: opening it, paging through its pictures as a view
// would, writing it as CSV, and removing duplicates. Rows: 10,000, 30,000 and 100,000, each with
// its own thumbnail of about 2.5 KB, as a search's pictures are.
//
// Peak memory is a property of the whole process, so run one case per process:
//   build/release/bin/large_table_memory_bench --benchmark_filter='BM_Load/100000/'
// The generated project files are kept in $TMPDIR (or /tmp) and reused by later runs.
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

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include "QtBenchmarkMain.h"
#include <memory>

using namespace tessaly;

namespace {

constexpr int kThumb = 136;
constexpr int kDistinctPictures = 64;

double peakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double rssMb() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> parts = f.readAll().split(' ');
  return parts.size() > 1 ? double(parts[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// A thumbnail of roughly the size a search's 136 px pictures have as PNG: smooth, lightly noisy.
QByteArray thumbnailPng(int seed) {
  QRandomGenerator rng(quint32(seed) * 2654435761u + 7);
  QImage img(kThumb, kThumb, QImage::Format_RGB32);
  const int r0 = rng.bounded(256), g0 = rng.bounded(256), b0 = rng.bounded(256);
  for (int y = 0; y < kThumb; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < kThumb; ++x) {
      const int n = rng.bounded(40) == 0 ? rng.bounded(16) : 0;
      line[x] = qRgb((r0 + x / 8 * 8 + n) & 255, (g0 + y / 8 * 8) & 255, (b0 + (x + y) / 16 * 8) & 255);
    }
  }
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return png;
}

struct Setup {
  test::TempDataDir data;
  AppSettings settings;
  GridCatalogue catalogue;
};

Setup& setup() {
  static Setup* s = new Setup;
  return *s;
}

// The project file of `rows` rows, made once and kept between runs.
QString projectFile(int rows) {
  const QString dir = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
  const QString file = dir + QStringLiteral("/tessaly-bench-pins-") + QString::number(rows) + QStringLiteral(".qzdf");
  if (QFileInfo::exists(file)) return file;
  Setup& s = setup();
  TableSet tables;
  s.catalogue.SetGrid(tables, QStringLiteral("PinGrid"), s.settings);
  ResultsTable& g = *tables.GetGridObjectByName(QStringLiteral("PinGrid"));
  QList<QByteArray> pictures;
  for (int i = 0; i < kDistinctPictures; ++i) pictures.append(thumbnailPng(i));
  const int image = GetColIndex(g, QStringLiteral("Image"));
  const QStringList placeholders = {QStringLiteral("not-given"), QStringLiteral("NO"), QStringLiteral("YES"),
                                    QStringLiteral("0")};
  g.beginUpdate();
  for (int i = 0; i < rows; ++i) {
    const int row = i == 0 ? 1 : g.addRow();
    const QString id = QString::number(900000000000LL + i);
    const QString name = QStringLiteral("pin") + id;
    g.pictures().addEncoded(name, pictures.at(i % kDistinctPictures));
    g.addCheckBox(row);
    g.setCell(0, row, QStringLiteral("<Z>Image:https://i.example/236x/") + id +
                          QStringLiteral(".jpg|OriginalImage:https://i.example/originals/") + id +
                          QStringLiteral(".jpg|</Z>"));
    g.setCellPicture(image, row, name);
    for (int c = 2; c < g.colCount(); ++c) {
      const QString title = g.cell(c, 0);
      if (g.colTag(c) == TagNumber) g.setCell(c, row, QString::number((i * 37 + c * 11) % 100000));
      else if (title == QLatin1String("Pin ID"))
        g.setCell(c, row, QStringLiteral("<a href=\"https://www.pinterest.com/pin/") + id + QStringLiteral("/\">") + id +
                              QStringLiteral("</a>"));
      else if (title == QLatin1String("Description"))
        g.setCell(c, row, QStringLiteral("A longer description of pin ") + id +
                              QStringLiteral(", with a second sentence and #hashtags #more"));
      else if (c % 3 == 0) g.setCell(c, row, placeholders.at((i + c) % placeholders.size()));
      else g.setCell(c, row, title + QLatin1Char(' ') + QString::number(i % 997));
    }
  }
  g.endUpdate();
  SilentPort port;
  ProjectFiles::save(g, file, SaveFormat::Project, port);
  return file;
}

struct Loaded {
  TableSet tables;
  ResultsTable* grid = nullptr;
  double fileMb = 0;
};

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
    for (int r = 1; r < l->grid->rowCount(); ++r) pixels += l->grid->pictures().image(l->grid->cellPicture(image, r)).width();
  }
  benchmark::DoNotOptimize(pixels);
  state.counters["RSS_growth_MB"] = rssMb() - before;
  state.counters["KB_per_row_paged"] = (rssMb() - before) * 1024.0 / rows;
  state.counters["peak_RSS_MB"] = peakRssMb();
}

void BM_ConvertToCsv(benchmark::State& state) {
  const int rows = int(state.range(0));
  projectFile(rows);
  const QString out = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp")) + QStringLiteral("/tessaly-bench-out.csv");
  for (auto _ : state) {
    std::unique_ptr<Loaded> l = load(rows);
    SilentPort port;
    if (!l || !ProjectFiles::save(*l->grid, out, SaveFormat::Csv, port)) state.SkipWithError("convert failed");
  }
  state.counters["csv_MB"] = double(QFileInfo(out).size()) / (1024.0 * 1024.0);
  state.counters["peak_RSS_MB"] = peakRssMb();
  QFile::remove(out);
}

void BM_RemoveDuplicates(benchmark::State& state) {
  const int rows = int(state.range(0));
  std::unique_ptr<Loaded> l;
  for (auto _ : state) {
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
