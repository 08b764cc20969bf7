#pragma once
// The small bar chart a trend row shows in its "Chart" cell, painted directly (no chart widget,
// no window needed), so base code, tessaly-cli and tests make the same picture.
#include <QImage>
#include <QList>
#include <QtGlobal>

namespace tessaly {

class TrendThumbnail {
public:
  static constexpr int width = 130;
  static constexpr int height = 50;

  // One bar per value, left to right, in MyRed on white; the Y axis runs from 0 to the largest
  // value (all-zero or empty series give an empty white picture).
  static QImage draw(const QList<qint64>& values, int w = width, int h = height);
  // The trends table's picture: one red line through the values, left to right, on white, with
  // the Y axis fixed from 0 to `top` (the trends site's counts are already scaled to 100), so
  // rows compare at a glance. Values above `top` are drawn at the top edge. A single value is a
  // short level line; an empty series gives an empty white picture.
  static QImage drawLine(const QList<qint64>& values, qint64 top = 100, int w = width, int h = height);
};

}  // namespace tessaly
