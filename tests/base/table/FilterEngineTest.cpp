/*
 * Exercises the filter engine at two levels: the static evaluator, which takes one condition text
 * and one cell text, and the per-table engine reached through FilterEngine::of, which holds a list
 * of filter items, hides the rows that fail them on apply and returns how many rows stay shown.
 * The helpers build a small four-column results table with its header in row 0 and data rows from
 * row 1, and read back the titles of the rows still visible. Later tests cover clearing filters,
 * including the rebuild callback used when clearing leaves a table with no rows, and the quoting
 * and case-folding rules of condition texts.
 */
#include "table/FilterEngine.h"

#include "core/AppSettings.h"
#include "table/GridCatalogue.h"
#include "table/GridCompare.h"
#include "table/TableSet.h"
#include "table/ResultsTable.h"

#include "TempDataDir.h"

#include "FilterTestSupport.h"

#include <gtest/gtest.h>
#include <QRandomGenerator>

using namespace tessaly;

namespace {

// Columns: 0 check box, 1 "Title" (text), 2 "Saves" (number), 3 "Created".
void fill(ResultsTable& t, const QList<QStringList>& rows) {
  // Resetting to 4 columns and 1 row leaves only the header row, so each addRow below appends
  // after it and data rows are numbered from 1.
  t.reset(4, 1);
  const QStringList titles = {QString(), QStringLiteral("Title"), QStringLiteral("Saves"), QStringLiteral("Created")};
  for (int c = 0; c < 4; ++c) t.setCell(c, 0, titles[c]);
  // Only Saves is tagged as a number column; Title and Created stay untagged.
  t.setColTag(2, TagNumber);
  for (const QStringList& r : rows) {
    const int row = t.addRow();
    // Column 0 of each row holds the check box, which is why the row's texts are written from
    // column 1 on.
    t.addCheckBox(row);
    // A row with fewer than three texts leaves its remaining cells unset, as the empty Saves cell
    // of row "e" in a later test relies on.
    for (int c = 0; c < r.size(); ++c) t.setCell(c + 1, row, r[c]);
  }
}

// Row 0 is the header, so the scan starts at row 1; hidden rows stay in the table and are only
// skipped here.
QStringList shownTitles(const ResultsTable& t) {
  QStringList out;
  for (int r = 1; r < t.rowCount(); ++r)
    if (!t.isRowHidden(r)) out << t.cell(1, r);
  return out;
}

}  // namespace

