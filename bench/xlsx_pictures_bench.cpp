// The Excel writer on a pins table as a search leaves it: every default column filled with the
// forms the collectors write (dates, link markup, colour swatches, counts), and a thumbnail of its
// own (a JPEG of about 2.5 KB, as Pinterest sends them) in every row, written to a file.
//
// Counters: the workbook's size, the resident memory the table holds before the write, the
// process's peak resident memory after it (the write's own share is the difference), and how many
// pictures the write decoded (the header gives their sizes, so it should be none).
// Run one size per process for a clean peak:
//   xlsx_pictures_bench --benchmark_filter='BM_XlsxPictures/30000'
//   xlsx_pictures_bench --benchmark_filter='BM_XlsxPictures/100000'
#include "QtBenchmarkMain.h"
#include "files/XlsxExport.h"
#include "table/CellMarkup.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

using namespace tessaly;

namespace {

double residentMb() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = f.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

double peakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// A few hundred different thumbnails; each row keeps its own copy of one, as rows loaded from a
// project file do.
QList<QByteArray> thumbnails() {
  QList<QByteArray> out;
  for (int i = 0; i < 256; ++i) {
    QImage img(136, 136, QImage::Format_RGB32);
    img.fill(qRgb(i, 255 - i, (i * 7) % 256));
    QPainter p(&img);
    p.setPen(qRgb((i * 13) % 256, 40, 90));
    for (int k = 0; k < 12; ++k) p.drawLine(0, k * 11 + i % 11, 135, (k * 17 + i) % 136);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", 40);
    out << bytes;
  }
  return out;
}

ResultsTable& pinTable(int rows) {
  static ResultsTable table(QStringLiteral("PinGrid"));
  static int made = 0;
  if (made == rows) return table;
  const TableInfo& info = tableInfo(TableId::Pins);
  table.pictures().clear();
  table.reset(int(info.defaultColumns.size()) + 1, rows + 1);
  for (int c = 1; c <= int(info.defaultColumns.size()); ++c) {
    const DefaultColumn& d = info.defaultColumns[size_t(c - 1)];
    table.setCell(c, 0, QLatin1String(d.title));
    table.setColWidth(c, d.width);
    table.setColTag(c, QLatin1String(d.type) == QLatin1String("number") ? TagNumber : TagText);
  }
  const QList<QByteArray> pictures = thumbnails();
  const auto col = [&](const char* title) { return GetColIndex(table, QLatin1String(title)); };
  const int image = col("Image"), pinId = col("Pin ID"), created = col("Created"), colour = col("Dominant Color"),
            link = col("Link"), boardLink = col("Board Link");
  const QLocale english(QLocale::English);
  for (int r = 1; r <= rows; ++r) {
    const QString n = QString::number(985231169974316542LL + r);
    for (int c = 2; c < table.colCount(); ++c)
      table.setCell(c, r, table.colTag(c) == TagNumber ? english.toString(r * 37) : QStringLiteral("value ") + n);
    table.setCell(pinId, r, markupLink(QStringLiteral("https://www.pinterest.com/pin/") + n + QLatin1Char('/'), n));
    table.setCell(created, r, QStringLiteral("Wed, %1 May 2017 05:27:53").arg(1 + r % 28, 2, 10, QLatin1Char('0')));
    table.setCell(colour, r, QStringLiteral("<FONT color=\"#ffffff\" bgcolor=\"#1558e5\"> COLOR </FONT> #1558e5"));
    table.setCell(link, r, QStringLiteral("https://shop.example/item/") + n);
    table.setCell(boardLink, r, markupLink(QStringLiteral("https://www.pinterest.com/anna/board-%1/").arg(r % 500),
                                           QStringLiteral("Board %1").arg(r % 500)));
    const QByteArray& p = pictures[r % pictures.size()];
    const QString name = QStringLiteral("img") + QString::number(r);
    table.pictures().addEncoded(name, QByteArray(p.constData(), p.size()));
    table.setCellPicture(image, r, name);
  }
  made = rows;
  return table;
}

void BM_XlsxPictures(benchmark::State& state) {
  ResultsTable& table = pinTable(int(state.range(0)));
  const double before = residentMb();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("pins.xlsx"));
  qint64 bytes = 0;
  for (auto _ : state) {
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    benchmark::DoNotOptimize(XlsxExport::write(table, &out));
    bytes = out.size();
  }
  state.counters["file_mb"] = double(bytes) / (1024.0 * 1024.0);
  state.counters["table_rss_mb"] = before;
  state.counters["peak_rss_mb"] = peakMb();
  state.counters["decodes"] = table.pictures().decodes();
}

}  // namespace

BENCHMARK(BM_XlsxPictures)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) { return qtBenchmarkMain(argc, argv); }
