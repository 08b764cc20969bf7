/*
 * Averages, a whole-series slope and a short-term spike from a list of weekly counts, plus the
 * fixed-decimal texts the table shows. fromCounts computes every figure in one pass over the list,
 * using CalculateTrendSlope for both slopes. The text methods format through formatTrendNumber.
 */
#include "trends/TrendFigures.h"

#include <algorithm>
#include <cmath>

namespace tessaly {

namespace {
// The whole-series slope is scaled so that one count more per week reads as about 34.
constexpr double kSlopeScale = 2.9412;
constexpr double kSpikeScale = 30;
constexpr int kSpikeBack = 4;  // the last five counts
}  // namespace

double CalculateTrendSlope(const QList<qint64>& values, int last, int back, double scale) {
  if (last < 0 || last >= values.size()) return 0;
  // The window is clamped to the list: a negative back counts as 0, and a back larger than last
  // starts at index 0. So last = 2 with back = 4 uses indexes 0 to 2.
  const int from = last - std::min(std::max(back, 0), last);
  long double n = 0, sx = 0, sy = 0, sxy = 0, sxx = 0;
  for (int i = from; i <= last; ++i) {
    const long double x = i + 1;
    const long double y = values.at(i);
    n += 1;
    sx += x;
    sy += y;
    sxy += x * y;
    sxx += x * x;
  }
  // The denominator is zero only when the window holds one point.
  const long double denominator = n * sxx - sx * sx;
  const long double slope = denominator == 0 ? 0 : (n * sxy - sx * sy) / denominator;
  // Scaled as slope / scale * 100: with scale 30, a raw slope of 3 gives 10.
  return double(scale > 0 ? slope / scale * 100 : slope);
}

TrendFigures TrendFigures::fromCounts(const QList<qint64>& c) {
  TrendFigures f;
  const int n = int(c.size());
  if (n == 0) return f;
  // Sums the last k counts, or all of them when the list is shorter than k.
  auto sumLast = [&c, n](int k) {
    long double s = 0;
    for (int i = std::max(0, n - k); i < n; ++i) s += c.at(i);
    return s;
  };
  f.total = double(sumLast(n) / n);
  // Counts [10, 20] give a one-month average of 30 / 4 = 7.5, not 15.
  f.oneMonth = double(sumLast(4) / 4);
  f.threeMonth = double(sumLast(12) / 12);
  f.sixMonth = double(sumLast(26) / 26);
  // The slope spans every count. The spike uses the last five counts, or all of them when there
  // are fewer.
  f.slope = CalculateTrendSlope(c, n - 1, n - 1, kSlopeScale);
  f.spike = CalculateTrendSlope(c, n - 1, kSpikeBack, kSpikeScale);
  return f;
}

QString formatTrendNumber(double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  const double factor = std::pow(10.0, decimals);
  // std::round rounds half away from zero: 2.5 with 0 decimals prints "3". A value such as -0.004
  // with 2 decimals rounds to -0, which the next line folds into "0.00".
  double rounded = std::round(value * factor) / factor;
  if (rounded == 0) rounded = 0;  // folds -0 into 0
  return QString::number(rounded, 'f', decimals);
}

QString TrendFigures::oneMonthText() const { return formatTrendNumber(oneMonth, 0); }
QString TrendFigures::threeMonthText() const { return formatTrendNumber(threeMonth, 0); }
QString TrendFigures::sixMonthText() const { return formatTrendNumber(sixMonth, 0); }
QString TrendFigures::totalText() const { return formatTrendNumber(total, 0); }
QString TrendFigures::slopeText() const { return formatTrendNumber(slope, 2); }
QString TrendFigures::spikeText() const { return formatTrendNumber(spike, 2); }

}  // namespace tessaly
