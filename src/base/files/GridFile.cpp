#include "GridFile.h"

#include "table/ResultsTable.h"

#include <QIODevice>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __linux__
#endif

namespace tessaly {
namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr qsizetype kFlushSize = 1 << 20;

// Collects lines and hands them to the device in large blocks; remembers the first failure.
class LineWriter {
public:
  explicit LineWriter(QIODevice* device) : device_(device) { buffer_.reserve(kFlushSize + 4096); }
  void add(QByteArrayView bytes) { buffer_.append(bytes); }
  void endLine() {
    buffer_.append("\r\n", 2);
    if (buffer_.size() >= kFlushSize) flush();
  }
  bool flush() {
    if (ok_ && !buffer_.isEmpty()) ok_ = device_ && device_->write(buffer_) == buffer_.size();
    buffer_.clear();
    return ok_;
  }

private:
  QIODevice* device_;
  QByteArray buffer_;
  bool ok_ = true;
};

// The first CR or LF in [p, end), or end. One walk finds either: a project's lines are long
// (a picture's hex), and looking for each break on its own would read every line twice.
const char* findLineBreak(const char* p, const char* end) {
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
    if (hits) return p + __builtin_ctz(unsigned(hits));
  }
#endif
  for (; p < end; ++p)
    if (*p == '\r' || *p == '\n') return p;
  return end;
}

// Walks the lines of a byte block; lines end with CR LF, LF or a lone CR, as the format allows
// all three. Lines are views into the block: nothing is copied until a cell keeps its text.
// Lines of a file read a piece at a time: a line handed out stays valid until the next call. The
// file is read, never mapped: a mapped file that another program shortens while it is read kills
// the reader (SIGBUS) at the first page past the new end, while a read simply ends there.
class LineReader {
public:
  static constexpr qint64 kPiece = 4 * 1024 * 1024;

  // `device` is read from where it stands to its end; `whole`: the bytes, when already in memory.
  explicit LineReader(QIODevice* device) : device_(device) {}
  explicit LineReader(QByteArray whole) : buffer_(std::move(whole)), atEnd_(true) {}

  bool next(QByteArrayView& line) {
    for (;;) {
      const char* begin = buffer_.constData() + pos_;
      const char* end = buffer_.constData() + buffer_.size();
      const char* stop = begin < end ? findLineBreak(begin, end) : end;
      // A CR last in the piece may be the first half of a CR LF.
      const bool complete = stop < end && !(*stop == '\r' && stop + 1 == end && !atEnd_);
      if (complete || atEnd_) {
        if (begin >= end) return false;
        line = QByteArrayView(begin, stop - begin);
        if (stop == end) pos_ = buffer_.size();
        else if (*stop == '\r' && stop + 1 < end && stop[1] == '\n') pos_ = stop + 2 - buffer_.constData();
        else pos_ = stop + 1 - buffer_.constData();
        return true;
      }
      readMore();
    }
  }
  qint64 bytesRead() const { return read_; }

private:
  void readMore() {
    // What is left of the current line moves to the front; the next piece goes after it.
    buffer_.remove(0, pos_);
    pos_ = 0;
    const qsizetype kept = buffer_.size();
    buffer_.resize(kept + kPiece);
    const qint64 n = device_->read(buffer_.data() + kept, kPiece);
    buffer_.resize(kept + std::max<qint64>(n, 0));
    if (n <= 0) atEnd_ = true;
    else read_ += n;
  }

  QIODevice* device_ = nullptr;
  QByteArray buffer_;
  qsizetype pos_ = 0;
  bool atEnd_ = false;
  qint64 read_ = 0;
};

// A whole non-negative decimal number filling the view exactly.
bool parseIndex(QByteArrayView text, int& out) {
  if (text.isEmpty()) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && out >= 0;
}

}  // namespace

// Two codings live in cell lines. The line-break coding (CR, LF and NUL as 9, 8 and 1) is what
// every version reads; it cannot tell those code characters from the same characters typed into a
// cell, so it is used only for texts free of them. Any other text holding a line break or a code
// character gets the escaped form: a leading marker, then U+0001 followed by one letter for each
// character that needs it. Earlier versions never wrote a cell starting with the marker unless the
// cell itself began with U+0001 U+0002 (or NUL U+0002 before a line break).
namespace {
constexpr char16_t kEscape = 1;
constexpr char16_t kMarkerTail = 2;

bool startsWithMarker(const QString& text) {
  return text.size() >= 2 && text.at(0).unicode() == kEscape && text.at(1).unicode() == kMarkerTail;
}
}  // namespace

