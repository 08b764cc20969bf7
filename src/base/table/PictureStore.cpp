#include "PictureStore.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>
#include <algorithm>
#include <atomic>
#include <limits>
#include <cstring>
#include <zlib.h>

namespace tessaly {
namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1A\n";
constexpr qsizetype kPngSignatureSize = 8;

quint32 readBigEndian32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

bool isPng(const QByteArray& bytes) {
  return bytes.size() >= kPngSignatureSize && std::memcmp(bytes.constData(), kPngSignature, kPngSignatureSize) == 0;
}

// The PNG header and chunk layout: IHDR first with a legal size and pixel format, every chunk
// within the bytes, at least one IDAT, and an IEND. A file cut short fails here; a damaged body
// (the compressed pixels) is only found by decoding.
bool pngLayoutIsSound(const QByteArray& bytes) {
  const char* data = bytes.constData();
  const qsizetype size = bytes.size();
  constexpr qsizetype kIhdrEnd = kPngSignatureSize + 8 + 13 + 4;
  if (size < kIhdrEnd) return false;
  const char* ihdr = data + kPngSignatureSize;
  if (readBigEndian32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0) return false;
  const quint32 width = readBigEndian32(ihdr + 8), height = readBigEndian32(ihdr + 12);
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return false;
  const int depth = static_cast<unsigned char>(ihdr[16]), colour = static_cast<unsigned char>(ihdr[17]);
  bool depthOk = false;
  switch (colour) {
    case 0: depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case 3: depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    case 2:
    case 4:
    case 6: depthOk = depth == 8 || depth == 16; break;
    default: break;
  }
  if (!depthOk || ihdr[18] != 0 || ihdr[19] != 0 || (ihdr[20] != 0 && ihdr[20] != 1)) return false;

  bool sawData = false;
  for (qsizetype at = kPngSignatureSize; at + 12 <= size;) {
    const quint32 length = readBigEndian32(data + at);
    if (length > 0x7FFFFFFFu || qsizetype(length) > size - at - 12) return false;
    const char* type = data + at + 4;
    for (int i = 0; i < 4; ++i) {
      const char c = type[i];
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    if (std::memcmp(type, "IDAT", 4) == 0) sawData = true;
    if (std::memcmp(type, "IEND", 4) == 0) return sawData;
    at += 12 + qsizetype(length);
  }
  return false;
}

// Shared by every store, so a stamp never matches a picture of another table.
quint64 nextStamp() {
  static std::atomic<quint64> counter{0};
  return ++counter;
}

// A size the decoder would refuse to allocate can never be shown.
bool fitsDecoderLimit(QSize size) {
  const qint64 limitMb = QImageReader::allocationLimit();
  return limitMb <= 0 || qint64(size.width()) * size.height() * 4 <= limitMb * 1024 * 1024;
}

qsizetype costKb(const QImage& image) { return std::max<qsizetype>(1, qsizetype(image.sizeInBytes() / 1024)); }

}  // namespace

PictureStore::PictureStore() { setDecodedBudget(kDefaultDecodedBudget); }

// The decoded cache is a cache: a copy starts without it and decodes again on demand.
PictureStore::PictureStore(const PictureStore& other) : pictures_(other.pictures_), decodes_(other.decodes_) {
  decodedCache_.setMaxCost(other.decodedCache_.maxCost());
}

PictureStore& PictureStore::operator=(const PictureStore& other) {
  if (this == &other) return *this;
  pictures_ = other.pictures_;
  decodes_ = other.decodes_;
  decodedCache_.clear();
  decodedCache_.setMaxCost(other.decodedCache_.maxCost());
  return *this;
}

void PictureStore::setDecodedBudget(qint64 bytes) {
  decodedCache_.setMaxCost(qsizetype(std::clamp<qint64>(bytes / 1024, 1, std::numeric_limits<int>::max())));
}

quint64 PictureStore::stamp(const QString& name) const {
  auto it = pictures_.constFind(name);
  return it == pictures_.cend() ? 0 : it->stamp;
}

void PictureStore::forget(const QString& name) { decodedCache_.remove(name); }

void PictureStore::remove(const QString& name) {
  pictures_.remove(name);
  forget(name);
}

void PictureStore::clear() {
  pictures_.clear();
  decodedCache_.clear();
}

bool PictureStore::looksLikePicture(const QByteArray& bytes) {
  if (bytes.isEmpty()) return false;
  const bool png = isPng(bytes);
  if (png) {
    // The layout check has read the header the PNG reader would read, and every thumbnail a
    // project holds passes here: a reader made for each would cost a tenth of opening the file.
    if (!pngLayoutIsSound(bytes)) return false;
    const char* ihdr = bytes.constData() + kPngSignatureSize;
    const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(ihdr + 4), 4 + 13);
    if (crc != readBigEndian32(ihdr + 8 + 13)) return false;  // as the reader checks it
    return fitsDecoderLimit(QSize(int(readBigEndian32(ihdr + 8)), int(readBigEndian32(ihdr + 12))));
  }
  QBuffer buffer;
  buffer.setData(bytes);  // shared, not copied
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (!reader.canRead()) return false;
  if (!reader.supportsOption(QImageIOHandler::Size)) return !reader.read().isNull();  // rare formats
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return false;
  return fitsDecoderLimit(size);
}

