/*
 * Packs one row's cell texts into a single malloc'd block and reads them back as QString or
 * QStringView. The block holds a cell count, then one cumulative end offset per cell, then the
 * cells' bytes. build() passes over the pieces twice: first it sizes each one (copied raw bytes,
 * nothing, two bytes for a shared placeholder, or its UTF-8 length), then it writes everything
 * into one allocation sized from that plan, so utf8Size and encode must agree byte for byte. set()
 * rewrites a single cell, in place when its byte length is unchanged, otherwise into a new block
 * with the later offsets shifted. decode and decodeInto reverse the encoding and return the static
 * placeholder strings without allocating.
 */
#include "RowText.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <new>

namespace tessaly {
namespace {
// The placeholder and flag texts that fill a large share of every row. A cell holding one of them
// stores its index here, and reads give this static copy: no heap block, no reference count to
// change, safe from any thread. The list is fixed, so it needs no lock and cannot grow.
const QString kSharedTexts[] = {
    QStringLiteral("-"),         QStringLiteral("0"),           QStringLiteral("1"),
    QStringLiteral("NO"),        QStringLiteral("YES"),         QStringLiteral("No"),
    QStringLiteral("Yes"),       QStringLiteral("true"),        QStringLiteral("false"),
    QStringLiteral("not-given"), QStringLiteral("not-found"),   QStringLiteral("not-extracted"),
    QStringLiteral("NOT-EXTRACTED"), QStringLiteral("page-not-found"), QStringLiteral("Extracting..."),
};
// The index is stored as one byte after the mark, and sharedOf rejects any index that is not below
// this count.
constexpr int kSharedCount = int(std::size(kSharedTexts));
// 14 is the length of the longest shared text, "page-not-found", so any longer text skips the scan
// at once.
constexpr qsizetype kSharedTextMax = 14;
constexpr unsigned char kSharedMark = 0xFF;

// Linear scan that compares length and first character before the whole text. "YES" gives 4, while
// "yes" gives -1 because case counts. Empty text gives -1, so an empty cell stores no bytes
// instead of a mark.
int sharedIndex(QStringView text) {
  if (text.isEmpty() || text.size() > kSharedTextMax) return -1;
  for (int i = 0; i < kSharedCount; ++i) {
    const QString& s = kSharedTexts[i];
    if (s.size() == text.size() && s.front() == text.front() &&
        std::equal(text.utf16(), text.utf16() + text.size(), s.utf16()))
      return i;
  }
  return -1;
}

// build() allocates from this count before encode writes, so both must size every unit the same
// way: "é" counts 2, a valid surrogate pair 4 for its two units, and a surrogate without its
// partner 3.
qsizetype utf8Size(QStringView text) {
  const char16_t* p = text.utf16();
  const qsizetype n = text.size();
  qsizetype bytes = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = p[i];
    if (c < 0x80) bytes += 1;
    else if (c < 0x800) bytes += 2;
    else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) bytes += 4, ++i;
    else bytes += 3;
  }
  return bytes;
}

