#include "ZipWriter.h"

#include <QIODevice>
#include <QtEndian>

#include <zlib.h>

#include <condition_variable>
#include <algorithm>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

namespace tessaly {

namespace {

constexpr quint16 kFlags = 0x0808;  // sizes in a data descriptor; names in UTF-8
constexpr quint16 kVersion = 20;
constexpr quint16 kVersionZip64 = 45;
constexpr quint16 kZip64Tag = 0x0001;
// 1980-01-01 00:00, the first time a ZIP header can hold: a fixed stamp keeps equal tables
// giving equal files.
constexpr quint16 kDosTime = 0;
constexpr quint16 kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr quint64 kMax32 = std::numeric_limits<quint32>::max();  // also the "see ZIP64" mark
constexpr quint64 kMax16 = std::numeric_limits<quint16>::max();
constexpr int kLevel = 1;
constexpr size_t kMaxQueued = 8;  // chunks waiting for the deflate thread: bounds the memory

void le16(QByteArray& b, quint16 v) {
  char d[2];
  qToLittleEndian(v, d);
  b.append(d, 2);
}
void le32(QByteArray& b, quint32 v) {
  char d[4];
  qToLittleEndian(v, d);
  b.append(d, 4);
}
void le64(QByteArray& b, quint64 v) {
  char d[8];
  qToLittleEndian(v, d);
  b.append(d, 8);
}
// A 32-bit field, or the mark that sends readers to the ZIP64 field for the value.
quint32 field32(quint64 v) { return v >= kMax32 ? quint32(kMax32) : quint32(v); }

}  // namespace

// Compresses the chunks of one streamed entry on its own thread, in order, and hands the deflated
// bytes back through output(); the caller drains them between writes.
class ZipWriter::Deflater {
public:
  Deflater() : worker_([this] { run(); }) {}
  ~Deflater() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    worker_.join();
    // An entry begun and never ended (a refused device, a writer given up on) still owns zlib's
    // state.
    if (inited_) deflateEnd(&zs_);
  }

  bool start() {
    std::lock_guard lock(mutex_);
    if (inited_) deflateEnd(&zs_);
    zs_ = z_stream{};
    ok_ = deflateInit2(&zs_, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    inited_ = ok_;
    crc_ = crc32(0, nullptr, 0);
    size_ = 0;
    return ok_;
  }
  // Queues a chunk (waits while the queue is full, so memory stays bounded).
  void push(QByteArray chunk, bool last) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return in_.size() < kMaxQueued; });
    in_.push_back({std::move(chunk), last});
    wake_.notify_all();
  }
  // Deflated bytes ready so far; with `all`, waits until the last chunk is through.
  QByteArray output(bool all) {
    std::unique_lock lock(mutex_);
    if (all) done_.wait(lock, [this] { return in_.empty() && !busy_; });
    QByteArray out;
    out.swap(out_);
    return out;
  }
  bool ok() const { return ok_; }
  quint32 crc() const { return crc_; }
  quint64 size() const { return size_; }

private:
  struct Chunk {
    QByteArray bytes;
    bool last = false;
  };

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return quit_ || !in_.empty(); });
      if (in_.empty() && quit_) return;
      Chunk chunk = std::move(in_.front());
      in_.pop_front();
      busy_ = true;
      room_.notify_all();
      lock.unlock();
      QByteArray out = deflateChunk(chunk);
      lock.lock();
      out_.append(out);
      busy_ = false;
      done_.notify_all();
    }
  }

  QByteArray deflateChunk(const Chunk& chunk) {
    QByteArray out;
    if (!ok_) return out;
    crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(chunk.bytes.constData()), size_t(chunk.bytes.size()));
    size_ += quint64(chunk.bytes.size());
    zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.bytes.constData()));
    zs_.avail_in = uInt(chunk.bytes.size());
    char buffer[1 << 16];
    int rc = Z_OK;
    do {
      zs_.next_out = reinterpret_cast<Bytef*>(buffer);
      zs_.avail_out = sizeof buffer;
      rc = deflate(&zs_, chunk.last ? Z_FINISH : Z_NO_FLUSH);
      if (rc == Z_STREAM_ERROR) {
        ok_ = false;
        break;
      }
      out.append(buffer, qsizetype(sizeof buffer - zs_.avail_out));
    } while (zs_.avail_out == 0 || (chunk.last && rc != Z_STREAM_END));
    if (chunk.last && inited_) {
      deflateEnd(&zs_);
      inited_ = false;
    }
    return out;
  }

  std::mutex mutex_;
  std::condition_variable wake_, room_, done_;
  std::deque<Chunk> in_;
  QByteArray out_;
  bool quit_ = false;
  bool busy_ = false;
  z_stream zs_{};
  bool inited_ = false;
  bool ok_ = false;
  quint32 crc_ = 0;
  quint64 size_ = 0;
  std::thread worker_;
};

ZipWriter::ZipWriter(QIODevice* device) : device_(device) {}

ZipWriter::~ZipWriter() = default;

bool ZipWriter::put(const QByteArray& bytes) {
  if (failed_) return false;
  if (!bytes.isEmpty() && device_->write(bytes) != bytes.size()) failed_ = true;
  written_ += quint64(bytes.size());
  return !failed_;
}

bool ZipWriter::localHeader(Entry& e) {
  e.offset = written_;
  QByteArray h;
  le32(h, 0x04034b50);
  le16(h, e.zip64Header ? kVersionZip64 : kVersion);
  le16(h, kFlags);
  le16(h, e.method);
  le16(h, kDosTime);
  le16(h, kDosDate);
  le32(h, 0);  // crc, sizes: in the descriptor
  le32(h, e.zip64Header ? quint32(kMax32) : 0);
  le32(h, e.zip64Header ? quint32(kMax32) : 0);
  le16(h, quint16(e.name.size()));
  le16(h, e.zip64Header ? 20 : 0);
  h.append(e.name);
  if (e.zip64Header) {  // sizes zero here, as the descriptor holds them
    le16(h, kZip64Tag);
    le16(h, 16);
    le64(h, 0);
    le64(h, 0);
  }
  return put(h);
}

