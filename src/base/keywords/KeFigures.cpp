#include "keywords/KeFigures.h"

#include "core/Texts.h"
#include "trends/TrendFigures.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tessaly {

double KeFigures::CalculateTrendSlope(const QList<qint64>& values, int last, int back, double scale) {
  return tessaly::CalculateTrendSlope(values, last, back, scale);
}

QString keFormatNumber(double value, int decimals) {
  // The program's own number format, not the system's: files and sorting read these texts back.
  static const QLocale english(QLocale::English, QLocale::UnitedStates);
  if (!std::isfinite(value)) value = 0;
  QString text = english.toString(value, 'f', decimals);
  // "-0" and "-0.00" come from tiny negative slopes; nobody wants to sort by that sign.
  if (text.startsWith(u'-') && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
    text.remove(0, 1);
  return text;
}

KeFigures KeFigures::fromVolumes(const QList<qint64>& v) {
  KeFigures f;
  const int n = int(v.size());
  if (n == 0) {
    f.oneMonth = f.threeMonth = f.sixMonth = f.total = QStringLiteral("0");
    f.slope = f.spike = notGivenText;
    return f;
  }
  auto sumLast = [&v, n](int k) {
    long double s = 0;
    for (int i = std::max(0, n - k); i < n; ++i) s += v.at(i);
    return s;
  };
  const qint64 largest = *std::max_element(v.cbegin(), v.cend());
  qint64 largestRecent = 0;
  for (int i = std::max(0, n - 3); i < n; ++i) largestRecent = std::max(largestRecent, v.at(i));

  f.oneMonth = keFormatNumber(double(v.at(n - 1)), 0);
  // The divisors stay 3 and 6 when fewer months came back, as the service's users expect.
  f.threeMonth = keFormatNumber(double(sumLast(3) / 3), 0);
  f.sixMonth = keFormatNumber(double(sumLast(6) / 6), 0);
  f.total = keFormatNumber(double(sumLast(n) / n), 0);
  f.slope = keFormatNumber(CalculateTrendSlope(v, n - 1, n - 1, double(largest) * 0.12587), 2);
  f.spike = keFormatNumber(CalculateTrendSlope(v, n - 1, 2, double(largestRecent) * 0.5), 2);
  return f;
}

}  // namespace tessaly
