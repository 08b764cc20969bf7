/*
 * Tests PinGrid sorting. PinGridRawCompare compares two cells of a column: numbers written as
 * "1,234", "12K" or inside a link, dates in the "Sat, 08 Jun 2019 03:14:37" form, and text with
 * markup and case ignored. The tests also cover numericSortKey and StripNumber, which turn a cell
 * into a number, and PinGridFixedCellClick, which turns header clicks into sort keys, with Shift
 * adding or flipping a key. sortGrid derives each key once, so a randomized test checks that it
 * orders rows exactly as a stable sort calling the raw compare would. Empty cells go first
 * whichever way a column is sorted.
 */
#include "core/AppSettings.h"
#include "core/PinterestDates.h"
#include "core/Texts.h"
#include "table/CellColors.h"
#include "table/GridCatalogue.h"
#include "table/GridCompare.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableSet.h"

#include "TempDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

using namespace tessaly;

namespace {

// A PinGrid built from the catalogue; each added row carries its number in "Pin ID" so a test
// can read back the order rows ended up in.
class PinTable : public ::testing::Test {
protected:
  // Members are built in declaration order, so dir exists before settings is constructed and is
  // destroyed after it.
  test::TempDataDir dir;
  AppSettings settings;
  TableSet tables;
  GridCatalogue cat;
  ResultsTable* pins = nullptr;

  // Builds PinGrid from the catalogue and cuts it down to the title row, so each test adds its
  // rows from row 1.
  void SetUp() override {
    cat.SetGrid(tables, QStringLiteral("PinGrid"), settings);
    pins = tables.GetGridObjectByName(QStringLiteral("PinGrid"));
    pins->setRowCount(1);
  }
  int col(const char* title) const { return ColExists(*pins, QLatin1String(title)); }
  // Writes the row's own number into Pin ID, so after a sort ids() shows where each row started.
  void addRow(const char* title, const char* value) {
    const int r = pins->addRow();
    pins->addCheckBox(r);
    pins->setCell(col("Pin ID"), r, QString::number(r));
    pins->setCell(col(title), r, QString::fromUtf8(value));
  }
  // Starts at row 1 to leave out the title row.
  QStringList column(const char* title) const {
    QStringList out;
    for (int r = 1; r < pins->rowCount(); ++r) out << pins->cell(col(title), r);
    return out;
  }
  QString ids() const {
    QStringList out;
    for (int r = 1; r < pins->rowCount(); ++r) out << pins->cell(col("Pin ID"), r);
    return out.join(QLatin1Char(' '));
  }
  // Replaces all sort keys with this single column, then sorts.
  void sortBy(const char* title, bool ascending) {
    pins->sortColumns() = {SortColumn{col(title), ascending}};
    sortGrid(*pins);
  }
};

// Turns a list of UTF-8 literals into a QStringList so it can be compared with column().
QStringList qsl(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* s : items) out << QString::fromUtf8(s);
  return out;
}

}  // namespace

// Each case lists cells in the order added and then in ascending order. "12K" reads as 12, below
// 987, and "1,234" reads as 1234. "not-extracted" reads as -1, so it comes before 0. The number
// inside a link is used. Title ignores markup and case, so Banana falls between apple and cherry.
TEST_F(PinTable, SortsLikeTheUserReadsTheCells) {
  const struct {
    const char* column;
    std::initializer_list<const char*> cells;
    std::initializer_list<const char*> ascending;
  } cases[] = {
      {"Saves", {"1,234", "987", "12K"}, {"12K", "987", "1,234"}},
      {"Saves", {"0", "not-extracted", "5"}, {"not-extracted", "0", "5"}},
      {"Saves", {"<a href=\"https://x.test/7\">2,000</a>", "300", "-1.5"}, {"-1.5", "300", "<a href=\"https://x.test/7\">2,000</a>"}},
      {"Created",
       {"Sat, 08 Jun 2019 03:14:37", "Fri, 01 Mar 2024 10:00:00", "Mon, 31 Dec 2018 23:59:59", "not-given"},
       {"not-given", "Mon, 31 Dec 2018 23:59:59", "Sat, 08 Jun 2019 03:14:37", "Fri, 01 Mar 2024 10:00:00"}},
      {"Created", {"Sat, 08 Jun 2019 03:14:38", "Sat, 08 Jun 2019 03:14:37"}, {"Sat, 08 Jun 2019 03:14:37", "Sat, 08 Jun 2019 03:14:38"}},
      {"Title", {"cherry", "<a href=\"https://x.test/b\">Banana</a>", "apple"}, {"apple", "<a href=\"https://x.test/b\">Banana</a>", "cherry"}},
      {"Title", {"b", "", "A", ""}, {"", "", "A", "b"}},
      {"Saves", {"3", "", "1"}, {"", "1", "3"}},
  };
  for (const auto& c : cases) {
    pins->setRowCount(1);
    for (const char* v : c.cells) addRow(c.column, v);
    sortBy(c.column, true);
    const QStringList asc = qsl(c.ascending);
    EXPECT_EQ(column(c.column), asc) << c.column << " ascending";
    // Descending reverses everything but the empty cells, which stay first.
    sortBy(c.column, false);
    // Empty cells are collected first, then the non-empty ones in reverse, because empty cells
    // stay first in both directions.
    QStringList desc;
    for (const QString& s : asc)
      if (s.isEmpty()) desc << s;
    for (auto it = asc.rbegin(); it != asc.rend(); ++it)
      if (!it->isEmpty()) desc << *it;
    EXPECT_EQ(column(c.column), desc) << c.column << " descending";
  }
}

