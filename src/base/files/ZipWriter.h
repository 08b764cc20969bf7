#pragma once
// A forward-only ZIP archive writer for the workbook parts: entries are streamed to the device as
// they are made (sizes and checksums follow each entry in a data descriptor), so a 100,000-row
// sheet never sits in memory whole and the device need not seek.
//
// Past 65,535 entries, 4 GiB of archive or 4 GiB in one entry the archive takes the ZIP64 records,
// and only then: a small workbook stays in the plain form every spreadsheet program reads.
//
// Deflate runs at a low level on a second thread while the caller goes on making the next bytes:
// workbook XML is so repetitive that the fastest level loses little size, and the two cores share
// the work.
#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QIODevice;

namespace tessaly {

class ZipWriter {
public:
  explicit ZipWriter(QIODevice* device);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // One entry written whole; `compress` false stores it (pictures are compressed already).
  bool add(const QString& name, const QByteArray& data, bool compress = true);

  // A streamed entry: begin, any number of write calls, end. Its sizes are known only at its end,
  // so an entry that may pass 4 GiB must say so here (`large`): its header then announces the
  // ZIP64 sizes that its data descriptor will carry. A plain entry that grows past 4 GiB fails.
  bool begin(const QString& name, bool large = false);
  bool write(const QByteArray& bytes);
  bool end();

  // Writes the central directory (with the ZIP64 end records when the entry count or the offsets
  // need them). False when anything before failed or an entry not begun as `large` outgrew the
  // 4 GiB a plain entry can describe.
  bool finish();
  bool failed() const { return failed_; }

private:
  struct Entry {
    QByteArray name;
    quint32 crc = 0;
    quint64 compressed = 0;
    quint64 size = 0;
    quint64 offset = 0;
    quint16 method = 8;
    bool zip64Header = false;  // the local header carries a ZIP64 field; sizes follow in 8 bytes
  };
  class Deflater;

  bool put(const QByteArray& bytes);
  bool flushTo(QByteArray& buffer, bool force);
  bool localHeader(Entry& e);
  bool descriptor(const Entry& e);

  QIODevice* device_;
  QList<Entry> entries_;
  quint64 written_ = 0;
  bool failed_ = false;
  bool open_ = false;
  std::unique_ptr<Deflater> deflater_;
};

}  // namespace tessaly
