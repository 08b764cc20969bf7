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
  const QImage source = store.image(name);  // shared, not copied
  if (source.isNull()) return {};
  const QSize device = (QSizeF(size) * dpr).toSize();
  const Key key{name, device.width(), device.height()};
  if (Entry* e = cache_.object(key); e && e->sourceKey == source.cacheKey()) return e->pixmap;

  ++conversions_;
  QPixmap pm = QPixmap::fromImage(source.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  pm.setDevicePixelRatio(dpr);
  const qsizetype costKb = std::max<qsizetype>(1, qsizetype(device.width()) * device.height() * 4 / 1024);
  cache_.insert(key, new Entry{pm, source.cacheKey()}, costKb);
  return pm;
}

}  // namespace tessaly::gui