// Each case pairs a condition with one cell and the result evaluate must give. For example, ">9"
// on "10" is true because both sides parse as numbers and 10 > 9, whereas as text "10" sorts
// before "9".
TEST(FilterEngine, ConditionsHaveTheirMeaning) {
  const struct {
    const char* condition;
    const char* cell;
    bool expected;
  } cases[] = {
      {"=abc", " ABC ", true},
      {"=1,000", "1000", true},
      {">1,000", "1,234", true},
      {">1,000", "999", false},
      {"<5,000", "4,999.5", true},
      {">=10", "10", true},
      {"<=10", "10.01", false},
      {">9", "10", true},  // numbers, not texts ("10" < "9" as text)
      {">b", "C", true},   // texts when either side is no number, case ignored
      {"!abc", "abd", true},
      {"!abc", "ABC", false},
      {"!", "", false},
      {"!", "x", true},
      {">5", "", false},  // an empty cell fails every condition without "*"
      {"=", "", false},
      {"*\"diy\"*", "Easy DIY ideas", true},
      {"*\"diy\"*", "Easy ideas", false},
      {"!*\"diy\"*", "Easy DiY", false},
      {"!*\"diy\"*", "", true},  // has "*": the empty-cell rule does not apply
      {"*\"a;b(c)\"*", "xA;B(C)x", true},  // quotes make operators literal
      {"a?c", "abc", true},
      {"a*c", "abbbc", true},
      {"=a*", "Apple", true},
      {">01-06-2020", "15-07-2020", true},  // dates as dates: "15-..." > "01-..." as text too
      {"<01-06-2020", "15-07-2019", true},  // ... but not here
      {">Sat, 08 Jun 2019 03:14:37", "Sun, 09 Jun 2019 00:00:01 +0000", true},
      {"<2019-06-08", "07-06-2019", true},
      {"=a;=b", "b", true},
      {"=a|=b", "c", false},
      {">1&<5", "3", true},
      {">1&<5", "7", false},
      {">1^<5", "7", true},
      {">1^<5", "3", false},
      {"(=a|=b)&!b", "b", false},
      {"(=a | =b) & !c", "b", true},
      {"((((=x))))", "x", true},
      {"(=a", "a", false},  // malformed conditions match nothing
      {"=a)", "a", false},
  };
  // The streamed condition and cell name the failing case, since EXPECT reports every mismatch
  // instead of stopping at the first.
  for (const auto& c : cases)
    EXPECT_EQ(FilterEngine::evaluate(QString::fromUtf8(c.condition), QString::fromUtf8(c.cell)), c.expected)
        << c.condition << " on " << c.cell;

  // Puts exactly maxNesting opening brackets before "=x" and as many closing ones after it, the
  // deepest nesting that is still accepted; for a limit of 3 the text would be "(((=x)))".
  QString deep = QString(FilterEngine::maxNesting, u'(') + QStringLiteral("=x") + QString(FilterEngine::maxNesting, u')');
  EXPECT_TRUE(FilterEngine::evaluate(deep, QStringLiteral("x")));
  // One more pair goes past the limit, so the text must count as malformed and, like any malformed
  // condition, match nothing.
  deep = u'(' + deep + u')';
  EXPECT_FALSE(FilterEngine::isWellFormed(deep));
  EXPECT_FALSE(FilterEngine::evaluate(deep, QStringLiteral("x")));
}

// Builds condition texts from operator pieces, huge numbers, dates, a NUL, an unpaired surrogate
// and a letter outside the basic plane. The test passes as long as every call returns and gives
// the same answer twice.
TEST(FilterEngine, AnyConditionTextReturns) {
  // Random and hostile condition texts: each must come back, and come back the same way twice.
  const QString atoms[] = {
      QStringLiteral("("), QStringLiteral(")"), QStringLiteral(";"), QStringLiteral("|"), QStringLiteral("&"),
      QStringLiteral("^"), QStringLiteral("!"), QStringLiteral("*"), QStringLiteral("?"), QStringLiteral("\""),
      QStringLiteral(">="), QStringLiteral("<"), QStringLiteral("="), QStringLiteral(","), QStringLiteral("."),
      QStringLiteral("-"), QStringLiteral("1"), QStringLiteral("99999999999999999999999999999999999999"),
      QStringLiteral("1e308"), QStringLiteral("01-01-2020"), QStringLiteral("Sat, 08 Jun 2019"), QString(QChar(0)),
      QStringLiteral("\u00e9\u4e2d"), QString::fromUtf16(u"\U0001F600"), QString(QChar(0xD800)), QStringLiteral(" "),
      QStringLiteral("abc"), QStringLiteral("not-found")};
  // The cells cover empty, a grouped number, plain text, a date, a leading NUL, a 300-letter run
  // and an emoji outside the basic plane.
  const QString cells[] = {QString(), QStringLiteral("1,234"), QStringLiteral("abc"), QStringLiteral("01-02-2021"),
                           QString(QChar(0)) + QStringLiteral("x"), QString(300, u'a'), QString::fromUtf16(u"\U0001F600")};
  // A fixed seed makes the 4000 generated conditions the same on every run, so a failure can be
  // reproduced from the printed condition.
  QRandomGenerator rng(20240611);
  const int atomCount = int(std::size(atoms));
  for (int i = 0; i < 4000; ++i) {
    QString cond;
    // bounded(1, 40) yields 1 to 39 pieces, so no generated condition is empty.
    const int len = int(rng.bounded(1, 40));
    for (int k = 0; k < len; ++k) cond += atoms[rng.bounded(atomCount)];
    for (const QString& cell : cells) {
      const bool first = FilterEngine::evaluate(cond, cell);
      // ASSERT stops the test at the first condition whose two evaluations differ, and prints that
      // condition.
      ASSERT_EQ(first, FilterEngine::evaluate(cond, cell)) << cond.toStdString();
    }
  }
  // Extremes: deep nesting, long texts, long wildcard runs against a long cell.
  for (const QString& cond : {QString(100000, u'('), QString(100000, u')'), QString(5000, u'(') + QString(5000, u')'),
                              QString(20000, u'*') + u'b', QString(5000, u'9'), QString(20000, u'&'),
                              QStringLiteral("*a*a*a*a*a*a*a*a*a*a*a*a*b")}) {
    // The result is ignored. These calls only check that very deep brackets, long operator runs
    // and many wildcards before a missing "b" still finish against 2000 letters.
    FilterEngine::evaluate(cond, QString(2000, u'a'));
    SUCCEED();
  }
  ResultsTable t(QStringLiteral("PinGrid"));
  fill(t, {{QStringLiteral("a"), QStringLiteral("1")}});
  // A malformed condition used as a table filter is expected to hide the only data row, so apply
  // returns 0 shown rows.
  FilterEngine::of(t).append(filterItem(1, QString(10000, u'('), FilterOperation::None));
  EXPECT_EQ(FilterEngine::of(t).apply(), 0);
}