// `out` must have room for utf8Size(text) bytes; returns the position just past the last byte
// written.
char* encode(QStringView text, char* out) {
  const char16_t* p = text.utf16();
  const qsizetype n = text.size();
  auto* o = reinterpret_cast<unsigned char*>(out);
  for (qsizetype i = 0; i < n; ++i) {
    const char32_t c = p[i];
    if (c < 0x80) {
      *o++ = static_cast<unsigned char>(c);
    } else if (c < 0x800) {
      *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
      *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
      // The pair is joined into one code point and the loop skips the low half, matching the 4
      // bytes utf8Size counted.
      const char32_t u = QChar::surrogateToUcs4(char16_t(c), p[++i]);
      *o++ = static_cast<unsigned char>(0xF0 | (u >> 18));
      *o++ = static_cast<unsigned char>(0x80 | ((u >> 12) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    } else {  // the rest of the first plane, and a surrogate without its partner
      *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
      *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
  }
  return reinterpret_cast<char*>(o);
}

// Tests eight bytes per step, read through memcpy so the source need not be aligned. Any byte with
// its top bit set means a multi-byte sequence and sends decodeTo to its slow path.
bool isAscii(const unsigned char* p, qsizetype n) {
  qsizetype i = 0;
  for (; i + 8 <= n; i += 8) {
    quint64 w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ULL) return false;
  }
  for (; i < n; ++i)
    if (p[i] & 0x80) return false;
  return true;
}

// Writes a text's stored bytes: the shared text's mark and index, or the text itself.
char* putText(char* out, int shared, QStringView text) {
  // A negative index means the text is not shared. Otherwise two bytes are written, matching the
  // size of 2 that build() and set() planned.
  if (shared < 0) return encode(text, out);
  *out++ = char(kSharedMark);
  *out++ = char(shared);
  return out;
}

// What build() stores for a piece: how many bytes, and the shared text's index (or -1).
struct Planned {
  // Bytes this cell takes in the block: 0 for empty, 2 for a shared text, otherwise the raw or
  // UTF-8 length.
  qsizetype size;
  int shared;
};
}  // namespace

// The target frees its own block before taking the other's, and the self-check stops a self-move
// from freeing the block it would keep.
RowText& RowText::operator=(RowText&& other) noexcept {
  if (this != &other) {
    std::free(d_);
    d_ = std::exchange(other.d_, nullptr);
  }
  return *this;
}

RowText::~RowText() { std::free(d_); }

bool RowText::contains(int col, char c) const {
  const QByteArrayView r = raw(col);
  if (r.isEmpty()) return false;
  if (static_cast<unsigned char>(r[0]) == kSharedMark) return decode(r).contains(QLatin1Char(c));
  // Searching the UTF-8 bytes directly works for an ASCII `c`, because multi-byte sequences use
  // only bytes of 0x80 and above.
  return std::memchr(r.data(), c, size_t(r.size())) != nullptr;
}

RowText RowText::build(const std::vector<Piece>& pieces) {
  // Reused per thread from call to call, so building many rows does not allocate a new plan each
  // time.
  thread_local std::vector<Planned> plan;
  plan.resize(pieces.size());
  size_t used = 0;  // cells up to the last one holding anything
  quint64 total = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    Planned& q = plan[i];
    q.shared = -1;
    if (!p.isText) {
      q.size = p.raw.size();
    } else if (p.text.isEmpty()) {
      q.size = 0;
    } else if ((q.shared = sharedIndex(p.text)) >= 0) {
      q.size = 2;
    } else {
      q.size = utf8Size(p.text);
    }
    // Trailing empty cells are left out: sizes 3, 0, 2, 0, 0 give used 3 and total 5.
    if (q.size > 0) used = i + 1;
    total += quint64(q.size);
  }
  RowText row;
  if (used == 0) return row;
  // One word for the count plus one end offset per used cell; for used 3 that is 16 bytes before
  // the text.
  const quint64 head = sizeof(quint32) * (1 + quint64(used));
  if (total > 0xFFFFFFFFULL) throw std::bad_alloc();  // offsets are 32-bit; no real row comes near
  row.d_ = static_cast<quint32*>(std::malloc(size_t(head + total)));
  if (!row.d_) throw std::bad_alloc();
  row.d_[0] = quint32(used);
  char* out = reinterpret_cast<char*>(row.d_ + 1 + used);
  char* const start = out;
  for (size_t i = 0; i < used; ++i) {
    const Piece& p = pieces[i];
    const Planned& q = plan[i];
    if (!p.isText) {
      if (q.size > 0) std::memcpy(out, p.raw.data(), size_t(q.size));
      out += q.size;
    } else {
      out = putText(out, q.shared, p.text);
    }
    // Offsets are cell ends measured from the first text byte. Sizes 3, 0, 2 give 3, 3, 5, and
    // raw(1) then spans 3..3, an empty cell.
    row.d_[1 + i] = quint32(out - start);
  }
  return row;
}

void RowText::set(int col, QStringView text) {
  if (col < 0) return;
  const int n = count();
  const int shared = sharedIndex(text);
  const qsizetype size = text.isEmpty() ? 0 : shared >= 0 ? 2 : utf8Size(text);
  if (col >= n && size == 0) return;  // empty already
  const quint32 total = n ? d_[n] : 0;
  // A column at or past count() has an empty range at the current end of the bytes.
  const quint32 oldStart = col >= n ? total : col == 0 ? 0 : d_[col];
  const quint32 oldEnd = col >= n ? total : d_[col + 1];
  // For example "NO" to "No" (both shared, 2 bytes) or "abc" to "xyz" overwrite the same bytes
  // without allocating.
  if (col < n && quint64(size) == oldEnd - oldStart) {  // same length: written in place
    putText(const_cast<char*>(bytes()) + oldStart, shared, text);
    return;
  }
  const quint64 newTotal = quint64(total) - (oldEnd - oldStart) + quint64(size);
  // Emptying the row's only non-empty cell frees the block, so count() drops to 0.
  if (newTotal == 0) {
    std::free(std::exchange(d_, nullptr));
    return;
  }
  if (newTotal > 0xFFFFFFFFULL) throw std::bad_alloc();
  // Writing past the count lengthens the row. With n 2, bytes ending at 5 and a 3-byte text for
  // column 4, columns 2..4 get offsets 5, 5, 8, so columns 2 and 3 stay empty.
  const int m = std::max(n, col + 1);
  auto* nd = static_cast<quint32*>(std::malloc(sizeof(quint32) * (1 + size_t(m)) + size_t(newTotal)));
  if (!nd) throw std::bad_alloc();
  nd[0] = quint32(m);
  const qint64 shift = qint64(size) - qint64(oldEnd - oldStart);
  for (int i = 0; i < m; ++i) {
    if (i < col) nd[1 + i] = i < n ? d_[1 + i] : total;
    else if (i == col) nd[1 + i] = oldStart + quint32(size);
    else nd[1 + i] = quint32(qint64(d_[1 + i]) + shift);
  }
  char* out = reinterpret_cast<char*>(nd + 1 + m);
  // With no old block both copies below are skipped, since oldStart and total are then 0.
  const char* old = n ? bytes() : nullptr;
  if (oldStart > 0) std::memcpy(out, old, oldStart);
  putText(out + oldStart, shared, text);
  if (total > oldEnd) std::memcpy(out + oldStart + size, old + oldEnd, total - oldEnd);
  std::free(d_);
  d_ = nd;
}