bool ZipWriter::descriptor(const Entry& e) {
  QByteArray d;
  le32(d, 0x08074b50);
  le32(d, e.crc);
  if (e.zip64Header) {
    le64(d, e.compressed);
    le64(d, e.size);
  } else {
    if (e.size >= kMax32 || e.compressed >= kMax32) failed_ = true;
    le32(d, quint32(e.compressed));
    le32(d, quint32(e.size));
  }
  return put(d);
}

bool ZipWriter::add(const QString& name, const QByteArray& data, bool compress) {
  if (!compress) {
    if (open_ || failed_) return false;
    Entry e;
    e.name = name.toUtf8();
    e.method = 0;
    e.zip64Header = quint64(data.size()) >= kMax32;
    e.crc = quint32(crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()), size_t(data.size())));
    e.size = e.compressed = quint64(data.size());
    if (!localHeader(e) || !put(data) || !descriptor(e)) return false;
    entries_.append(e);
    return true;
  }
  return begin(name) && write(data) && end();
}

bool ZipWriter::begin(const QString& name, bool large) {
  if (open_ || failed_) return false;
  if (!deflater_) deflater_ = std::make_unique<Deflater>();
  Entry e;
  e.name = name.toUtf8();
  e.zip64Header = large;
  if (!deflater_->start() || !localHeader(e)) return (failed_ = true), false;
  entries_.append(e);
  open_ = true;
  return true;
}

bool ZipWriter::write(const QByteArray& bytes) {
  if (!open_ || failed_) return false;
  if (bytes.isEmpty()) return true;
  deflater_->push(bytes, false);
  const QByteArray out = deflater_->output(false);
  entries_.last().compressed += quint64(out.size());
  return put(out);
}

bool ZipWriter::end() {
  if (!open_) return false;
  open_ = false;
  deflater_->push(QByteArray(), true);
  const QByteArray out = deflater_->output(true);
  Entry& e = entries_.last();
  e.compressed += quint64(out.size());
  e.crc = deflater_->crc();
  e.size = deflater_->size();
  if (!deflater_->ok()) failed_ = true;
  return put(out) && descriptor(e);
}

bool ZipWriter::flushTo(QByteArray& buffer, bool force) {
  if (!force && buffer.size() < (1 << 20)) return true;
  const bool ok = put(buffer);
  buffer.clear();
  return ok;
}

bool ZipWriter::finish() {
  if (open_) end();
  if (failed_) return false;
  const quint64 start = written_;
  // Written in pieces: 100,000 pictures make a directory of several megabytes.
  QByteArray cd;
  for (const Entry& e : entries_) {
    // The ZIP64 field holds the values whose 32-bit fields carry the mark, in this order; an
    // entry whose local header announced ZIP64 sizes gives both sizes there too.
    const bool bigSizes = e.zip64Header || e.size >= kMax32 || e.compressed >= kMax32;
    QByteArray extra;
    if (bigSizes) {
      le64(extra, e.size);
      le64(extra, e.compressed);
    }
    if (e.offset >= kMax32) le64(extra, e.offset);
    const bool zip64 = !extra.isEmpty();
    le32(cd, 0x02014b50);
    le16(cd, zip64 ? kVersionZip64 : kVersion);
    le16(cd, zip64 ? kVersionZip64 : kVersion);
    le16(cd, kFlags);
    le16(cd, e.method);
    le16(cd, kDosTime);
    le16(cd, kDosDate);
    le32(cd, e.crc);
    le32(cd, bigSizes ? quint32(kMax32) : quint32(e.compressed));
    le32(cd, bigSizes ? quint32(kMax32) : quint32(e.size));
    le16(cd, quint16(e.name.size()));
    le16(cd, extra.isEmpty() ? 0 : quint16(extra.size() + 4));
    le16(cd, 0);  // comment
    le16(cd, 0);  // disk
    le16(cd, 0);  // internal attributes
    le32(cd, 0);  // external attributes
    le32(cd, field32(e.offset));
    cd.append(e.name);
    if (!extra.isEmpty()) {
      le16(cd, kZip64Tag);
      le16(cd, quint16(extra.size()));
      cd.append(extra);
    }
    if (!flushTo(cd, false)) return false;
  }
  if (!flushTo(cd, true)) return false;
  const quint64 end = written_;
  const quint64 size = end - start;
  const quint64 count = quint64(entries_.size());
  QByteArray tail;
  if (count >= kMax16 || start >= kMax32 || size >= kMax32) {
    le32(tail, 0x06064b50);  // ZIP64 end of central directory record
    le64(tail, 44);
    le16(tail, kVersionZip64);
    le16(tail, kVersionZip64);
    le32(tail, 0);
    le32(tail, 0);
    le64(tail, count);
    le64(tail, count);
    le64(tail, size);
    le64(tail, start);
    le32(tail, 0x07064b50);  // its locator
    le32(tail, 0);
    le64(tail, end);
    le32(tail, 1);
  }
  le32(tail, 0x06054b50);
  le16(tail, 0);
  le16(tail, 0);
  le16(tail, quint16(std::min(count, kMax16)));
  le16(tail, quint16(std::min(count, kMax16)));
  le32(tail, field32(size));
  le32(tail, field32(start));
  le16(tail, 0);
  return put(tail);
}

}  // namespace tessaly
