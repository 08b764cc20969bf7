// The peak memory of opening a 44-byte project file whose one cell line names row and column
// 10,000. Run it under `/usr/bin/time -v` and read "Maximum resident set size"; the figure is the
// reader's, not the benchmark loop's, as each pass opens the file once into a fresh table.
#include "core/UserPort.h"
#include "files/ProjectFiles.h"
#include "table/GridCatalogue.h"
#include "table/ResultsTable.h"

#include <benchmark/benchmark.h>
#include <QBuffer>

using namespace tessaly;

namespace {

class SilentPort : public UserPort {
public:
  void warning(const QString&) override {}
  void information(const QString&) override {}
  void error(const QString&) override { ++errors; }
  bool confirm(const QString&) override { return false; }
  void status(int, const QString&) override {}
  void progress(int, int) override {}
  void processEvents() override {}
  int errors = 0;
};

void BM_OpenFarIndexFile(benchmark::State& state) {
  QByteArray bytes = "\xEF\xBB\xBF" "10001,10001\r\ncw 0,25\r\n10000,10000,x\r\n";
  GridCatalogue catalogue;
  for (auto _ : state) {
    ResultsTable grid(QStringLiteral("PinGrid"));
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    SilentPort port;
    const bool ok = ProjectFiles::loadDevice(grid, &buf, QStringLiteral("far.qzdf"), catalogue, port);
    if (ok || port.errors != 1) state.SkipWithError("the file was not refused");
  }
  state.SetLabel(std::to_string(bytes.size()) + "-byte file");
}
BENCHMARK(BM_OpenFarIndexFile);

}  // namespace

BENCHMARK_MAIN();
