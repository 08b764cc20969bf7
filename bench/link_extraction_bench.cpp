// Pulling pin and board links out of a pasted page of 40,000 links (target under 1 s), and
// reading the markup of a 1 MB cell, both the tools' own link markup and a hostile cell full of
// "<" without a closing ">".
#include "collectors/PinLinkExtraction.h"
#include "table/CellMarkup.h"

#include <benchmark/benchmark.h>
#include <QString>
#include <QStringList>

using namespace tessaly;

namespace {

const QString kRoot = QStringLiteral("https://www.pinterest.com");

// Each link becomes a pin card with ids from 100000000000 upward, plus a board card whenever i % 4
// == 0. So 40,000 pins come with 10,000 boards, and about 120 characters are reserved per link.
QString pastedPage(int links) {
  QString page;
  page.reserve(links * 120);
  for (int i = 0; i < links; ++i) {
    page += QStringLiteral("<div data-test-pin-id=\"%1\"><a href=\"/pin/%1/\"><img src=\"x.jpg\"></a></div>")
                .arg(100000000000LL + i);
    if (i % 4 == 0)
      page += QStringLiteral("<div data-test-id=\"board-card\"><a href=\"/owner%1/board%1/\">b</a></div>").arg(i);
  }
  return page;
}

void BM_ExtractPinLinks(benchmark::State& state) {
  const QString page = pastedPage(int(state.range(0)));
  for (auto _ : state) {
    QStringList links;
    ExtractPinterestLinks(page, links, QStringLiteral("pins"), kRoot);
    benchmark::DoNotOptimize(links);
    // Only pin links count here, so the count must equal the argument even though board cards are
    // mixed in.
    if (links.size() != state.range(0)) state.SkipWithError("wrong link count");
  }
}
BENCHMARK(BM_ExtractPinLinks)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_ExtractBoardLinks(benchmark::State& state) {
  const QString page = pastedPage(int(state.range(0)));
  for (auto _ : state) {
    QStringList links;
    ExtractPinterestLinks(page, links, QStringLiteral("boards"), kRoot);
    benchmark::DoNotOptimize(links);
  }
}
BENCHMARK(BM_ExtractBoardLinks)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_ParseMarkupOfA1MbCell(benchmark::State& state) {
  QString cell;
  const qsizetype size = 1 << 20;
  // With argument 0, whole markup links are repeated until the cell holds at least 1,048,576
  // characters. With argument 1, the cell is 1,048,576 '<' characters followed by one real link.
  if (state.range(0) == 0) {
    while (cell.size() < size) cell += markupLink(QStringLiteral("https://x.test/pin/1/?a=1&b=2"), QStringLiteral("pin 1 & more")) + u' ';
  } else {
    cell = QString(size, u'<');
    cell += QStringLiteral("<a href=\"https://x.test/\">z</a>");
  }
  state.SetLabel(state.range(0) == 0 ? "links" : "opening brackets");
  for (auto _ : state) {
    auto m = parseCellMarkup(cell);
    benchmark::DoNotOptimize(m);
  }
  // The factor of 2 is there because a QString stores UTF-16, two bytes per character.
  state.SetBytesProcessed(state.iterations() * cell.size() * 2);
}
BENCHMARK(BM_ParseMarkupOfA1MbCell)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
