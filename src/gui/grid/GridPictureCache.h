#pragma once
// Scaled pixmaps of a table's pictures by (name, size), so painting a cell never decodes or
// scales: one conversion per picture and size, however many rows show it.
#include <QCache>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace tessaly {
class PictureStore;
}

namespace tessaly::gui {

class GridPictureCache {
public:
  // maxBytes bounds the pixmaps kept (least recently used go first); a table of 100,000 pins
  // with a picture each must not keep every thumbnail it ever showed.
  explicit GridPictureCache(qint64 maxBytes = 64ll * 1024 * 1024);

  // The picture `name` of `store` scaled to `size` (stretched); a null pixmap when the store has
  // no such picture. A store entry replaced under the same name is noticed and scaled anew.
  QPixmap pixmap(const PictureStore& store, const QString& name, const QSize& size, qreal dpr = 1.0);

  // How many times a picture was scaled into the cache (for benchmarks and tests).
  int conversions() const { return conversions_; }
  void clear() { cache_.clear(); }

private:
  struct Key {
    QString name;
    int w = 0, h = 0;
    bool operator==(const Key& o) const { return w == o.w && h == o.h && name == o.name; }
  };
  friend size_t qHash(const Key& k, size_t seed) noexcept { return qHashMulti(seed, k.name, k.w, k.h); }
  struct Entry {
    QPixmap pixmap;
    quint64 stamp = 0;
  };
  QCache<Key, Entry> cache_;
  int conversions_ = 0;
};

}  // namespace tessaly::gui
