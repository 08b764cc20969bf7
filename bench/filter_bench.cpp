// Filtering and de-duplicating a large pins table: a three-rule filter from the rule table over
// 100,000 rows (target under 0.3 s) and "Remove duplicates" on the same table (target under 1 s).
#include "core/RunState.h"
#include "core/Texts.h"
#include "core/UserPort.h"
#include "table/FilterEngine.h"
#include "table/FilterFiles.h"
#include "table/GridCatalogue.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/RowDuplicates.h"
#include "table/RowOperations.h"

#include <benchmark/benchmark.h>
#include <QRandomGenerator>

using namespace tessaly;

namespace {

// Rows of data only; row 0 holds the column titles, so the tables built below have kRows + 1 rows.
constexpr int kRows = 100000;

// Titles and descriptions draw six of these 18 words at random, so the "Contains diy" rule matches
// only part of the rows.
const char* const kWords[] = {"diy", "easy", "home", "decor", "kitchen", "garden", "ideas", "recipes", "summer",
                              "outfit", "wedding", "nails", "art", "small", "living", "room", "bedroom", "cake"};

// Inserts a comma every three digits from the right: 1234567 becomes "1234,567" at i = 4, then
// "1,234,567" at i = 1, and i = -2 ends the loop.
QString commas(qint64 v) {
  QString s = QString::number(v);
  for (qsizetype i = s.size() - 3; i > 0; i -= 3) s.insert(i, u',');
  return s;
}

// A pins table laid out as the catalogue lays it out, with cells as the pin tools write them:
// links in "Pin ID", counts with thousands commas, dates, placeholders here and there, and about
// one pin in ten listed twice.
void buildPins(ResultsTable& t) {
  const QString line = GridCatalogue::defaultLineFor(QStringLiteral("PinGrid"));
  const QList<GridColEntry> entries = GridCatalogue::entriesOf(line);
  t.beginUpdate();
  // One column more than the catalogue lists, because column 0 carries the check box and the
  // hidden row data, not a catalogue entry.
  t.reset(int(entries.size()) + 1, kRows + 1);
  t.setColWidth(0, 25);
  for (int c = 1; c <= entries.size(); ++c) {
    const GridColEntry& e = entries[c - 1];
    t.setCell(c, 0, e.title);
    // A width the catalogue line does not give falls back to defaultColWidth.
    t.setColWidth(c, GridCatalogue::parseWidth(e.width, defaultColWidth));
    t.setColTag(c, GridCatalogue::tagForTypeWord(e.type, TagText));
  }
  // A fixed seed makes every call to buildPins produce the same table, so repeated builds give the
  // same row counts and duplicate counts.
  QRandomGenerator rng(7);
  const int wordCount = int(std::size(kWords));
  for (int r = 1; r <= kRows; ++r) {
    t.addCheckBox(r);
    // About one row in ten, from row 2 on, takes 10^12 plus a random number below r instead of
    // 10^12 plus r. It can therefore repeat an id an earlier row already holds, which gives
    // RemoveDuplicates something to remove.
    const quint64 id = rng.bounded(10) == 0 && r > 1 ? 1000000000000ull + rng.bounded(r) : 1000000000000ull + r;
    t.setCell(0, r, QStringLiteral("<Z>Image:img%1|</Z>").arg(id));
    for (int c = 1; c <= entries.size(); ++c) {
      const QString& title = entries[c - 1].title;
      const int tag = t.colTag(c);
      QString v;
      // The Image column stays empty because no pictures are made.
      if (title == QLatin1String("Image")) continue;
      if (title == QLatin1String("Pin ID")) {
        v = QStringLiteral("<a href=\"https://www.pinterest.com/pin/%1/\">%1</a>").arg(id);
      } else if (rng.bounded(50) == 0) {
        v = rng.bounded(2) ? notExtractedText : nothingText;
      } else if (tag == TagNumber) {
        v = commas(rng.bounded(200000));
      } else if (title == QLatin1String("Title") || title == QLatin1String("Description")) {
        for (int w = 0; w < 6; ++w) v += QLatin1String(kWords[rng.bounded(wordCount)]) + u' ';
        v = v.trimmed();
      } else if (title == QLatin1String("Created")) {
        v = QStringLiteral("Sat, %1 Jun 2019 03:14:37").arg(1 + rng.bounded(28), 2, 10, QLatin1Char('0'));
      } else if (title.startsWith(QLatin1String("Is "))) {
        v = rng.bounded(2) ? QStringLiteral("YES") : QStringLiteral("NO");
      } else {
        v = QStringLiteral("value %1").arg(rng.bounded(1000));
      }
      t.setCell(c, r, v);
    }
  }
  t.endUpdate();
}

FilterColumns pinColumns() {
  return FilterColumns::fromCatalogueLine(GridCatalogue::defaultLineFor(QStringLiteral("PinGrid")));
}

void BM_ApplyThreeRuleFilter(benchmark::State& state) {
  ResultsTable t(QStringLiteral("PinGrid"));
  buildPins(t);
  const FilterColumns cols = pinColumns();
  int shown = 0;
  for (auto _ : state) {
    QList<FilterRule> rules = {{QStringLiteral("Title"), QStringLiteral("Contains"), QStringLiteral("diy")},
                               {QStringLiteral("Saves"), QStringLiteral("Greater than"), QStringLiteral("1000")},
                               {QStringLiteral("Shares"), QStringLiteral("Less than"), QStringLiteral("150000")}};
    // The returned count of shown rows is kept only for the rows_shown counter.
    shown = SetGridFilters(t, rules, cols);
    benchmark::DoNotOptimize(shown);
  }
  state.counters["rows_shown"] = shown;
  state.counters["items"] = FilterEngine::of(t).count();
}
BENCHMARK(BM_ApplyThreeRuleFilter)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RemoveDuplicates(benchmark::State& state) {
  ResultsTable t(QStringLiteral("PinGrid"));
  SilentPort port;
  RunState run;
  int removed = 0;
  for (auto _ : state) {
    // Removing duplicates deletes rows, so the table is rebuilt before each pass, outside the
    // timing. reset() inside buildPins brings it back to its full size.
    state.PauseTiming();
    buildPins(t);
    const int keyCol = GetColIndex(t, KeyColumnTitle(t.name()));
    state.ResumeTiming();
    removed = RemoveGridDuplicates(t, keyCol, port, run);
    benchmark::DoNotOptimize(removed);
  }
  state.counters["duplicates"] = removed;
  // Minus the title row.
  state.counters["rows_left"] = t.rowCount() - 1;
}
BENCHMARK(BM_RemoveDuplicates)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
