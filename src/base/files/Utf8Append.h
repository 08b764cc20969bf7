#pragma once
// The writers that walk a text once (CSV, JSON Lines) encode it to UTF-8 as they go; this is the
// part past ASCII, shared so both write the same bytes.
#include <QByteArray>
#include <QChar>

namespace tessaly {

// Appends the UTF-8 form of `c` (not ASCII), taking the low half of a surrogate pair from `p`.
// A lone surrogate has no UTF-8 form: the replacement character, as QString::toUtf8 writes.
inline void appendUtf8BeyondAscii(QByteArray& out, char16_t c, const char16_t*& p, const char16_t* end) {
  if (c < 0x800) {
    out.append(char(0xC0 | (c >> 6)));
    out.append(char(0x80 | (c & 0x3F)));
  } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
    const char32_t u = QChar::surrogateToUcs4(c, *p++);
    out.append(char(0xF0 | (u >> 18)));
    out.append(char(0x80 | ((u >> 12) & 0x3F)));
    out.append(char(0x80 | ((u >> 6) & 0x3F)));
    out.append(char(0x80 | (u & 0x3F)));
  } else {
    const char16_t v = QChar::isSurrogate(c) ? char16_t(0xFFFD) : c;
    out.append(char(0xE0 | (v >> 12)));
    out.append(char(0x80 | ((v >> 6) & 0x3F)));
    out.append(char(0x80 | (v & 0x3F)));
  }
}

// The same bytes written at `out`, which has room for three bytes for each UTF-16 unit from `c` on
// (a surrogate pair takes two units and gives four bytes); returns the position after them.
inline char* putUtf8BeyondAscii(char* out, char16_t c, const char16_t*& p, const char16_t* end) {
  if (c < 0x800) {
    *out++ = char(0xC0 | (c >> 6));
    *out++ = char(0x80 | (c & 0x3F));
  } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
    const char32_t u = QChar::surrogateToUcs4(c, *p++);
    *out++ = char(0xF0 | (u >> 18));
    *out++ = char(0x80 | ((u >> 12) & 0x3F));
    *out++ = char(0x80 | ((u >> 6) & 0x3F));
    *out++ = char(0x80 | (u & 0x3F));
  } else {
    const char16_t v = QChar::isSurrogate(c) ? char16_t(0xFFFD) : c;
    *out++ = char(0xE0 | (v >> 12));
    *out++ = char(0x80 | ((v >> 6) & 0x3F));
    *out++ = char(0x80 | (v & 0x3F));
  }
  return out;
}

}  // namespace tessaly
