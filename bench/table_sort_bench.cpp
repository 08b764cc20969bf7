// Sorting a pin table of 10,000, 30,000 and 100,000 rows by a number column with thousands
// separators, by the date column and by the title (half of them links), and what such a table
// costs in memory per row. For the memory figure run one row count per process
// (--benchmark_filter='/100000'): the tables of the other sizes stay alive once made.
#include "core/AppSettings.h"
#include "core/TextHelpers.h"
#include "table/GridCatalogue.h"
#include "table/GridCompare.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableSet.h"

#include "TempDataDir.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QList>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <unistd.h>

using namespace tessaly;

namespace {

// Resident set size in bytes, from /proc/self/statm (second field, in pages).
double residentBytes() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  // Splitting on single spaces gives pages in field 1, and sysconf turns pages into bytes.
  const QList<QByteArray> fields = f.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

// One table for each row count. rng is seeded with 7 and shared by fill() and shuffle(), so the
// data repeat from run to run, while each shuffle depends on how many came before it. bytesPerRow
// is the growth in resident size during fill() divided by the row count: 200 MB over 100,000 rows
// gives 2,000.
struct Fixture {
  const int kRows;
  test::TempDataDir dir;
  std::unique_ptr<AppSettings> settings;
  TableSet tables;
  GridCatalogue catalogue;
  ResultsTable* pins = nullptr;
  double bytesPerRow = 0;
  std::mt19937 rng{7};

  explicit Fixture(int rows) : kRows(rows) {
    settings = std::make_unique<AppSettings>();
    catalogue.SetGrid(tables, QStringLiteral("PinGrid"), *settings);
    pins = tables.GetGridObjectByName(QStringLiteral("PinGrid"));
    const double before = residentBytes();
    fill();
    // Only the growth across fill() counts, not the cost of settings or the empty grid.
    bytesPerRow = (residentBytes() - before) / kRows;
  }

  // Returns what ColExists gives for the title, and the callers use it as the column index.
  int col(const char* title) const { return ColExists(*pins, QLatin1String(title)); }

  // Cells as the pin collector writes them.
  void fill() {
    static const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* words[] = {"easy", "dinner", "recipes", "garden", "ideas", "DIY", "home", "decor",
                                  "summer", "outfits", "wedding", "cake", "living", "room", "kitchen", "vegan"};
    // The range is inclusive, so num(1) is a coin toss and num(15) covers all sixteen words.
    auto num = [this](int max) { return std::uniform_int_distribution<int>(0, max)(rng); };
    auto phrase = [&](int n) {
      QString s;
      for (int i = 0; i < n; ++i) s += (i ? QStringLiteral(" ") : QString()) + QLatin1String(words[num(15)]);
      return s;
    };
    const QString host = QStringLiteral("https://www.pinterest.com");
    const QStringList countTitles = {QStringLiteral("Saves"), QStringLiteral("Shares"), QStringLiteral("Repins"),
                                     QStringLiteral("Comments"), QStringLiteral("Removes"), QStringLiteral("Good Idea"),
                                     QStringLiteral("Love"), QStringLiteral("Thanks"), QStringLiteral("Wow"),
                                     QStringLiteral("Laughing"), QStringLiteral("Total Reactions"),
                                     QStringLiteral("Pinner Followers"), QStringLiteral("Creator Followers")};
    pins->beginUpdate();
    // One row more than kRows, because row 0 holds the titles.
    pins->setRowCount(kRows + 1);
    for (int r = 1; r <= kRows; ++r) {
      const QString id = QString::number(100000000000000000LL + qint64(r) * 7919);
      const QString pinLink = host + QStringLiteral("/pin/") + id + QLatin1Char('/');
      const QString thumb = QStringLiteral("https://i.pinimg.com/136x136/ab/cd/") + id + QStringLiteral(".jpg");
      pins->addCheckBox(r);
      pins->setCell(0, r, QStringLiteral("<Z>Image:") + thumb + QStringLiteral("|OriginalImage:") + thumb +
                              QStringLiteral("|pinLink:") + pinLink + QStringLiteral("|IdeaLinks:|</Z>"));
      pins->setCellPicture(col("Image"), r, id + QStringLiteral(".jpg"));
      pins->setCell(col("Pin ID"), r, QStringLiteral("<a href=\"") + pinLink + QStringLiteral("\">") + id + QStringLiteral("</a>"));
      const QString title = phrase(3 + num(6));
      pins->setCell(col("Title"), r, num(1) ? QStringLiteral("<a href=\"") + pinLink + QStringLiteral("\">") + title +
                                                  QStringLiteral("</a>")
                                            : title);
      // Each count column gets a thousands-separated number, placed by title. On a coin toss the
      // number is 0 to 999 or 0 to 2,000,000, so the values mix different lengths.
      for (const QString& t : countTitles)
        InsertToGridFNC(*pins, InsertNumberCommas(QString::number(num(num(1) ? 999 : 2000000))), t, r);
      pins->setCell(col("Description"), r, phrase(10 + num(20)));
      pins->setCell(col("Category"), r, QStringLiteral("Food and Drink"));
      pins->setCell(col("Hashtags"), r, QStringLiteral("#") + phrase(1) + QStringLiteral(", #") + phrase(1));
      // Dates look like "Sat, 08 Jun 2019 03:14:37". The day runs from 01 to 28, the year from
      // 2012 to 2024, and hour, minute and second are zero-padded.
      pins->setCell(col("Created"), r,
                    QStringLiteral("%1, %2 %3 %4 %5:%6:%7")
                        .arg(QLatin1String(days[num(6)]))
                        .arg(1 + num(27), 2, 10, QLatin1Char('0'))
                        .arg(QLatin1String(months[num(11)]))
                        .arg(2012 + num(12))
                        .arg(num(23), 2, 10, QLatin1Char('0'))
                        .arg(num(59), 2, 10, QLatin1Char('0'))
                        .arg(num(59), 2, 10, QLatin1Char('0')));
      pins->setCell(col("Method"), r, QStringLiteral("uploaded"));
      pins->setCell(col("Domain"), r, QStringLiteral("www.example-blog.com"));
      pins->setCell(col("Link"), r, QStringLiteral("https://www.example-blog.com/") + phrase(3).replace(u' ', u'-'));
      pins->setCell(col("Dominant Color"), r,
                    QStringLiteral("<FONT color=\"#000000\" bgcolor=\"#e8d4c0\"> COLOR </FONT> #e8d4c0"));
      // Each flag is "YES" only when num(3) returns 0, one time in four.
      for (const char* flag : {"Is Repin", "Is Promoted", "Is Video", "Is Story", "Is Group Board", "Is AI Modified"})
        pins->setCell(col(flag), r, num(3) ? QStringLiteral("NO") : QStringLiteral("YES"));
      pins->setCell(col("Pinner Username"), r, QStringLiteral("user") + QString::number(num(5000)));
      pins->setCell(col("Pinner Name"), r, phrase(2));
      pins->setCell(col("Board Name"), r, phrase(2));
      pins->setCell(col("Board Link"), r, QStringLiteral("<a href=\"%1/board/x/\">%1/board/x/</a>").arg(host));
      pins->setCell(col("Annotations"), r, phrase(4).replace(u' ', u','));
    }
    pins->endUpdate();
  }