TEST(FilterEngine, HidesRowsKeepsThemAndMarksColumns) {
  ResultsTable t(QStringLiteral("PinGrid"));
  // Of the five Saves values 500, 1,500, not-found, 25,000 and empty, only b and d are above 1,000
  // and not "not-found". The empty cell fails because it is empty, so apply returns 2.
  fill(t, {{QStringLiteral("a"), QStringLiteral("500")},
           {QStringLiteral("b"), QStringLiteral("1,500")},
           {QStringLiteral("c"), QStringLiteral("not-found")},
           {QStringLiteral("d"), QStringLiteral("25,000")},
           {QStringLiteral("e"), QString()}});
  FilterEngine& f = FilterEngine::of(t);
  // of returns the same engine for the same table on every call, so the items appended through f
  // are the ones apply later reads.
  EXPECT_EQ(&f, &FilterEngine::of(t));
  f.append(filterItem(2, QStringLiteral(">1,000"), FilterOperation::None));
  f.append(filterItem(2, QStringLiteral("!not-found"), FilterOperation::And));
  EXPECT_EQ(f.apply(), 2);
  EXPECT_EQ(shownTitles(t), (QStringList{QStringLiteral("b"), QStringLiteral("d")}));
  // The header plus five data rows are still there, because filtering hides rows without removing
  // them.
  EXPECT_EQ(t.rowCount(), 6);  // hidden, not deleted
  EXPECT_TRUE(t.hasActiveFilter());
  // Only columns that carry an item are marked as filtered.
  EXPECT_TRUE(t.isColumnFiltered(2));
  EXPECT_FALSE(t.isColumnFiltered(1));

  // A sort moves rows with their hidden flag; applying again gives the same rows.
  t.sortColumns() = {SortColumn{2, false}};
  // The false flag gives descending order here, as d (25,000) now comes before b (1,500). The
  // hidden flags travel with their rows.
  sortGrid(t);
  EXPECT_EQ(shownTitles(t), (QStringList{QStringLiteral("d"), QStringLiteral("b")}));
  // Applying again after the sort yields the same visible rows in their new order.
  f.apply();
  EXPECT_EQ(shownTitles(t), (QStringList{QStringLiteral("d"), QStringLiteral("b")}));

  // NONE restarts the result: the last NONE item decides alone when nothing follows.
  f.append(filterItem(1, QStringLiteral("=a"), FilterOperation::None));
  f.apply();
  EXPECT_EQ(shownTitles(t), QStringList{QStringLiteral("a")});

  // An item on a column the table lacks is skipped.
  f.setItems({filterItem(99, QStringLiteral("=zzz"), FilterOperation::None)});
  EXPECT_EQ(f.apply(), 5);

  // removeFilter shows every row, clears the filtered marks and empties the item list.
  f.removeFilter();
  EXPECT_EQ(shownTitles(t).size(), 5);
  EXPECT_FALSE(t.hasActiveFilter());
  EXPECT_FALSE(t.isColumnFiltered(2));
  EXPECT_TRUE(f.isEmpty());
}