// In the Saves column, "12K" is 12, below 987, and "1,000" equals a link around "1000". Title
// compares as text without case, so '2' after '1' makes "Saves 2" the greater. For Created, 2018
// comes before 2024 even though the text "Fri" sorts before "Mon".
TEST_F(PinTable, RawCompareAndItsHelpers) {
  const int saves = col("Saves"), title = col("Title"), created = col("Created");
  EXPECT_LT(PinGridRawCompare(*pins, saves, QStringLiteral("12K"), QStringLiteral("987")), 0);
  EXPECT_EQ(PinGridRawCompare(*pins, saves, QStringLiteral("1,000"), QStringLiteral("<a href=\"u\">1000</a>")), 0);
  EXPECT_GT(PinGridRawCompare(*pins, title, QStringLiteral("Saves 2"), QStringLiteral("saves 10")), 0) << "text, not number";
  // Text order would put "Fri" first; the date puts 2018 first.
  EXPECT_GT(PinGridRawCompare(*pins, created, QStringLiteral("Fri, 01 Mar 2024 10:00:00"),
                              QStringLiteral("Mon, 31 Dec 2018 23:59:59")), 0);
  // MyHTMLCompare strips tags and ignores case before comparing. MyCompare compares "2" and "10"
  // as numbers.
  EXPECT_EQ(MyHTMLCompare(QStringLiteral("<a href=\"x\">ABC</a>"), QStringLiteral("abc")), 0);
  EXPECT_EQ(MyHTMLCompare(QStringLiteral("b"), QStringLiteral("a")), 1);
  EXPECT_EQ(MyCompare(QStringLiteral("2"), QStringLiteral("10")), -1);

  // StripNumber strips tags and reads a plain decimal number. Anything else, including an empty
  // cell, a lone "-", "1.2.3" and "1,234" (it does not drop commas), gives -1.
  const struct { const char* text; double value; } numbers[] = {
      {"42", 42}, {"-3.5", -3.5}, {"<b>7</b>", 7}, {"", -1}, {"-", -1}, {"1.2.3", -1}, {"abc", -1}, {"1,234", -1}};
  for (const auto& n : numbers) EXPECT_DOUBLE_EQ(StripNumber(QLatin1String(n.text)), n.value) << n.text;

  // MySortProc orders "number=text" lines by the number, largest first, with a line whose part
  // before '=' is not a number last. std::stable_sort keeps the two "5=" lines in their input
  // order. 9000000000 does not fit in an int but still sorts first.
  QStringList lines = qsl({"5=five", "x=none", "12=twelve", "5=again", "9000000000=big"});
  std::stable_sort(lines.begin(), lines.end(), MySortProc);
  EXPECT_EQ(lines, qsl({"9000000000=big", "12=twelve", "5=five", "5=again", "x=none"}));
}

