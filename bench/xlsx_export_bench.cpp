// The Excel workbook writer on a large pins table without pictures: number columns holding
// thousands-separated numbers, a link per row, text elsewhere; with every default column shown
// (55) and with the first 12 alone, as a user who hides the rest sees it.
#include "QtBenchmarkMain.h"
#include "files/XlsxExport.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QBuffer>
#include <QLocale>
#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

// Builds the table once per row count and keeps it in statics, so later calls with the same count
// return it untouched. Row 0 holds the default column titles and column 0 is left unused. The fill
// loop starts at column 2, and Pin ID is then overwritten with link markup.
ResultsTable& pinTable(int rows) {
  static ResultsTable table(QStringLiteral("PinGrid"));
  static int made = 0;
  if (made == rows) return table;
  const TableInfo& info = tableInfo(TableId::Pins);
  table.reset(int(info.defaultColumns.size()) + 1, rows + 1);
  for (int c = 1; c <= int(info.defaultColumns.size()); ++c) {
    const DefaultColumn& d = info.defaultColumns[size_t(c - 1)];
    table.setCell(c, 0, QLatin1String(d.title));
    table.setColWidth(c, d.width);
    table.setColTag(c, QLatin1String(d.type) == QLatin1String("number") ? TagNumber : TagText);
  }
  const int pinId = GetColIndex(table, QStringLiteral("Pin ID"));
  for (int r = 1; r <= rows; ++r) {
    const QString n = QString::number(r);
    // With English grouping, row 1000 gives 37000, written as "37,000".
    const QString count = QLocale(QLocale::English).toString(r * 37);
    for (int c = 2; c < table.colCount(); ++c)
      table.setCell(c, r, table.colTag(c) == TagNumber ? count : QStringLiteral("value ") + n);
    table.setCell(pinId, r, QStringLiteral("<a href=\"https://www.pinterest.com/pin/") + n + QStringLiteral("/\">") + n +
                                QStringLiteral("</a>"));
  }
  made = rows;
  return table;
}

// Argument 0 is the row count; argument 1 keeps only that many leading columns, and 0 keeps them
// all. Widths are set again on every run because both 100000-row runs share one cached table. For
// {100000, 12}, columns 13 to 55 get width 0 and the "columns" counter reads 12.
void BM_Xlsx(benchmark::State& state) {
  ResultsTable& table = pinTable(int(state.range(0)));
  const TableInfo& info = tableInfo(TableId::Pins);
  for (int c = 1; c < table.colCount(); ++c)
    table.setColWidth(c, state.range(1) > 0 && c > state.range(1) ? 0 : info.defaultColumns[size_t(c - 1)].width);
  qint64 bytes = 0;
  for (auto _ : state) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    benchmark::DoNotOptimize(XlsxExport::write(table, &buffer, XlsxOptions{false}));
    // With Iterations(1) this holds the size of the single workbook written.
    bytes = out.size();
  }
  state.counters["bytes"] = double(bytes);
  int shown = 0;
  // Only columns with a width above 0 are counted as shown.
  for (int c = 1; c < table.colCount(); ++c) shown += table.colWidth(c) > 0;
  state.counters["columns"] = shown;
}

}  // namespace

BENCHMARK(BM_Xlsx)->Args({1000, 0})->Args({10000, 0})->Args({30000, 0})->Args({100000, 0})->Args({100000, 12})->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) { return qtBenchmarkMain(argc, argv); }
