// The text exports of a pins table shaped like a real one (about 0.9 KB of CSV per row: link and
// colour markup, counts with thousands commas, dates, long descriptions, placeholders) at 10,000,
// 30,000 and 100,000 rows: the CSV writer, the JSON Lines writer, and Python's csv module writing
// the same rows (the fields the CSV writer wrote, read back first and not timed), for comparison.
//
//   QT_QPA_PLATFORM=offscreen build/release/bin/table_export_bench
#include "QtBenchmarkMain.h"

#include "files/CsvExport.h"
#include "files/JsonLinesExport.h"
#include "table/CellMarkup.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

// Sixteen words. words() picks them with (seed*7 + i*13) % 16, which stays a valid index only
// because the seed is never negative. One word, "décor", is not ASCII, which is why they are
// decoded with fromUtf8.
const char* kWords[] = {"kitchen", "open", "shelving", "ideas", "small", "cozy", "rustic", "lemon",
                        "garden", "autumn", "budget", "décor", "farmhouse", "bread", "modern", "wall"};

// With seed 1 and count 3, the indices are 7, 20 % 16 = 4 and 33 % 16 = 1, which gives "lemon
// small open".
QString words(int seed, int count) {
  QString s;
  for (int i = 0; i < count; ++i) {
    if (i) s += u' ';
    s += QString::fromUtf8(kWords[(seed * 7 + i * 13) % 16]);
  }
  return s;
}

// Puts a comma before each digit that begins a group of three counted from the right, never before
// the first digit. For 1234567 (7 digits), commas go before index 1 (6 left) and index 4 (3 left),
// giving "1,234,567", while 123 stays "123".
QString count(qint64 n) {
  QString digits = QString::number(n), out;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += u',';
    out += digits[i];
  }
  return out;
}

// Cached like the report bench: it is rebuilt only when the row count changes. Each column's tag
// comes from the registry type, "number" or text, and col maps each title to its column so put()
// can find it.
ResultsTable& pinTable(int rows) {
  static ResultsTable table(QStringLiteral("PinGrid"));
  static int made = 0;
  if (made == rows) return table;
  const TableInfo& info = tableInfo(TableId::Pins);
  table.reset(int(info.defaultColumns.size()) + 1, rows + 1);
  QHash<QString, int> col;
  for (int c = 1; c <= int(info.defaultColumns.size()); ++c) {
    const QString title = QLatin1String(info.defaultColumns[size_t(c - 1)].title);
    table.setCell(c, 0, title);
    table.setColWidth(c, info.defaultColumns[size_t(c - 1)].width);
    table.setColTag(c, QLatin1String(info.defaultColumns[size_t(c - 1)].type) == QLatin1String("number") ? TagNumber : TagText);
    col.insert(title, c);
  }
  const auto put = [&](const char* title, int r, const QString& v) {
    // A title that is not in the registry gives 0 from value(), so put() writes nothing for it.
    if (const int c = col.value(QLatin1String(title)); c > 0) table.setCell(c, r, v);
  };
  for (int r = 1; r <= rows; ++r) {
    // Every other cell starts as the placeholder the tools leave where a pin has no value.
    for (int c = 2; c < table.colCount(); ++c) table.setCell(c, r, QStringLiteral("not-given"));
    const QString id = QString::number(985231169974000000LL + r);
    // arg() fills every %1 with the same id, so all three links carry it.
    table.setCell(0, r, QStringLiteral("<Z>Image:https://i.pinimg.com/236x/3f/9a/0c/%1.jpg|OriginalImage:https://i.pinimg.com/originals/3f/9a/0c/%1.jpg|pinLink:https://www.pinterest.com/pin/%1/|IdeaLinks:|</Z>").arg(id));
    put("Pin ID", r, markupLink(QStringLiteral("https://www.pinterest.com/pin/") + id + u'/', id));
    put("Title", r, words(r, 7) + QStringLiteral(", \"easy\" & quick"));
    put("Description", r, words(r + 3, 30) + QStringLiteral(" #diy #homedecor"));
    // For example, r = 100 gives 3700 % 200000 = 3700, written as "3,700".
    put("Saves", r, count(r * 37 % 200000));
    put("Shares", r, count(r % 500));
    put("Repins", r, count(r * 13 % 5000));
    put("Comments", r, QString::number(r % 40));
    put("Removes", r, QStringLiteral("0"));
    put("Total Reactions", r, count(r * 3 % 20000));
    put("Category", r, QStringLiteral("home_decor"));
    put("Hashtags", r, QStringLiteral("#diy #homedecor #kitchenideas"));
    put("Created", r, QStringLiteral("Sat, 08 Jun 2019 03:14:37"));
    put("Method", r, QStringLiteral("extension"));
    put("Domain", r, QStringLiteral("cozyhomeandtable.example.com"));
    put("Site Name", r, QStringLiteral("Cozy Home & Table"));
    put("Link", r, QStringLiteral("https://cozyhomeandtable.example.com/open-shelving/?utm_source=pinterest&utm_medium=social"));
    put("Dominant Color", r, QStringLiteral("<FONT color=\"#000000\" bgcolor=\"#c8b49e\"> COLOR </FONT> #c8b49e"));
    put("Image Signature", r, QStringLiteral("3f9a0c51e2b7d48c9a1e0f2b3c4d5e6f"));
    for (const char* flag : {"Is Repin", "Is Promoted", "Is Video", "Is Story", "Is Group Board", "Is AI Modified"})
      put(flag, r, QStringLiteral("NO"));
    put("Pinner Image", r, QStringLiteral("https://i.pinimg.com/75x75_RS/a8/4b/ba/a84bba07931db925306a0799dc6ebd71.jpg"));
    put("Pinner Username", r, QStringLiteral("cozyhomeandtable"));
    put("Pinner Name", r, QStringLiteral("Cozy Home & Table"));
    put("Pinner Location", r, QStringLiteral("Portland, OR"));
    put("Pinner Followers", r, count(48213 + r));
    put("Board Name", r, QStringLiteral("Kitchen Ideas ☕"));
    put("Board Link", r, markupLink(QStringLiteral("https://www.pinterest.com/cozyhomeandtable/kitchen-ideas/"),
                                    QStringLiteral("https://www.pinterest.com/cozyhomeandtable/kitchen-ideas/")));
    put("Board Category", r, QStringLiteral("home_decor"));
  }
  made = rows;
  return table;
}