// For dates, numericSortKey must give exactly the number that StripNumber reads from the converted
// date text with its commas removed. This covers lower case, the edges 1900 and 9999, a trailing
// zone, impossible days and times, a one-digit day, a bad month and text that is not a date.
TEST(NumericSortKey, EqualsWhatTheComparisonReadsFromTheCell) {
  // Dates: the key must be the very number the general conversion's text reads as.
  const char* dates[] = {"Sat, 08 Jun 2019 03:14:37", "sat, 08 jun 2019 03:14:37", "Mon, 01 Jan 1900 00:00:01",
                         "Tue, 29 Feb 2000 23:59:59", "Fri, 31 Dec 9999 12:00:00", "Sat, 08 Jun 2019 03:14:37 +0000",
                         "Sat, 31 Feb 2019 03:14:37", "Sat, 08 Jun 2019 24:00:00", "Sat, 08 Jun 1899 03:14:37",
                         "Sat, 8 Jun 2019 03:14:37", "Sat, 08 Jux 2019 03:14:37", "not-given", "garbage"};
  for (const char* d : dates) {
    const QString text = QLatin1String(d);
    EXPECT_EQ(numericSortKey(text, true), StripNumber(PinterestDateToNumberString(text).remove(QLatin1Char(','))))
        << d;
  }
  // A fixed seed makes the 3000 random dates the same on every run.
  std::mt19937 rng(3);
  for (int i = 0; i < 3000; ++i) {
    auto n = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QString d = QStringLiteral("Wed, %1 %2 %3 %4:%5:%6")
                          .arg(n(1, 28), 2, 10, QLatin1Char('0')).arg(QLatin1String(months[n(0, 11)]))
                          .arg(n(1900, 2100)).arg(n(0, 23), 2, 10, QLatin1Char('0'))
                          .arg(n(0, 59), 2, 10, QLatin1Char('0')).arg(n(0, 59), 2, 10, QLatin1Char('0'));
    ASSERT_EQ(numericSortKey(d, true), PinterestDateToNumberString(d).toDouble()) << qPrintable(d);
  }
  // Unlike StripNumber, numericSortKey drops commas ("12,345" gives 12345), reads the number
  // inside a link, and keeps a leading number before a suffix ("12K" gives 12, "1.5 M" gives 1.5).
  // "- 3" reads as -3, while "1-2", an empty cell and "not-extracted" give -1.
  const struct { const char* text; double key; } numbers[] = {
      {"12,345", 12345}, {"<a href=\"https://x.test/1\">2,000</a>", 2000}, {"12K", 12}, {"not-extracted", -1},
      {"", -1}, {"1.5 M", 1.5}, {"- 3", -3}, {"1-2", -1}};
  for (const auto& n : numbers) EXPECT_EQ(numericSortKey(QLatin1String(n.text), false), n.key) << n.text;
}

