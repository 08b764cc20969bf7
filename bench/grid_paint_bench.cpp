// Painting and re-laying-out a 100,000-row results table on screen: what a user feels while
// scrolling, while a filter hides rows, and after a sort.
#include "grid/GridView.h"
#include "table/GridModel.h"
#include "table/ResultsTable.h"

#include <benchmark/benchmark.h>

#include "QtBenchmarkMain.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>

using namespace tessaly;

namespace {

constexpr int kRows = 100000;

// Image, link, title, two numbers, a colour label, then plain text columns.
void fill(ResultsTable& t) {
  t.reset(12, 1);
  const char* titles[] = {"", "Image", "Pin ID", "Title", "Saves", "Comments", "Dominant Color",
                          "Description", "Domain", "Link", "Created", "Board Name"};
  for (int c = 0; c < 12; ++c) {
    t.setCell(c, 0, QLatin1String(titles[c]));
    t.setColWidth(c, c == 1 ? 50 : 150);
  }
  t.setColTag(1, TagNone);
  for (int p = 0; p < 200; ++p) {
    QImage img(236, 354, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(p % 360, 200, 200));
    t.pictures().add(QStringLiteral("pic%1").arg(p), img);
  }
  t.beginUpdate();
  t.setRowCount(kRows + 1);
  for (int r = 1; r <= kRows; ++r) {
    t.addCheckBox(r);
    t.setCellPicture(1, r, QStringLiteral("pic%1").arg(r % 200));
    t.setCell(2, r, QStringLiteral("<a href=\"https://pins.test/pin/%1/\">%1</a>").arg(r));
    t.setCell(3, r, QStringLiteral("A pin title of some length number %1").arg(r));
    t.setCell(4, r, QString::number(r * 37 % 100000));
    t.setCell(5, r, QString::number(r % 97));
    t.setCell(6, r, QStringLiteral("<FONT color=\"#000000\" bgcolor=\"#ffcc00\"> COLOR </FONT> #ffcc00"));
    for (int c = 7; c < 12; ++c) t.setCell(c, r, QStringLiteral("text %1 %2").arg(c).arg(r));
  }
  t.endUpdate();
}

struct Screen {
  ResultsTable table{QStringLiteral("PinGrid")};
  gui::GridView* view = nullptr;
  Screen() {
    fill(table);
    view = new gui::GridView(&table);
    view->resize(1600, 1000);
    view->show();
  }
  ~Screen() { delete view; }
};

Screen& screen() {
  static Screen s;
  return s;
}

// One screenful painted at a new scroll position each time, as while dragging the scroll bar.
void BM_PaintWhileScrolling(benchmark::State& state) {
  Screen& s = screen();
  QScrollBar* bar = s.view->verticalScrollBar();
  QImage target(s.view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  int step = 0;
  for (auto _ : state) {
    bar->setValue((step++ * 7919) % std::max(bar->maximum(), 1));
    s.view->viewport()->render(&target);
  }
  state.counters["pictureScales"] = s.view->pictureCache().conversions();
}
BENCHMARK(BM_PaintWhileScrolling)->Unit(benchmark::kMillisecond);

// A row hidden and shown again: two model resets with their row map and row-height layout.
void BM_HideAndShowARow(benchmark::State& state) {
  Screen& s = screen();
  for (auto _ : state) {
    s.table.setRowHidden(5, true);
    s.table.setRowHidden(5, false);
  }
  benchmark::DoNotOptimize(s.view->gridModel()->rowCount());
}
BENCHMARK(BM_HideAndShowARow)->Unit(benchmark::kMillisecond);

// The picture slider on every row: the rows share one height, so no per-row sections are made.
void BM_PictureSizeAllRows(benchmark::State& state) {
  Screen& s = screen();
  int v = 25;
  for (auto _ : state) {
    v = v == 25 ? 60 : 25;
    s.table.beginUpdate();
    for (int r = 1; r < s.table.rowCount(); ++r) s.table.setRowHeight(r, v);
    s.table.endUpdate();
  }
  benchmark::DoNotOptimize(s.view->verticalHeader()->defaultSectionSize());
}
BENCHMARK(BM_PictureSizeAllRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return qtBenchmarkMain<QApplication>(argc, argv); }