// The pieces point into this row's block, so the row must stay alive and unchanged until they have
// been used.
void RowText::rawPieces(int n, std::vector<Piece>& out) const {
  out.clear();
  out.reserve(size_t(std::max(n, 0)));
  for (int c = 0; c < n; ++c) out.push_back(Piece::ofRaw(raw(c)));
}

namespace {
// Writes the stored UTF-8 `p`..`end` as UTF-16 at `o`, which has room for end - p units (a unit
// never takes fewer bytes than one), and returns the units written.
qsizetype decodeTo(const unsigned char* p, const unsigned char* const end, char16_t* o) {
  // `o` needs room for end - p units, which always suffices because each decoded unit consumes at
  // least one byte.
  char16_t* const first = o;
  if (isAscii(p, end - p)) {
    while (p < end) *o++ = *p++;
    return o - first;
  }
  while (p < end) {
    const unsigned char b = *p;
    if (b < 0x80) {
      *o++ = b;
      ++p;
    } else if (b < 0xE0) {
      // A sequence cut short at the end stops decoding, so the result holds only the text before
      // it.
      if (end - p < 2) break;
      *o++ = char16_t(((b & 0x1F) << 6) | (p[1] & 0x3F));
      p += 2;
    } else if (b < 0xF0) {
      if (end - p < 3) break;
      *o++ = char16_t(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
      p += 3;
    } else {
      // Four bytes become two units, a surrogate pair, which still fits within one unit of room
      // per byte.
      if (end - p < 4) break;
      const char32_t u = char32_t((b & 0x07) << 18) | char32_t((p[1] & 0x3F) << 12) |
                         char32_t((p[2] & 0x3F) << 6) | char32_t(p[3] & 0x3F);
      *o++ = QChar::highSurrogate(u);
      *o++ = QChar::lowSurrogate(u);
      p += 4;
    }
  }
  return o - first;
}

// A mark counts only as exactly two bytes with an index below kSharedCount. Anything else gives
// null, which decode and decodeInto turn into an empty text.
const QString* sharedOf(const unsigned char* p, qsizetype n) {
  return n == 2 && p[1] < kSharedCount ? &kSharedTexts[p[1]] : nullptr;
}
}  // namespace

QString RowText::decode(QByteArrayView raw) {
  const qsizetype n = raw.size();
  if (n == 0) return {};
  const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
  if (p[0] == kSharedMark) {
    const QString* shared = sharedOf(p, n);
    return shared ? *shared : QString();
  }
  // Sized for the worst case of one unit per byte, then shrunk to the units actually written.
  QString text(n, Qt::Uninitialized);
  text.resize(decodeTo(p, p + n, reinterpret_cast<char16_t*>(text.data())));
  return text;
}

QStringView RowText::decodeInto(QByteArrayView raw, QString& scratch) {
  const qsizetype n = raw.size();
  if (n == 0) return {};
  const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
  if (p[0] == kSharedMark) {
    const QString* shared = sharedOf(p, n);
    return shared ? QStringView(*shared) : QStringView();
  }
  // The scratch grows to at least 256 units and is never shrunk here, so later short cells decode
  // into the same room. A 40-byte cell decoded into an empty scratch makes it 256 units.
  if (scratch.size() < n) scratch.resize(std::max(n, qsizetype(256)));
  auto* out = reinterpret_cast<char16_t*>(scratch.data());
  return QStringView(out, decodeTo(p, p + n, out));
}

}  // namespace tessaly