// Rows 1 to 5 have Saves 10, 20, 10, 20, 5 and Comments 3, 1, 1, 2, 9. The first click sorts
// ascending and marks the header "sort_down"; a second click on the same column flips it.
TEST_F(PinTable, HeaderClicksPickDirectionsAndKeys) {
  const int saves = col("Saves"), comments = col("Comments"), title = col("Title");
  const struct { const char* saves; const char* comments; } rows[] = {
      {"10", "3"}, {"20", "1"}, {"10", "1"}, {"20", "2"}, {"5", "9"}};
  for (const auto& r : rows) {
    addRow("Saves", r.saves);
    pins->setCell(comments, pins->rowCount() - 1, QLatin1String(r.comments));
    pins->setCell(title, pins->rowCount() - 1, QStringLiteral("t"));
  }

  ASSERT_TRUE(PinGridFixedCellClick(*pins, saves, false, false));
  EXPECT_EQ(ids(), QStringLiteral("5 1 3 2 4"));
  EXPECT_EQ(pins->headerPicture(saves), QStringLiteral("sort_down"));

  ASSERT_TRUE(PinGridFixedCellClick(*pins, saves, false, false));
  EXPECT_EQ(ids(), QStringLiteral("2 4 1 3 5")) << "descending, ties kept in their order";
  EXPECT_EQ(pins->headerPicture(saves), QStringLiteral("sort_up"));
  ASSERT_EQ(pins->sortColumns().size(), 1);

  // Shift adds Comments as an ascending second key under Saves descending. For Saves 20, row 2
  // (Comments 1) goes before row 4 (2); for Saves 10, row 3 (1) goes before row 1 (3). Only the
  // newest key shows an arrow, and the earlier one goes back to "search".
  ASSERT_TRUE(PinGridFixedCellClick(*pins, comments, true, false));
  ASSERT_EQ(pins->sortColumns().size(), 2);
  EXPECT_EQ(pins->sortColumns()[0].col, saves);
  EXPECT_FALSE(pins->sortColumns()[0].ascending);
  EXPECT_EQ(pins->sortColumns()[1].col, comments);
  EXPECT_TRUE(pins->sortColumns()[1].ascending);
  EXPECT_EQ(ids(), QStringLiteral("2 4 3 1 5"));
  EXPECT_EQ(pins->headerPicture(comments), QStringLiteral("sort_down"));
  EXPECT_EQ(pins->headerPicture(saves), QStringLiteral("search"));

  ASSERT_TRUE(PinGridFixedCellClick(*pins, saves, true, false));  // Shift on a key flips it in place
  EXPECT_EQ(pins->sortColumns()[0].col, saves);
  EXPECT_TRUE(pins->sortColumns()[0].ascending);
  // With Saves ascending and Comments ascending, the order is 5; then 3 and 1 for Saves 10; then 2
  // and 4 for Saves 20.
  EXPECT_EQ(ids(), QStringLiteral("5 3 1 2 4"));

  ASSERT_TRUE(PinGridFixedCellClick(*pins, title, false, false));  // a plain click starts over
  ASSERT_EQ(pins->sortColumns().size(), 1);
  EXPECT_EQ(pins->sortColumns()[0].col, title);

  // RestoreSortPictures puts "search" back on sortable headers, leaves Image without a picture and
  // column 0 with "checkbox".
  RestoreSortPictures(*pins);
  EXPECT_EQ(pins->headerPicture(title), QStringLiteral("search"));
  EXPECT_TRUE(pins->headerPicture(col("Image")).isEmpty());
  EXPECT_EQ(pins->headerPicture(0), QStringLiteral("checkbox"));
}

// A click is refused while a run is going on, and on column 0, on Image, and past the last column.
// A refused click records no key and leaves the row order as it was.
TEST_F(PinTable, HeaderClicksRefusedWhenSortingIsNotAllowed) {
  addRow("Saves", "1");
  addRow("Saves", "2");
  pins->sortColumns().clear();
  EXPECT_FALSE(PinGridFixedCellClick(*pins, col("Saves"), false, /*isRunning=*/true));
  EXPECT_FALSE(PinGridFixedCellClick(*pins, 0, false, false));
  EXPECT_FALSE(PinGridFixedCellClick(*pins, col("Image"), false, false));
  EXPECT_FALSE(PinGridFixedCellClick(*pins, pins->colCount(), false, false));
  EXPECT_TRUE(pins->sortColumns().isEmpty());
  EXPECT_EQ(ids(), QStringLiteral("1 2"));

  // A table holding only its single blank row refuses to sort. Once a filter is active, the click
  // is accepted even though no row is visible.
  pins->setRowCount(2);  // the blank row an empty table keeps
  pins->setCell(col("Pin ID"), 1, QString());
  EXPECT_FALSE(PinGridFixedCellClick(*pins, col("Saves"), false, false));
  pins->setActiveFilter(true);  // everything filtered away is not the same as empty
  EXPECT_TRUE(PinGridFixedCellClick(*pins, col("Saves"), false, false));
}

// ToggleGridRowColor gives a checked row the colour passed in and clears it to 0 on an unchecked
// row.
TEST_F(PinTable, RowColourFollowsTheCheckBox) {
  addRow("Saves", "1");
  ToggleGridRowColor(*pins, 1, myLightRed);
  EXPECT_EQ(pins->rowColor(1), 0u);
  pins->setChecked(1, true);
  ToggleGridRowColor(*pins, 1, myLightRed);
  EXPECT_EQ(pins->rowColor(1), myLightRed);
  pins->setChecked(1, false);
  ToggleGridRowColor(*pins, 1, myLightRed);
  EXPECT_EQ(pins->rowColor(1), 0u);
}