QString GridFile::encodeCellText(const QString& text) {
  bool cr = false, lf = false, backspace = false, tab = false, escape = false;
  for (const QChar ch : text) {
    switch (ch.unicode()) {
      case u'\r': cr = true; break;
      case u'\n': lf = true; break;
      case 8: backspace = true; break;
      case 9: tab = true; break;
      case kEscape: escape = true; break;
      default: break;
    }
  }
  // A one-line text without the character 8 is never decoded, whatever else it holds.
  if (!cr && !lf && !backspace && !startsWithMarker(text)) return text;
  // A lone LF would end the cell line just as a CR does, so both need a coding. Without an LF
  // the old coding leaves no character 8 and its reader would not decode at all.
  if (lf && !backspace && !tab && !escape) {
    QString out = text;
    out.replace(QLatin1Char('\r'), QChar(9));
    out.replace(QLatin1Char('\n'), QChar(8));
    out.replace(QChar(0), QChar(kEscape));
    if (!startsWithMarker(out)) return out;
  }
  QString out;
  out.reserve(text.size() + 8);
  out.append(QChar(kEscape)).append(QChar(kMarkerTail));
  for (const QChar ch : text) {
    char16_t letter = 0;
    switch (ch.unicode()) {
      case u'\r': letter = u'r'; break;
      case u'\n': letter = u'n'; break;
      case 0: letter = u'0'; break;
      case kEscape: letter = u'1'; break;
      default: break;
    }
    if (letter) out.append(QChar(kEscape)).append(QChar(letter));
    else out.append(ch);
  }
  return out;
}

QString GridFile::decodeCellText(const QString& text) {
  if (startsWithMarker(text)) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 2; i < text.size(); ++i) {
      const QChar ch = text.at(i);
      if (ch.unicode() != kEscape || i + 1 >= text.size()) {
        out.append(ch);
        continue;
      }
      switch (text.at(i + 1).unicode()) {
        case u'r': out.append(QLatin1Char('\r')); break;
        case u'n': out.append(QLatin1Char('\n')); break;
        case u'0': out.append(QChar(0)); break;
        case u'1': out.append(QChar(kEscape)); break;
        default: out.append(ch); continue;  // not an escape this program writes: kept as it is
      }
      ++i;
    }
    return out;
  }
  if (!text.contains(QChar(8))) return text;
  QString out = text;
  out.replace(QChar(9), QLatin1Char('\r'));
  out.replace(QChar(8), QLatin1Char('\n'));
  out.replace(QChar(1), QChar(0));
  return out;
}

bool GridFile::write(const ResultsTable& grid, QIODevice* device, const HiddenDataFields& fields) {
  if (!device || !device->isWritable()) return false;
  LineWriter out(device);
  const int cols = grid.colCount();
  const int rows = grid.rowCount();
  out.add(kBom);
  out.add(QByteArray::number(cols) + ',' + QByteArray::number(rows));
  out.endLine();
  for (int c = 0; c < cols; ++c) {
    out.add("cw ");
    out.add(QByteArray::number(c) + ',' + QByteArray::number(grid.colWidth(c)));
    out.endLine();
  }
  for (int c = 1; c < cols; ++c) {
    const QString& title = grid.cell(c, 0);
    if (title.isEmpty()) continue;
    out.add(QByteArray::number(c) + ",0,");
    out.add(encodeCellText(title).toUtf8());
    out.endLine();
  }
  for (int r = 1; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const QString& text = grid.cell(c, r);
      const QByteArray extra = (c == 0 && fields) ? fields(r) : QByteArray();
      if (text.isEmpty() && extra.isEmpty()) continue;
      QByteArray bytes = encodeCellText(text).toUtf8();
      if (!extra.isEmpty()) {
        // The fields go last into the row's hidden data; a row without any gets a block of its own.
        const qsizetype end = bytes.indexOf("</Z>");
        if (end >= 0) bytes.insert(end, extra);
        else bytes += "<Z>" + extra + "</Z>";
      }
      out.add(QByteArray::number(c) + ',' + QByteArray::number(r) + ',');
      out.add(bytes);
      out.endLine();
    }
  }
  return out.flush();
}

qint64 GridFile::cellBudget(qint64 fileBytes) {
  // A real file spends a width line and a title on each column and a line on each filled cell;
  // even a 60-column table whose rows fill one short cell each needs only about five slots per
  // byte. Eight leave room for that, and at about 40 bytes a slot the table stays within some
  // 320 times the file however its indices lie.
  return 8 * std::max<qint64>(fileBytes, 0) + 64;
}

