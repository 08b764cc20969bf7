// The peak memory of reading a 100 MB link or keyword list made of blank lines (and one of
// blank lines with a keyword every thousand lines). The peak resident set size of the process is
// reported as the counter peak_rss_MB; the list reader keeps no blank line, so the figure stays
// near the program's own size whatever the file's. Run:
//   build/release/bin/list_file_memory_bench
#include "files/ListFiles.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

using namespace tessaly;

namespace {

constexpr qint64 kFileBytes = 100LL * 1000 * 1000;

double peakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Writes `kFileBytes` of CR LF lines; every `keywordEvery`-th line holds a keyword (0: none).
QString writeList(const QTemporaryDir& dir, int keywordEvery) {
  const QString path = dir.filePath(QStringLiteral("list.txt"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  QByteArray chunk;
  for (int i = 1; chunk.size() < 1 << 20; ++i)
    chunk += (keywordEvery > 0 && i % keywordEvery == 0) ? QByteArray("red shoes ") + QByteArray::number(i) + "\r\n"
                                                          : QByteArray("\r\n");
  for (qint64 written = 0; written < kFileBytes; written += chunk.size()) f.write(chunk);
  return path;
}

void readList(benchmark::State& state, int keywordEvery) {
  QTemporaryDir dir;
  const QString path = writeList(dir, keywordEvery);
  qsizetype lines = 0;
  for (auto _ : state) {
    const ListFileRead read = ListFiles::readList(path);
    if (!read.ok()) state.SkipWithError(read.error.toStdString().c_str());
    lines = read.lines.size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["peak_rss_MB"] = peakRssMb();
  state.counters["lines_kept"] = double(lines);
  state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void BM_ReadHundredMegabytesOfBlankLines(benchmark::State& state) { readList(state, 0); }
BENCHMARK(BM_ReadHundredMegabytesOfBlankLines)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReadHundredMegabytesOfMostlyBlankLines(benchmark::State& state) { readList(state, 1000); }
BENCHMARK(BM_ReadHundredMegabytesOfMostlyBlankLines)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
