// The report writers on a large table without pictures: the HTML table page and the HTML feed.
#include "QtBenchmarkMain.h"
#include "reports/HtmlReport.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

// A single static table is reused. It is rebuilt only when the requested row count differs from
// the last one built, so the 1000-row and 100000-row arguments each build it once. Column 0 holds
// the hidden markup and row 0 holds the titles, which explains the +1 in each size.
ResultsTable& pinTable(int rows) {
  static ResultsTable table(QStringLiteral("PinGrid"));
  static int made = 0;
  if (made == rows) return table;
  const TableInfo& info = tableInfo(TableId::Pins);
  table.reset(int(info.defaultColumns.size()) + 1, rows + 1);
  for (int c = 1; c <= int(info.defaultColumns.size()); ++c) {
    table.setCell(c, 0, QLatin1String(info.defaultColumns[size_t(c - 1)].title));
    table.setColWidth(c, info.defaultColumns[size_t(c - 1)].width);
  }
  const int pinId = GetColIndex(table, QStringLiteral("Pin ID"));
  for (int r = 1; r <= rows; ++r) {
    const QString n = QString::number(r);
    table.setCell(0, r, QStringLiteral("<Z>Image:https://i.example/236x/") + n + QStringLiteral(".jpg|</Z>"));
    // Every column from 2 on starts as "value n". Pin ID, Saves and Title are then overwritten,
    // and the Title contains &, < and > characters.
    for (int c = 2; c < table.colCount(); ++c) table.setCell(c, r, QStringLiteral("value ") + n);
    table.setCell(pinId, r, QStringLiteral("<a href=\"https://www.pinterest.com/pin/") + n + QStringLiteral("/\">") + n +
                                QStringLiteral("</a>"));
    table.setCell(GetColIndex(table, QStringLiteral("Saves")), r, QStringLiteral("1,234"));
    table.setCell(GetColIndex(table, QStringLiteral("Title")), r, QStringLiteral("Lemon cake & <friends> ") + n);
  }
  made = rows;
  return table;
}

// Each iteration writes into a new in-memory buffer, so no disk time is counted. The bytes counter
// keeps the output size of the last iteration.
void BM_Report(benchmark::State& state, ReportKind kind) {
  ResultsTable& table = pinTable(int(state.range(0)));
  qint64 bytes = 0;
  for (auto _ : state) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    benchmark::DoNotOptimize(HtmlReport::write(table, kind, &buffer));
    bytes = out.size();
  }
  state.counters["bytes"] = double(bytes);
}

}  // namespace

// BENCHMARK_CAPTURE passes the report kind as the second argument and appends the label to the
// case name.
BENCHMARK_CAPTURE(BM_Report, table, ReportKind::Table)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Report, feed, ReportKind::Feed)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) { return qtBenchmarkMain(argc, argv); }
