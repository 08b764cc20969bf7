#pragma once
// The figures a trend history gives: averages over the last 4, 12 and 26 weekly counts and over
// the whole history, the slope of the whole series and the short-term spike. The slope routine is
// shared with the Keywords Everywhere table, which scales it differently.
#include <QList>
#include <QString>

namespace tessaly {

// Least-squares slope of values[last - back' .. last] (back' = min(back, last)), x counted from 1;
// divided by `scale` and times 100 when scale > 0. 0 for a window whose x values are all equal
// (one point) and for an index outside the list.
double CalculateTrendSlope(const QList<qint64>& values, int last, int back, double scale);

struct TrendFigures {
  double oneMonth = 0, threeMonth = 0, sixMonth = 0, total = 0;
  double slope = 0, spike = 0;

  // Counts oldest first. The divisors of the three recent averages are fixed (4, 12, 26): a
  // shorter series is still divided by them, so a new term does not look busier than it is.
  // An empty series gives all zeros.
  static TrendFigures fromCounts(const QList<qint64>& counts);

  // The table's texts: averages as whole numbers, slopes with two decimals, no grouping.
  QString oneMonthText() const;
  QString threeMonthText() const;
  QString sixMonthText() const;
  QString totalText() const;
  QString slopeText() const;
  QString spikeText() const;
};

// `value` rounded half away from zero to `decimals` places, "." as the point, no grouping, and
// never "-0" or "-0.00".
QString formatTrendNumber(double value, int decimals);

}  // namespace tessaly
