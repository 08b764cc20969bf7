/*
 * Paints trend thumbnails into a new white image of at least 1×1 pixels; draw scales bars to the
 * series' own largest value, drawLine scales a polyline to a fixed top.
 */
#include "keywords/TrendThumbnail.h"

#include "core/Texts.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace tessaly {

QImage TrendThumbnail::draw(const QList<qint64>& values, int w, int h) {
  QImage image(std::max(1, w), std::max(1, h), QImage::Format_ARGB32);
  image.fill(Qt::white);
  if (values.isEmpty()) return image;
  const qint64 top = *std::max_element(values.cbegin(), values.cend());
  // A largest value of zero or below gives every bar no height, so the plain white image is
  // returned.
  if (top <= 0) return image;

  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor red = QColor::fromRgba(MyRed);
  const double slot = double(image.width()) / double(values.size());
  // A gap between bars keeps a twelve-month series readable at thumbnail size.
  const double barWidth = std::max(1.0, slot * 0.7);
  for (int i = 0; i < values.size(); ++i) {
    const qint64 v = std::max<qint64>(0, values.at(i));
    // Rounded to the nearest pixel: v=50, top=100 and a height of 50 give 25.
    const int barHeight = int(double(v) * double(image.height()) / double(top) + 0.5);
    if (barHeight <= 0) continue;
    // Centres the bar in its slot: 12 values at width 130 give slots of about 10.83 and bars of
    // about 7.58, so each bar starts about 1.6 pixels in.
    const int x = int(i * slot + (slot - barWidth) / 2);
    const int bw = std::max(1, int(barWidth + 0.5));
    p.fillRect(x, image.height() - barHeight, bw, barHeight, red);
  }
  return image;
}

QImage TrendThumbnail::drawLine(const QList<qint64>& values, qint64 top, int w, int h) {
  QImage image(std::max(1, w), std::max(1, h), QImage::Format_ARGB32);
  image.fill(Qt::white);
  if (values.isEmpty() || top <= 0) return image;
  // Value 0 maps to the last pixel row and `top` maps to row 0.
  const double bottom = image.height() - 1;
  auto yOf = [&](qint64 v) {
    const double clamped = double(std::clamp<qint64>(v, 0, top));
    return bottom - clamped * bottom / double(top);
  };
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor::fromRgba(MyRed), 1.5));
  if (values.size() == 1) {
    p.drawLine(QPointF(0, yOf(values.first())), QPointF(image.width() - 1, yOf(values.first())));
    return image;
  }
  // Spans width-1, so the first point sits at x=0 and the last at the right edge; this division
  // needs two values, hence the single-value branch above.
  const double step = double(image.width() - 1) / double(values.size() - 1);
  QPolygonF line;
  for (int i = 0; i < values.size(); ++i) line << QPointF(i * step, yOf(values.at(i)));
  p.drawPolyline(line);
  return image;
}

}  // namespace tessaly