TEST(FilterEngine, StrippedSourceAndPrefixSuffix) {
  ResultsTable t(QStringLiteral("PinGrid"));
  // The first two titles carry "href" only inside their link markup, while the third has it in
  // plain text.
  fill(t, {{QStringLiteral("<a href=\"https://x.test/pin/1/\">Red shoes</a>"), QStringLiteral("$12.50")},
           {QStringLiteral("<a href=\"https://x.test/pin/2/\">Blue hat</a>"), QStringLiteral("$5.00")},
           {QStringLiteral("plain href text"), QStringLiteral("$100.25%")}});
  FilterEngine& f = FilterEngine::of(t);
  // Stripped source tests the cell's text without its markup, so only the plain title containing
  // "href" matches.
  f.append(filterItem(1, QStringLiteral("*\"href\"*"), FilterOperation::None, FilterSource::Stripped));
  f.apply();
  EXPECT_EQ(shownTitles(t), QStringList{QStringLiteral("plain href text")});

  // Raw source with prefix "$" and suffix "%" lets "$12.50" read as 12.50 and "$100.25%" as
  // 100.25, both above 10. "$5.00" fails, so data row 2 is hidden.
  f.setItems({filterItem(2, QStringLiteral(">10"), FilterOperation::None, FilterSource::Raw, false, QStringLiteral("$"),
               QStringLiteral("%"))});
  f.apply();
  EXPECT_EQ(shownTitles(t).size(), 2);
  EXPECT_TRUE(t.isRowHidden(2));

  // NumberFilterSample reports on the values it finds in column 2. The test expects the prefix
  // "$", no suffix and no link, and a link for the title column, whose first cells hold link
  // markup.
  const NumberSample s = NumberFilterSample(t, 2, false);
  EXPECT_EQ(s.prefix, QStringLiteral("$"));
  EXPECT_EQ(s.suffix, QString());
  EXPECT_FALSE(s.isLink);
  EXPECT_TRUE(NumberFilterSample(t, 1, false).isLink);
}

// ClearFilters drops data rows that have a blank cell, and calls the rebuild callback when no data
// row is left. The counter records whether the callback ran.
TEST(FilterEngine, ClearFiltersDropsBlankRowsAndRebuildsAnEmptyTable) {
  ResultsTable t(QStringLiteral("PinGrid"));
  fill(t, {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral(" ")}});
  FilterEngine::of(t).append(filterItem(1, QStringLiteral("=a"), FilterOperation::None));
  FilterEngine::of(t).apply();
  int rebuilt = 0;
  // Counts its calls and resets the grid to the header plus one row.
  const RebuildGrid rebuild = [&](ResultsTable& g) {
    ++rebuilt;
    g.reset(4, 2);
  };
  ClearFilters(t, rebuild);
  EXPECT_EQ(rebuilt, 0);
  // Row b's Saves cell was a single space, which counts as blank, so only the header and row a
  // remain, all shown and with no filter left.
  EXPECT_EQ(t.rowCount(), 2);  // "b" had a blank column 2
  EXPECT_FALSE(t.isRowHidden(1));
  EXPECT_FALSE(t.hasActiveFilter());
  EXPECT_TRUE(FilterEngine::of(t).isEmpty());

  // Blanking row a's Saves cell leaves no row to keep, so the next clear must call the rebuild
  // callback.
  t.setCell(2, 1, QString());
  ClearFilters(t, rebuild);
  EXPECT_EQ(rebuilt, 1);

  // fill resets the table, so this starts from one data row whose Saves cell is empty.
  fill(t, {{QStringLiteral("a"), QString()}});
  // ClearAllFilters takes no callback. The test expects it to keep one empty data row instead of
  // leaving only the header.
  ClearAllFilters(t);
  EXPECT_EQ(t.rowCount(), 2);  // one empty row is kept
  EXPECT_TRUE(t.cell(1, 1).isEmpty());
}