// One static temporary folder for every case, created on first use and removed at exit. A given
// name is overwritten on each iteration.
QString tempPath(const char* name) {
  static QTemporaryDir dir;
  return dir.filePath(QLatin1String(name));
}

template <class Write>
void writeFile(benchmark::State& state, const char* name, Write write) {
  ResultsTable& table = pinTable(int(state.range(0)));
  qint64 bytes = 0;
  for (auto _ : state) {
    QFile file(tempPath(name));
    file.open(QIODevice::WriteOnly);
    benchmark::DoNotOptimize(write(table, &file));
    bytes = file.size();
  }
  state.counters["bytes/row"] = double(bytes) / double(state.range(0));
}

void BM_Csv(benchmark::State& state) {
  writeFile(state, "pins.csv", [](ResultsTable& t, QIODevice* d) { return CsvExport::saveTable(t, d); });
}

void BM_JsonLines(benchmark::State& state) {
  writeFile(state, "pins.jsonl", [](ResultsTable& t, QIODevice* d) { return JsonLinesExport::write(t, d); });
}

// Python's csv.writer on the same rows: the CSV written above, read back into lists of fields
// (not timed), then written again; the time is what Python measured around writerows alone.
void BM_PythonCsvModule(benchmark::State& state) {
  // Without python3 on the PATH the case is skipped, not failed.
  if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
    state.SkipWithError("python3 is not installed");
    return;
  }
  ResultsTable& table = pinTable(int(state.range(0)));
  const QString in = tempPath("python-in.csv");
  {
    QFile file(in);
    file.open(QIODevice::WriteOnly);
    // Written once for each row count, outside the loop; the script reads this file back before it
    // starts its own clock.
    CsvExport::saveTable(table, &file);
  }
  // Reads all rows first and times writerows alone, with CRLF line ends and a BOM as the CSV
  // writer's output has. It prints the elapsed seconds on stdout.
  static const char* script =
      "import csv, sys, time\n"
      "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))\n"
      "t = time.perf_counter()\n"
      "with open(sys.argv[2], 'w', encoding='utf-8-sig', newline='') as f:\n"
      "    csv.writer(f, lineterminator='\\r\\n').writerows(rows)\n"
      "print(time.perf_counter() - t)\n";
  for (auto _ : state) {
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QLatin1String(script), in, tempPath("python-out.csv")});
    p.waitForFinished(-1);
    // With UseManualTime, the seconds Python printed become the iteration time, so starting Python
    // and reading the input are never counted.
    state.SetIterationTime(p.readAllStandardOutput().trimmed().toDouble());
  }
}

}  // namespace

BENCHMARK(BM_Csv)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JsonLines)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
// UseManualTime makes the times that SetIterationTime records the only ones reported for the
// Python case.
BENCHMARK(BM_PythonCsvModule)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv) { return qtBenchmarkMain(argc, argv); }
