#include "grid/GridPictureCache.h"

#include "table/PictureStore.h"

#include <QImage>
#include <algorithm>

namespace tessaly::gui {

GridPictureCache::GridPictureCache(qint64 maxBytes) {
  // QCache counts cost in an int-sized budget; keep kilobytes.
  cache_.setMaxCost(qsizetype(std::max<qint64>(maxBytes / 1024, 1)));
}

QPixmap GridPictureCache::pixmap(const PictureStore& store, const QString& name, const QSize& size, qreal dpr) {
  if (name.isEmpty() || size.isEmpty()) return {};
  // The stamp tells a replaced picture from the one scaled before without decoding it: the
  // store keeps only recently shown pictures decoded.
  const quint64 stamp = store.stamp(name);
  if (stamp == 0) return {};
  const QSize device = (QSizeF(size) * dpr).toSize();
  const Key key{name, device.width(), device.height()};
  if (Entry* e = cache_.object(key); e && e->stamp == stamp) return e->pixmap;
  const QImage source = store.image(name);  // shared, not copied
  if (source.isNull()) return {};

  ++conversions_;
  QPixmap pm = QPixmap::fromImage(source.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  pm.setDevicePixelRatio(dpr);
  const qsizetype costKb = std::max<qsizetype>(1, qsizetype(device.width()) * device.height() * 4 / 1024);
  cache_.insert(key, new Entry{pm, stamp}, costKb);
  return pm;
}

}  // namespace tessaly::gui