void PictureStore::add(const QString& name, const QImage& image) {
  Entry e;
  e.image = image;
  e.stamp = nextStamp();
  forget(name);
  pictures_.insert(name, std::move(e));
}

bool PictureStore::addEncoded(const QString& name, const QByteArray& bytes) {
  if (!looksLikePicture(bytes)) return false;
  Entry e;
  e.encoded = bytes;
  e.encodedIsPng = isPng(bytes);
  e.stamp = nextStamp();
  forget(name);
  pictures_.insert(name, std::move(e));
  return true;
}

QImage PictureStore::decode(const QString& name, const Entry& e) const {
  if (e.encoded.isEmpty()) return e.image;
  if (e.broken) return {};
  if (const QImage* cached = decodedCache_.object(name)) return *cached;
  ++decodes_;
  QImage image;
  if (!image.loadFromData(e.encoded, e.encodedIsPng ? "PNG" : nullptr) || image.isNull()) {
    e.broken = true;
    return {};
  }
  decodedCache_.insert(name, new QImage(image), costKb(image));  // a copy shares the pixels
  return image;
}

QImage PictureStore::image(const QString& name) const {
  auto it = pictures_.constFind(name);
  return it == pictures_.cend() ? QImage() : decode(name, *it);
}

QByteArray PictureStore::png(const QString& name) const {
  auto it = pictures_.constFind(name);
  if (it == pictures_.cend()) return {};
  if (it->encodedIsPng) return it->encoded;
  if (it->png.isEmpty()) {
    const QImage decoded = decode(name, *it);
    if (decoded.isNull()) return {};
    QBuffer buf(&it->png);
    buf.open(QIODevice::WriteOnly);
    decoded.save(&buf, "PNG");
  }
  return it->png;
}

bool PictureStore::isSafeName(const QString& name) {
  if (name.isEmpty() || name.size() > 120) return false;
  for (const QChar ch : name) {
    const char16_t u = ch.unicode();
    const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                    u == u'.' || u == u'_' || u == u'-';
    if (!ok) return false;
  }
  return true;
}

QString PictureStore::safeName(const QString& name, const QString& source) {
  if (isSafeName(name)) return name;
  // A hash rather than replaced characters: two addresses that differ only in their odd
  // characters must not end up sharing one picture.
  const QByteArray digest =
      QCryptographicHash::hash((source.isEmpty() ? name : source).toUtf8(), QCryptographicHash::Sha1);
  return QStringLiteral("img-") + QString::fromLatin1(digest.toHex().left(20));
}

}  // namespace tessaly