GridFile::ReadStatus GridFile::read(QIODevice* device, ResultsTable& scratch, const HiddenDataReader& reader,
                                    int targetCols) {
  if (!device || !device->isReadable()) return ReadStatus::NoData;
  // A file is read a piece at a time (project files with pictures run to hundreds of megabytes);
  // a stream is read whole, since its size is known only at its end.
  const bool stream = device->isSequential();
  QByteArray whole;
  if (stream) whole = device->readAll();
  const qint64 size = stream ? whole.size() : std::max<qint64>(0, device->size() - device->pos());
  LineReader in = stream ? LineReader(std::move(whole)) : LineReader(device);
  QByteArrayView line;
  if (!in.next(line)) return ReadStatus::NoData;
  if (line.startsWith(QByteArrayView(kBom, 3))) line = line.sliced(3);
  line = line.trimmed();
  const qsizetype comma = line.indexOf(',');
  int claimedCols = 0, claimedRows = 0;
  if (comma < 0 || !parseIndex(line.first(comma).trimmed(), claimedCols) ||
      !parseIndex(line.sliced(comma + 1).trimmed(), claimedRows) || claimedCols == 0 ||
      claimedRows == 0)
    return ReadStatus::NoData;

  // The table grows with what the file really holds, never with what its size line claims, and
  // only while the cells' positions stay within what a file of this size may ask for.
  std::vector<std::pair<int, int>> widths;
  int usedCols = 1, usedRows = 1;
  const qint64 budget = cellBudget(size);
  const auto withinBudget = [&] { return qint64(usedRows) * std::max(usedCols, targetCols) <= budget; };
  scratch.beginUpdate();
  scratch.reset(1, 1);

  // Cell lines come row by row. A row's texts are decoded into one buffer and handed over
  // together when the next row starts, so the table keeps each row's texts in one block and no
  // text is made twice. A row whose lines are spread over the file is simply handed over in parts.
  QString rowText;
  struct PendingCell {
    int col;
    qsizetype at;
    qsizetype size;
  };
  std::vector<PendingCell> pending;
  std::vector<ResultsTable::CellText> cellTexts;
  int pendingRow = -1;
  const auto handOver = [&] {
    if (pendingRow < 0) return;
    if (usedRows > scratch.rowCount()) scratch.setRowCount(usedRows);
    if (usedCols > scratch.colCount()) scratch.setColCount(usedCols);
    cellTexts.clear();
    for (const PendingCell& p : pending) cellTexts.push_back({p.col, QStringView(rowText).mid(p.at, p.size)});
    scratch.setRowCells(pendingRow, cellTexts);
    pending.clear();
    rowText.resize(0);
    pendingRow = -1;
  };
  // Appends a cell's text, decoded, to the row's buffer. Most texts are plain ASCII needing no
  // decoding, and are widened as they are.
  const auto appendText = [&rowText](QByteArrayView bytes) {
    const qsizetype at = rowText.size(), n = bytes.size();
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    rowText.resize(at + n);
    char16_t* dst = reinterpret_cast<char16_t*>(rowText.data()) + at;
    unsigned char high = 0;
    bool lineBreakCode = false;
    for (qsizetype i = 0; i < n; ++i) {
      high |= src[i];
      lineBreakCode |= src[i] == 8;
      dst[i] = src[i];
    }
    if (!(high & 0x80) && !lineBreakCode && !(n >= 2 && src[0] == kEscape && src[1] == kMarkerTail)) return;
    rowText.resize(at);
    rowText.append(decodeCellText(QString::fromUtf8(bytes)));
  };

  while (in.next(line)) {
    if (line.startsWith("cw ")) {
      const QByteArrayView rest = line.sliced(3);
      const qsizetype sep = rest.indexOf(',');
      int c = 0;
      if (sep < 0 || !parseIndex(rest.first(sep).trimmed(), c) || c >= claimedCols) continue;
      bool ok = false;
      const double w = rest.sliced(sep + 1).trimmed().toByteArray().toDouble(&ok);
      if (!ok || !std::isfinite(w)) continue;
      widths.emplace_back(c, int(std::lround(std::clamp(w, 0.0, 1e6))));
      usedCols = std::max(usedCols, c + 1);
      if (!withinBudget()) break;
      continue;
    }
    const qsizetype c1 = line.indexOf(',');
    const qsizetype c2 = c1 < 0 ? -1 : line.indexOf(',', c1 + 1);
    if (c2 < 0) continue;
    int c = 0, r = 0;
    if (!parseIndex(line.first(c1), c) || !parseIndex(line.sliced(c1 + 1, c2 - c1 - 1), r))
      continue;
    if (c >= claimedCols || r >= claimedRows) continue;
    usedCols = std::max(usedCols, c + 1);
    usedRows = std::max(usedRows, r + 1);
    if (!withinBudget()) break;
    if (r != pendingRow) handOver();
    pendingRow = r;
    const QByteArrayView text = line.sliced(c2 + 1);
    const qsizetype at = rowText.size();
    if (c == 0 && r > 0 && reader)
      appendText(reader(r, QByteArray::fromRawData(text.data(), text.size())));
    else
      appendText(text);
    pending.push_back({c, at, rowText.size() - at});
  }
  if (!withinBudget()) {
    scratch.reset(1, 2);
    scratch.endUpdate();
    return ReadStatus::TooLarge;
  }
  if (!stream && in.bytesRead() < size) {
    // The file was shortened while it was read: what came is not the file that was asked for.
    scratch.reset(1, 1);
    scratch.endUpdate();
    return ReadStatus::NoData;
  }
  handOver();
  scratch.setRowCount(usedRows);
  scratch.setColCount(usedCols);
  for (const auto& [c, w] : widths) scratch.setColWidth(c, w);
  scratch.endUpdate();
  return ReadStatus::Ok;
}

}  // namespace tessaly
