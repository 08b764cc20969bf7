#include "PictureStore.h"

#include <QBuffer>

namespace tessaly {

void PictureStore::add(const QString& name, const QImage& image) { pictures_.insert(name, Entry{image, {}}); }

bool PictureStore::addEncoded(const QString& name, const QByteArray& bytes) {
  QImage img;
  if (bytes.isEmpty() || !img.loadFromData(bytes) || img.isNull()) return false;
  // Keep the bytes only when they already are PNG; anything else is re-encoded on demand.
  const bool isPng = bytes.startsWith("\x89PNG");
  pictures_.insert(name, Entry{img, isPng ? bytes : QByteArray()});
  return true;
}

QImage PictureStore::image(const QString& name) const {
  auto it = pictures_.constFind(name);
  return it == pictures_.cend() ? QImage() : it->image;
}

QByteArray PictureStore::png(const QString& name) {
  auto it = pictures_.find(name);
  if (it == pictures_.end()) return {};
  if (it->png.isEmpty() && !it->image.isNull()) {
    QBuffer buf(&it->png);
    buf.open(QIODevice::WriteOnly);
    it->image.save(&buf, "PNG");
  }
  return it->png;
}

}  // namespace tessaly
