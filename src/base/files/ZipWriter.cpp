#include "ZipWriter.h"

#include <QIODevice>
#include <QtEndian>

#include <zlib.h>

#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

namespace tessaly {

namespace {

constexpr quint16 kFlags = 0x0808;  // sizes in a data descriptor; names in UTF-8
constexpr quint16 kVersion = 20;
// 1980-01-01 00:00, the first time a ZIP header can hold: a fixed stamp keeps equal tables
// giving equal files.
constexpr quint16 kDosTime = 0;
constexpr quint16 kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr quint64 kMax32 = std::numeric_limits<quint32>::max();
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
  le16(h, kVersion);
  le16(h, kFlags);
  le16(h, e.method);
  le16(h, kDosTime);
  le16(h, kDosDate);
  le32(h, 0);  // crc, sizes: in the descriptor
  le32(h, 0);
  le32(h, 0);
  le16(h, quint16(e.name.size()));
  le16(h, 0);
  h.append(e.name);
  return put(h);
}

bool ZipWriter::descriptor(const Entry& e) {
  if (e.size > kMax32 || e.compressed > kMax32 || e.offset > kMax32) failed_ = true;
  QByteArray d;
  le32(d, 0x08074b50);
  le32(d, e.crc);
  le32(d, quint32(e.compressed));
  le32(d, quint32(e.size));
  return put(d);
}

bool ZipWriter::add(const QString& name, const QByteArray& data, bool compress) {
  if (!compress) {
    if (open_ || failed_) return false;
    Entry e;
    e.name = name.toUtf8();
    e.method = 0;
    e.crc = quint32(crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()), size_t(data.size())));
    e.size = e.compressed = quint64(data.size());
    if (!localHeader(e) || !put(data) || !descriptor(e)) return false;
    entries_.append(e);
    return true;
  }
  return begin(name) && write(data) && end();
}

bool ZipWriter::begin(const QString& name) {
  if (open_ || failed_) return false;
  if (!deflater_) deflater_ = std::make_unique<Deflater>();
  Entry e;
  e.name = name.toUtf8();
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

bool ZipWriter::finish() {
  if (open_) end();
  if (failed_) return false;
  const quint64 start = written_;
  QByteArray cd;
  for (const Entry& e : entries_) {
    le32(cd, 0x02014b50);
    le16(cd, kVersion);
    le16(cd, kVersion);
    le16(cd, kFlags);
    le16(cd, e.method);
    le16(cd, kDosTime);
    le16(cd, kDosDate);
    le32(cd, e.crc);
    le32(cd, quint32(e.compressed));
    le32(cd, quint32(e.size));
    le16(cd, quint16(e.name.size()));
    le16(cd, 0);  // extra
    le16(cd, 0);  // comment
    le16(cd, 0);  // disk
    le16(cd, 0);  // internal attributes
    le32(cd, 0);  // external attributes
    le32(cd, quint32(e.offset));
    cd.append(e.name);
  }
  if (start > kMax32 || entries_.size() > 0xFFFF) return (failed_ = true), false;
  QByteArray eocd;
  le32(eocd, 0x06054b50);
  le16(eocd, 0);
  le16(eocd, 0);
  le16(eocd, quint16(entries_.size()));
  le16(eocd, quint16(entries_.size()));
  le32(eocd, quint32(cd.size()));
  le32(eocd, quint32(start));
  le16(eocd, 0);
  return put(cd) && put(eocd);
}

}  // namespace tessaly