// The sort derives each cell's key once; it must order rows exactly as sorting with the
// cell-by-cell comparison would.
TEST_F(PinTable, KeyedSortMatchesSortingWithTheRawCompare) {
  // A fixed seed keeps the 2000 random rows the same on every run, so a failure can be reproduced.
  std::mt19937 rng(20240605);
  auto pick = [&rng](std::initializer_list<const char*> options) {
    std::uniform_int_distribution<size_t> d(0, options.size() - 1);
    return QString::fromUtf8(*(options.begin() + d(rng)));
  };
  auto num = [&rng](int max) { return std::uniform_int_distribution<int>(0, max)(rng); };
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int saves = col("Saves"), created = col("Created"), title = col("Title"), method = col("Method");

  // Saves gets plain, comma-grouped, "K", linked, odd and decimal numbers. About one Created cell
  // in ten is empty or not a date. Title gets near-duplicate words with and without a link. Method
  // gets a few repeated words, so that later keys decide ties.
  for (int i = 0; i < 2000; ++i) {
    const int r = pins->addRow();
    pins->setCell(col("Pin ID"), r, QString::number(r));
    QString s;
    switch (num(5)) {
      case 0: s = QString::number(num(50)); break;
      case 1: s = QStringLiteral("%1,%2").arg(num(99)).arg(num(999), 3, 10, QLatin1Char('0')); break;
      case 2: s = QStringLiteral("%1K").arg(num(40)); break;
      case 3: s = QStringLiteral("<a href=\"https://x.test/%1\">%2</a>").arg(r).arg(num(30)); break;
      case 4: s = pick({"not-extracted", "", "-", "1.5", "-2"}); break;
      default: s = QStringLiteral("%1.%2").arg(num(9)).arg(num(9)); break;
    }
    pins->setCell(saves, r, s);
    QString d;
    if (num(9) == 0) d = pick({"", "not-given", "garbled date", "Extracting..."});
    else
      d = QStringLiteral("Mon, %1 %2 %3 %4:%5:%6")
              .arg(1 + num(27), 2, 10, QLatin1Char('0')).arg(QLatin1String(months[num(11)])).arg(2015 + num(3))
              .arg(num(23), 2, 10, QLatin1Char('0')).arg(num(1) * 30, 2, 10, QLatin1Char('0')).arg(num(1), 2, 10, QLatin1Char('0'));
    pins->setCell(created, r, d);
    const QString word = pick({"apple", "Apple", "banana", "Cherry", "", "apple pie", "Éclair", "zebra",
                              "Sixteen units in then A", "sixteen units in then b", "sixteen units in",
                              "sixteen units in then"});
    pins->setCell(title, r, num(1) ? QStringLiteral("<a href=\"https://x.test/%1\">%2</a>").arg(r).arg(word) : word);
    pins->setCell(method, r, pick({"uploaded", "scraped", "", "API"}));
  }

  // Single keys in both directions, plus two- and three-key orders where ties on the first key
  // fall through to the next.
  const QList<QList<SortColumn>> keyLists = {
      {{saves, true}}, {{saves, false}}, {{created, true}}, {{created, false}}, {{title, true}}, {{title, false}},
      {{method, true}, {saves, false}}, {{title, false}, {created, true}, {saves, true}}};
  for (const auto& keys : keyLists) {
    // Reference: the comparison applied cell by cell on the rows as they stand.
    std::vector<int> expected(size_t(pins->rowCount() - 1));
    std::iota(expected.begin(), expected.end(), 1);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
      for (const SortColumn& k : keys) {
        const QString& x = pins->cell(k.col, a);
        const QString& y = pins->cell(k.col, b);
        // Empty cells go first in either direction, and two empty cells fall through to the next
        // key.
        if (x.isEmpty() || y.isEmpty()) {
          if (x.isEmpty() && y.isEmpty()) continue;
          return x.isEmpty();
        }
        int c = PinGridRawCompare(*pins, k.col, x, y);
        if (!k.ascending) c = -c;
        if (c != 0) return c < 0;
      }
      // Rows equal on every key compare equal, so std::stable_sort keeps their current order.
      // sortGrid must do the same.
      return false;
    });
    QStringList expectedIds;
    for (int r : expected) expectedIds << pins->cell(col("Pin ID"), r);

    pins->sortColumns() = keys;
    sortGrid(*pins);
    EXPECT_EQ(ids(), expectedIds.join(QLatin1Char(' '))) << "sort keys " << keys.size() << " first col " << keys[0].col;
  }
}