  // Each sort starts from a fresh random order, so no run measures an already sorted table.
  void shuffle() {
    // The new order covers rows 1 to kRows, so the title row 0 stays where it is.
    QList<int> order(kRows);
    std::iota(order.begin(), order.end(), 1);
    std::shuffle(order.begin(), order.end(), rng);
    pins->reorderRows(order);
  }
};

Fixture& fixture(int rows) {
  // Every Fixture made stays in this map until exit, so one process that runs several sizes holds
  // all their tables at once.
  static std::map<int, std::unique_ptr<Fixture>> made;
  std::unique_ptr<Fixture>& f = made[rows];
  if (!f) f = std::make_unique<Fixture>(rows);
  return *f;
}

void sortBy(benchmark::State& state, const char* title, bool ascending) {
  Fixture& f = fixture(int(state.range(0)));
  const int c = f.col(title);
  for (auto _ : state) {
    // The shuffle and the choice of sort column both happen with timing paused; only sortGrid is
    // timed.
    state.PauseTiming();
    f.shuffle();
    // Replaces any earlier sort keys with a single column. Saves sorts descending, while Created
    // and Title sort ascending.
    f.pins->sortColumns() = {SortColumn{c, ascending}};
    state.ResumeTiming();
    sortGrid(*f.pins);
  }
  state.counters["rows"] = f.kRows;
  state.counters["bytes_per_row"] = f.bytesPerRow;
}

void BM_SortBySaves(benchmark::State& state) { sortBy(state, "Saves", false); }
void BM_SortByCreated(benchmark::State& state) { sortBy(state, "Created", true); }
void BM_SortByTitle(benchmark::State& state) { sortBy(state, "Title", true); }

// The whole header click (pictures, direction, sort) on "Saves", for comparison with the bare sort.
void BM_HeaderClickSaves(benchmark::State& state) {
  Fixture& f = fixture(int(state.range(0)));
  const int c = f.col("Saves");
  for (auto _ : state) {
    state.PauseTiming();
    f.shuffle();
    // The sort state is cleared first, so every click starts from an unsorted column.
    f.pins->sortColumns().clear();
    state.ResumeTiming();
    PinGridFixedCellClick(*f.pins, c, false, false);
  }
}

}  // namespace

// MinTime(2) keeps each case running for at least two seconds; the library picks the number of
// iterations.
BENCHMARK(BM_SortBySaves)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SortByCreated)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SortByTitle)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_HeaderClickSaves)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);

// This file uses the library's own main, not qtBenchmarkMain.
BENCHMARK_MAIN();
