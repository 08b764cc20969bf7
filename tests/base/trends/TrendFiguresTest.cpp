// The series figures, the shared slope routine, synthesised dates and the country codes.
#include "keywords/KeFigures.h"
#include "QStringPrinter.h"
#include "keywords/TrendThumbnail.h"
#include "trends/TrendCountries.h"
#include "trends/TrendFigures.h"
#include "trends/TrendSeries.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

#include <ostream>

using namespace tessaly;
using namespace Qt::StringLiterals;

namespace {

QList<qint64> rising(int from, int count) {
  QList<qint64> v;
  for (int i = 0; i < count; ++i) v << from + i;
  return v;
}

// Totals divide by the number of counts, but the 1, 3 and 6 month figures always divide by 4, 12
// and 26, even for shorter series. For 10, 20, 30 the sum 60 gives 60 / 3 = 20, 60 / 4 = 15, 60 /
// 12 = 5, and 60 / 26 ≈ 2.3, shown as 2.
TEST(TrendFigures, AveragesUseFixedDivisorsAndSlopesTheirOwnWindows) {
  struct Case {
    const char* name;
    QList<qint64> counts;
    QStringList expected;  // total, 1 month, 3 months, 6 months, slope, spike
  };
  // Twenty-six zeros, then twenty-six hundreds: the last 4, 12 and 26 weeks all average 100, the
  // year averages 2600 / 52 = 50, and the last five points are flat, so the spike is 0.
  QList<qint64> step(26, 0);
  step.append(QList<qint64>(26, 100));
  const Case cases[] = {
      {"three rising counts", {10, 20, 30}, {u"20"_s, u"15"_s, u"5"_s, u"2"_s, u"340.00"_s, u"33.33"_s}},
      {"one count", {60}, {u"60"_s, u"15"_s, u"5"_s, u"2"_s, u"0.00"_s, u"0.00"_s}},
      {"equal counts", QList<qint64>(9, 7), {u"7"_s, u"7"_s, u"5"_s, u"2"_s, u"0.00"_s, u"0.00"_s}},
      {"falling counts keep their sign", {30, 20, 10}, {u"20"_s, u"15"_s, u"5"_s, u"2"_s, u"-340.00"_s, u"-33.33"_s}},
      // One count more per week: averages of the last 4, 12, 26 and 52 weeks; halves round up.
      {"52 rising weeks", rising(1, 52), {u"27"_s, u"51"_s, u"47"_s, u"40"_s, u"34.00"_s, u"3.33"_s}},
      // Only the last 26 weeks count for the six-month average, only the last 5 for the spike.
      {"52 weeks, flat then a step", step, {u"50"_s, u"100"_s, u"100"_s, u"100"_s, u"98.11"_s, u"0.00"_s}},
      {"no counts", {}, {u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0.00"_s, u"0.00"_s}},
  };
  // Comparing the six texts as one list reports every wrong figure of a case in a single failure
  // message.
  for (const Case& c : cases) {
    const TrendFigures f = TrendFigures::fromCounts(c.counts);
    EXPECT_EQ((QStringList{f.totalText(), f.oneMonthText(), f.threeMonthText(), f.sixMonthText(), f.slopeText(),
                           f.spikeText()}),
              c.expected)
        << c.name;
  }
}

// The slope is taken over indexes last - back to last. A back reaching before index 0 is cut at
// the start, and a one-point window or a last outside the list gives 0. A scale of 0 leaves the
// slope as it is, while {0, 30} with scale 30 gives 30 / 30 × 100 = 100.
TEST(TrendFigures, SlopeWindowsAndScales) {
  struct Case {
    const char* name;
    QList<qint64> values;
    int last, back;
    double scale, expected;
  };
  const Case cases[] = {
      {"whole series, unscaled", {1, 2, 3, 4}, 3, 3, 0, 1.0},
      {"window of two at the end", {9, 0, 3, 4}, 3, 1, 0, 1.0},
      {"one point has no slope", {5, 0, 0, 9}, 3, 0, 10, 0.0},
      {"back beyond the start is cut", {2, 4}, 1, 50, 0, 2.0},
      {"window ending early", {1, 3, 100, 100}, 1, 1, 0, 2.0},
      {"scaled: slope / scale x 100", {0, 30}, 1, 1, 30, 100.0},
      {"last outside the list", {1, 2}, 5, 1, 0, 0.0},
      {"empty list", {}, 0, 0, 0, 0.0},
  };
  for (const Case& c : cases) {
    // The tolerance absorbs floating rounding, while the second check uses exact equality, so both
    // routines must produce the very same double.
    EXPECT_NEAR(CalculateTrendSlope(c.values, c.last, c.back, c.scale), c.expected, 1e-9) << c.name;
    // The Keywords Everywhere table reads the same routine.
    EXPECT_EQ(KeFigures::CalculateTrendSlope(c.values, c.last, c.back, c.scale),
              CalculateTrendSlope(c.values, c.last, c.back, c.scale))
        << c.name;
  }
}

// The last value is dated ten days before now and each earlier value one week before the next.
// From 20 March 2024 that gives 10 March, 3 March and 25 February, and text() writes each as
// date=count followed by a bar.
TEST(TrendSeries, SynthesisedDatesCountBackFromTenDaysAgoInWeeks) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const QDateTime now(QDate(2024, 3, 20), QTime(12, 0));
  const TrendSeries s = TrendSeries::withSynthesisedDates({10, 20, 30}, now, english);
  EXPECT_EQ(s.dates, (QStringList{u"Feb 25, 2024"_s, u"Mar 3, 2024"_s, u"Mar 10, 2024"_s}));
  EXPECT_EQ(s.text(), u"Feb 25, 2024=10|Mar 3, 2024=20|Mar 10, 2024=30|"_s);
  // Early in the day ten days back is still the calendar day ten days back, across a year end.
  const TrendSeries early = TrendSeries::withSynthesisedDates({1, 2}, QDateTime(QDate(2024, 1, 5), QTime(0, 30)), english);
  EXPECT_EQ(early.dates, (QStringList{u"Dec 19, 2023"_s, u"Dec 26, 2023"_s}));
  EXPECT_TRUE(TrendSeries::withSynthesisedDates({}, now, english).text().isEmpty());
}

// Only whole numbers, trimmed and possibly negative, are read; decimals, exponents, words and the
// empty string all give 0.
TEST(TrendSeries, CountsThatAreNotWholeNumbersCountAsZero) {
  const struct {
    const char* text;
    qint64 expected;
  } cases[] = {{"41", 41}, {" 7 ", 7}, {"", 0}, {"x", 0}, {"12.5", 0}, {"1e3", 0}, {"null", 0}, {"-3", -3}};
  for (const auto& c : cases) EXPECT_EQ(parseTrendCount(QString::fromLatin1(c.text)), c.expected) << c.text;
}

// For each checked item the request code replaces every ", " of the display code with %2B, and the
// slug maps back to the same index.
TEST(TrendCountries, DisplayAndRequestCodes) {
  const QStringList& items = trendCountryItems();
  ASSERT_EQ(items.size(), 19);
  const struct {
    int index;
    const char* display;
    const char* request;
    const char* slug;
  } cases[] = {
      {0, "US", "US", "united-states"},
      {2, "GB", "GB", "united-kingdom"},
      {3, "IT, ES, PT, GR, MT", "IT%2BES%2BPT%2BGR%2BMT", "southern-europe"},
      {8, "GB, IE", "GB%2BIE", "england-ireland"},
      {13, "MX, AR, CO, CL", "MX%2BAR%2BCO%2BCL", "hispanic-latam"},
      {18, "AU, NZ", "AU%2BNZ", "australasia"},
  };
  for (const auto& c : cases) {
    const QString display = trendDisplayCode(items.at(c.index));
    EXPECT_EQ(display, QLatin1String(c.display)) << c.index;
    EXPECT_EQ(trendRequestCode(display), QLatin1String(c.request)) << c.index;
    EXPECT_EQ(trendCountrySlug(items.at(c.index)), QLatin1String(c.slug)) << c.index;
    EXPECT_EQ(trendCountryIndex(QLatin1String(c.slug)), c.index) << c.slug;
  }
}

// Names match a single display code or a slug in any letter case. A multi-code display such as
// "IT, ES", a code found only inside a group such as IE, a slug written with a blank, and unknown
// or empty names give -1.
TEST(TrendCountries, CommandLineNames) {
  const struct {
    const char* name;
    int index;
  } cases[] = {{"US", 0},  {"gb", 2},          {"Southern-Europe", 3}, {"de", 7},   {"germanics", 6},
               {"BR", 17}, {"IT, ES", -1},      {"IE", -1},             {"xx", -1},  {"", -1},
               {"united states", -1}};
  for (const auto& c : cases) EXPECT_EQ(trendCountryIndex(QLatin1String(c.name)), c.index) << c.name;
  // An index past the 19 items falls back to the first item.
  EXPECT_EQ(trendCountryItem(99), trendCountryItems().first());
}

}  // namespace

namespace {

// The rows of column `x` that hold a reddish pixel.
QList<int> redRows(const QImage& image, int x) {
  QList<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    const QColor c = image.pixelColor(x, y);
    // A pixel belongs to the line only when red is above 200 and green below 150, which excludes
    // any white or light grey pixel.
    if (c.red() > 200 && c.green() < 150) rows << y;
  }
  return rows;
}

// The checks place the line on a fixed scale in a 130 by 50 image: 100 on row 0, 0 on row 49, and
// higher counts at the top. So 50 lands near row 24 and 25 near row 37, with one row allowed
// either way at the middle column 65.
TEST(TrendThumbnailLine, FixedScaleFromZeroToAHundred) {
  using tessaly::TrendThumbnail;
  const struct {
    const char* name;
    QList<qint64> values;
    int expectedRow;  // where the line crosses the middle column
  } cases[] = {
      {"level at 50 sits half way", {50, 50, 50}, 24},
      {"level at 100 sits on the top edge", {100, 100}, 0},
      {"above 100 is drawn at the top", {250, 250}, 0},
      {"zero sits on the bottom edge", {0, 0, 0, 0}, 49},
      {"a single count is a level line", {25}, 37},
  };
  for (const auto& c : cases) {
    const QImage image = TrendThumbnail::drawLine(c.values);
    ASSERT_EQ(image.size(), QSize(130, 50)) << c.name;
    const QList<int> rows = redRows(image, 65);
    ASSERT_FALSE(rows.isEmpty()) << c.name;
    EXPECT_LE(std::abs(rows.first() - c.expectedRow), 1) << c.name;
    EXPECT_LE(std::abs(rows.last() - c.expectedRow), 1) << c.name;
  }
  // With no counts nothing red is drawn in the middle column.
  const QImage empty = TrendThumbnail::drawLine({});
  EXPECT_TRUE(redRows(empty, 65).isEmpty());
  // A rising series runs from the bottom left to the top right.
  const QImage rising = TrendThumbnail::drawLine({0, 100});
  EXPECT_GT(redRows(rising, 2).first(), 40);
  EXPECT_LT(redRows(rising, 127).first(), 10);
}

}  // namespace
