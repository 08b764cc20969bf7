#pragma once
// A table's pictures by name. Pictures are kept as the bytes they came in; decoded copies live in
// a cache bounded by bytes (least recently used go first), so paging through a table of 100,000
// pins keeps only the pictures recently shown decoded. PNG bytes are written back to project files
// as they are.
#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

namespace tessaly {

// Single-threaded: used on the main thread only (the view decodes through image() while painting).
class PictureStore {
public:
  // Decoded pictures kept at most, in bytes.
  static constexpr qint64 kDefaultDecodedBudget = 64ll * 1024 * 1024;

  PictureStore();
  PictureStore(const PictureStore& other);
  PictureStore& operator=(const PictureStore& other);

  bool contains(const QString& name) const { return pictures_.contains(name); }
  int count() const { return int(pictures_.size()); }
  // Makes room for `count` pictures in all, ahead of adding many (a project's thumbnails).
  void reserve(int count) { pictures_.reserve(count); }
  // Adds a decoded picture, kept decoded (drawn thumbnails, which have no bytes of their own);
  // its PNG bytes are made when first asked for.
  void add(const QString& name, const QImage& image);
  // Adds encoded bytes (PNG, JPEG, ...) without decoding them; false, and nothing stored, when
  // their header shows they are no picture (unknown format, no size, a damaged PNG header or chunk
  // layout, a size no decoder would allocate). The body is only checked when first decoded: a
  // picture whose body turns out corrupt then shows nothing (image() gives a null QImage).
  bool addEncoded(const QString& name, const QByteArray& bytes);
  // The decoded picture (decoded now when the cache does not hold it); null when the name is
  // unknown or its bytes do not decode. The returned image stays valid after the cache drops it.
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
  void remove(const QString& name);
  void clear();
  QStringList names() const { return pictures_.keys(); }

  // How many times this store decoded encoded bytes (for tests and benchmarks).
  int decodes() const { return decodes_; }
  // Identifies what is stored under `name` now: it changes whenever the name is given another
  // picture, and differs between stores; 0 for an unknown name. Lets a view keep scaled copies
  // without decoding the picture again only to see whether it is the same.
  quint64 stamp(const QString& name) const;
  // The bytes the decoded cache may hold, and what it holds now.
  void setDecodedBudget(qint64 bytes);
  qint64 decodedBytes() const { return qint64(decodedCache_.totalCost()) * 1024; }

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
    mutable bool broken = false;  // the body failed to decode once: not tried again
    QImage image;                 // pictures added decoded only
    mutable QByteArray png;       // made on demand when `encoded` is not PNG
    quint64 stamp = 0;
  };
  QImage decode(const QString& name, const Entry& e) const;
  void forget(const QString& name);

  QHash<QString, Entry> pictures_;
  // Cost in kilobytes: QCache counts in an int-sized budget.
  mutable QCache<QString, QImage> decodedCache_;
  mutable int decodes_ = 0;
};

}  // namespace tessaly
