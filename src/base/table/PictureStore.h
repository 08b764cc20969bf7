#pragma once
// A table's pictures by name. Each picture is decoded once, however many rows show it, and
// its PNG form is kept so project files can write it without encoding it again.
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

namespace tessaly {

class PictureStore {
public:
  bool contains(const QString& name) const { return pictures_.contains(name); }
  int count() const { return int(pictures_.size()); }
  // Adds a decoded picture; its PNG bytes are made when first asked for.
  void add(const QString& name, const QImage& image);
  // Adds encoded bytes (PNG, JPEG, ...); false, and nothing stored, when they are no picture.
  bool addEncoded(const QString& name, const QByteArray& bytes);
  // Adds a picture decoded elsewhere (off the main thread) together with the PNG bytes it came
  // from, so it is neither decoded nor encoded again here.
  void addDecoded(const QString& name, const QImage& image, const QByteArray& png) {
    pictures_.insert(name, Entry{image, png});
  }
  QImage image(const QString& name) const;
  // PNG bytes of the picture, empty when the store has no such name.
  QByteArray png(const QString& name);
  void remove(const QString& name) { pictures_.remove(name); }
  void clear() { pictures_.clear(); }
  QStringList names() const { return pictures_.keys(); }

private:
  struct Entry {
    QImage image;
    QByteArray png;
  };
  QHash<QString, Entry> pictures_;
};

}  // namespace tessaly