// Uses a real catalogue and table set. Clearing leaves the pin table with no data rows, so
// GridRebuilder must recreate it with the column count SetGrid produced.
TEST(FilterEngine, ClearingThePinsTableRebuildsItFromTheCatalogue) {
  // Declared first so that, by C++ destruction order, it outlives the settings, catalogue and
  // tables declared after it.
  tessaly::test::TempDataDir dataDir;
  AppSettings settings;
  GridCatalogue catalogue;
  TableSet tables;
  ResultsTable& pins = *tables.GetGridObjectByName(QStringLiteral("PinGrid"));
  catalogue.SetGrid(tables, QStringLiteral("PinGrid"), settings);
  const int cols = pins.colCount();
  ASSERT_EQ(pins.cell(2, 0), QStringLiteral("Pin ID"));
  // A single space in Pin ID makes row 1 blank, so ClearFilters drops it and leaves no data row.
  pins.setCell(2, 1, QStringLiteral(" "));
  // This cell must be empty after the clear, showing that the rebuilt row was made afresh.
  pins.setCell(3, 1, QStringLiteral("orphan"));
  FilterEngine::of(pins).append(filterItem(3, QStringLiteral("=x"), FilterOperation::None));
  FilterEngine::of(pins).apply();

  // A GridRebuilder is passed where the RebuildGrid callback is taken.
  ClearFilters(pins, GridRebuilder{catalogue, tables, settings});
  EXPECT_EQ(pins.rowCount(), 2);
  EXPECT_EQ(pins.colCount(), cols);
  EXPECT_TRUE(pins.cell(3, 1).isEmpty());
  EXPECT_TRUE(FilterEngine::of(pins).isEmpty());
  EXPECT_FALSE(pins.isRowHidden(1));
}

// quoteText wraps typed text so that its quotes and brackets match literally inside a *...*
// condition, and unquoteText must give the typed text back unchanged.
TEST(FilterEngineQuotes, TypedQuotesAreTextNotSyntax) {
  const struct { const char* typed; const char* cell; bool shown; } cases[] = {
      {"24\" frame", "Oak 24\" frame, natural", true},
      {"24\" frame", "Oak 24 frame", false},
      {"5\" (red)", "a 5\" (red) box", true},
      {"say \"hi\"", "they say \"hi\" there", true},
      {"plain", "PLAIN text", true},
  };
  for (const auto& c : cases) {
    const QString typed = QString::fromUtf8(c.typed);
    // The surrounding stars make the condition a contains test on the cell.
    const QString condition = QLatin1Char('*') + FilterEngine::quoteText(typed) + QLatin1Char('*');
    EXPECT_EQ(FilterEngine::evaluate(condition, QString::fromUtf8(c.cell)), c.shown) << c.typed << " / " << c.cell;
    EXPECT_EQ(FilterEngine::unquoteText(FilterEngine::quoteText(typed)), typed);
  }
}

// Letters whose lower case is longer than themselves (the dotted capital I) or lies outside the
// basic plane: the typed text and the cell are folded the same way, whichever side holds them.
TEST(FilterEngineCase, EveryLetterFoldsTheSameInTheConditionAndTheCell) {
  // Each case carries its expected result. The last one checks that folding does not make
  // unrelated words match.
  const struct { const char* condition; const char* cell; bool shown; } cases[] = {
      {"*\"İstanbul\"*", "Trip to İSTANBUL", true},
      {"*\"istanbul\"*", "Trip to İstanbul", true},
      {"*\"İstanbul\"*", "Trip to istanbul", true},
      {"*\"İ\"*", "İ", true},
      {"=İzmir", "izmir", true},
      {"=izmir", "İZMİR", true},
      {"İz?ir", "izmir", true},
      {"?zmir", "İzmir", true},  // one typed "?" for one letter, whatever its lower case
      {"*\"\U00010400\"*", "\U00010428 and more", true},  // Deseret capital and small letter
      {"*\"istanbul\"*", "Trip to Ankara", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FilterEngine::evaluate(QString::fromUtf8(c.condition), QString::fromUtf8(c.cell)), c.shown)
        << c.condition << " on " << c.cell;
}
