#pragma once
// The figures a keyword's monthly volume history gives: averages, the trend slope and the
// short-term spike, written as the Keywords Everywhere table shows them.
#include <QList>
#include <QString>

namespace tessaly {

struct KeFigures {
  QString oneMonth, threeMonth, sixMonth, total;  // ",0"
  QString slope, spike;                           // ",0.00"

  // Months in the service's order, the last the most recent. Without months the averages are
  // "0" and both slopes "not-given".
  static KeFigures fromVolumes(const QList<qint64>& volumes);

  // The trends tool's slope routine (trends/TrendFigures.h), kept here under its old name.
  static double CalculateTrendSlope(const QList<qint64>& values, int last, int back, double scale);
};

// "1,234" / "1,234.57": grouped with "," and "." as the decimal point, whatever the system locale.
QString keFormatNumber(double value, int decimals);

}  // namespace tessaly
