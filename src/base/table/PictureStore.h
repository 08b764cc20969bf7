#pragma once
// A table's pictures by name. Pictures are kept as the bytes they came in and decoded on first
// use, once, however many rows show them; PNG bytes are written back to project files as they are.
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

namespace tessaly {

// Single-threaded: used on the main thread only (the view decodes through image() while painting).
class PictureStore {
public:
  bool contains(const QString& name) const { return pictures_.contains(name); }
  int count() const { return int(pictures_.size()); }
  // Adds a decoded picture; its PNG bytes are made when first asked for.
  void add(const QString& name, const QImage& image);
  // Adds encoded bytes (PNG, JPEG, ...) without decoding them; false, and nothing stored, when
  // their header shows they are no picture (unknown format, no size, a damaged PNG header or chunk
  // layout, a size no decoder would allocate). The body is only checked when first decoded: a
  // picture whose body turns out corrupt then shows nothing (image() gives a null QImage).
  bool addEncoded(const QString& name, const QByteArray& bytes);
  // The decoded picture (decoded now if it was not yet); null when the name is unknown or its
  // bytes do not decode.
  QImage image(const QString& name) const;
  // PNG bytes of the picture: the stored bytes when they are PNG, otherwise encoded from the
  // decoded picture once; empty when the name is unknown or its bytes do not decode.
  QByteArray png(const QString& name) const;
  // The bytes the picture came in (PNG, JPEG, ...), never decoding it; empty for a picture added
  // decoded and for an unknown name. Writers that copy pictures into a file take these.
  QByteArray encoded(const QString& name) const {
    auto it = pictures_.constFind(name);
    return it == pictures_.cend() ? QByteArray() : it->encoded;
  }
  void remove(const QString& name) { pictures_.remove(name); }
  void clear() { pictures_.clear(); }
  QStringList names() const { return pictures_.keys(); }

  // How many times this store decoded encoded bytes (for tests and benchmarks).
  int decodes() const { return decodes_; }

  // True when `bytes` pass the header check addEncoded makes.
  static bool looksLikePicture(const QByteArray& bytes);

  // Picture names travel inside project files between field markers, so a name is kept only
  // when it is made of letters, digits, ".", "_" and "-" (at most 120 of them); any other name
  // becomes "img-" and a hash of `source` (the address it came from, or the name itself).
  static bool isSafeName(const QString& name);
  static QString safeName(const QString& name, const QString& source = {});

private:
  struct Entry {
    QByteArray encoded;  // as they came; empty for pictures added decoded
    bool encodedIsPng = false;
    mutable bool decoded = false;  // decoding was tried (or the picture came decoded)
    mutable QImage image;
    mutable QByteArray png;  // made on demand when `encoded` is not PNG
  };
  const Entry* decodedEntry(const QString& name) const;

  QHash<QString, Entry> pictures_;
  mutable int decodes_ = 0;
};

}  // namespace tessaly
