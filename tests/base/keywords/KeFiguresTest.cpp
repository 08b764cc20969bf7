// The figures of a volume history, the request lists and the thumbnail picture.
#include "core/Texts.h"
#include "QStringPrinter.h"
#include "keywords/KeFigures.h"
#include "keywords/KeLists.h"
#include "keywords/TrendThumbnail.h"

#include <QSet>

#include <gtest/gtest.h>

#include <ostream>

using namespace tessaly;
using namespace Qt::StringLiterals;

namespace {

// expected lists the six figures in the order the test compares them.
struct FiguresCase {
  const char* name;
  QList<qint64> volumes;
  QStringList expected;  // 1 month, 3 months, 6 months, total, slope, spike
};

// For 100, 200, 300 the 1-month figure is the last value, 300. The 3-month figure is 600 / 3 =
// 200, the 6-month figure is 600 / 6 = 100, and the total is 600 / 3 = 200. The late jump gives
// 1021 / 3 → 340, 1051 / 6 → 175 and 1111 / 12 → 93, so averages are rounded to whole numbers. For
// the one-month case, 12000 / 3 = 4,000 and 12000 / 6 = 2,000.
TEST(KeFigures, AveragesAndSlopesOfAHistory) {
  const FiguresCase cases[] = {
      {"rising three months", {100, 200, 300}, {u"300"_s, u"200"_s, u"100"_s, u"200"_s, u"264.82"_s, u"66.67"_s}},
      {"falling three months", {300, 200, 100}, {u"100"_s, u"200"_s, u"100"_s, u"200"_s, u"-264.82"_s, u"-66.67"_s}},
      {"no history", {}, {u"0"_s, u"0"_s, u"0"_s, u"0"_s, notGivenText, notGivenText}},
      {"one month: divisors stay 3 and 6", {12000}, {u"12,000"_s, u"4,000"_s, u"2,000"_s, u"12,000"_s, u"0.00"_s, u"0.00"_s}},
      {"flat year", QList<qint64>(12, 500), {u"500"_s, u"500"_s, u"500"_s, u"500"_s, u"0.00"_s, u"0.00"_s}},
      // Only the last three months count for the spike, and only the last six for that average.
      {"late jump", {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 1001},
       {u"1,001"_s, u"340"_s, u"175"_s, u"93"_s, u"30.25"_s, u"99.00"_s}},
  };
  for (const auto& c : cases) {
    const KeFigures f = KeFigures::fromVolumes(c.volumes);
    EXPECT_EQ((QStringList{f.oneMonth, f.threeMonth, f.sixMonth, f.total, f.slope, f.spike}), c.expected) << c.name;
  }
}

// {1, 2, 3, 4} rises by 1 per step, so the slope is 1.0 with either 3 or 1 as the third argument.
TEST(KeFigures, SlopeIsPlainWithoutAScaleAndZeroForOnePoint) {
  EXPECT_DOUBLE_EQ(KeFigures::CalculateTrendSlope({1, 2, 3, 4}, 3, 3, 0), 1.0);
  EXPECT_DOUBLE_EQ(KeFigures::CalculateTrendSlope({1, 2, 3, 4}, 3, 1, 0), 1.0);
  EXPECT_DOUBLE_EQ(KeFigures::CalculateTrendSlope({5, 0, 0, 9}, 3, 0, 10), 0.0);
  // The window never reaches before the first value.
  EXPECT_DOUBLE_EQ(KeFigures::CalculateTrendSlope({2, 4}, 1, 50, 0), 2.0);
}

// A code is the text in the item's brackets, so "United Kingdom (uk)" gives "uk". Global has no
// code and shows as itself. An unknown code gives index −1.
TEST(KeLists, ItemsCodesAndDefaults) {
  EXPECT_EQ(keCurrencyItems().size(), 131);
  EXPECT_EQ(keCurrencyItems().at(keDefaultCurrencyIndex), u"United States Dollar (usd)"_s);
  EXPECT_EQ(keCountryItems().size(), 8);
  EXPECT_EQ(keItemCode(u"United Kingdom (uk)"_s), u"uk"_s);
  EXPECT_EQ(keItemCode(u"Global"_s), QString());
  EXPECT_EQ(keCountryDisplay(u"Global"_s), u"Global"_s);
  EXPECT_EQ(keCountryDisplay(u"India (in)"_s), u"in"_s);
  EXPECT_EQ(keDataSourceCode(0), u"cli"_s);
  EXPECT_EQ(keDataSourceCode(1), u"gkp"_s);
  EXPECT_EQ(keItemIndexForCode(keCountryItems(), u"US"_s), 7);
  EXPECT_EQ(keItemIndexForCode(keCurrencyItems(), u"xof"_s), 25);
  EXPECT_EQ(keItemIndexForCode(keCurrencyItems(), u"zzz"_s), -1);
  // Every currency names a distinct three-letter code.
  QSet<QString> codes;
  // Together with the 131 checked below, this proves the codes are distinct and all three letters
  // long.
  for (const QString& item : keCurrencyItems()) {
    const QString code = keItemCode(item);
    EXPECT_EQ(code.size(), 3) << item.toStdString();
    codes.insert(code);
  }
  EXPECT_EQ(codes.size(), 131);
}

// Four values across 130 pixels give slots of 32.5 pixels. Heights scale to the largest value: 100
// fills all 50 rows, 50 reaches row 26 but not 23, and 25 reaches row 38 but not 36.
TEST(TrendThumbnail, SizeColourAndScale) {
  const QImage image = TrendThumbnail::draw({50, 100, 0, 25});
  ASSERT_EQ(image.size(), QSize(130, 50));
  const QRgb red = MyRed;
  const QRgb white = qRgb(255, 255, 255);
  // Four slots of 32.5 pixels; bar centres at 16, 48, 81 and 113.
  EXPECT_EQ(image.pixel(48, 49), red);
  EXPECT_EQ(image.pixel(48, 0), red) << "the largest value reaches the top";
  EXPECT_EQ(image.pixel(16, 49), red);
  EXPECT_EQ(image.pixel(16, 26), red) << "half the largest value fills half the height";
  EXPECT_EQ(image.pixel(16, 23), white);
  EXPECT_EQ(image.pixel(81, 49), white) << "a zero month draws no bar";
  EXPECT_EQ(image.pixel(113, 38), red);
  EXPECT_EQ(image.pixel(113, 36), white);
  EXPECT_EQ(image.pixel(32, 49), white) << "bars are separated";

  // When every value is zero no bar is drawn, but the picture keeps its full size.
  const QImage empty = TrendThumbnail::draw({0, 0});
  EXPECT_EQ(empty.size(), QSize(130, 50));
  EXPECT_EQ(empty.pixel(65, 49), white);
}

}  // namespace
