#pragma once
// One row's cell texts in a single allocation, as UTF-8. A large table holds a hundred thousand
// rows of fifty-odd short texts; kept as a QString each, the headers and UTF-16 alone took more
// room than the row's text written out as CSV twice over.
//
// Layout: the number of cells n, then where each cell's bytes end (n offsets), then the bytes.
// A cell's bytes are its text in UTF-8, with a lone surrogate written as the three bytes it would
// take were it a character, so every text comes back exactly as given; nothing for an empty cell;
// or the byte 0xFF (which starts no UTF-8 sequence) and an index for one of the shared placeholder
// texts, which then cost two bytes and come back as a static string, with no allocation.
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

namespace tessaly {

class RowText {
public:
  RowText() = default;
  RowText(RowText&& other) noexcept : d_(std::exchange(other.d_, nullptr)) {}
  RowText& operator=(RowText&& other) noexcept;
  RowText(const RowText&) = delete;
  RowText& operator=(const RowText&) = delete;
  ~RowText();

  // How many cells the row holds; the cells after them are empty.
  int count() const { return d_ ? int(d_[0]) : 0; }
  // A cell's stored bytes (see above); empty past count().
  QByteArrayView raw(int col) const {
    if (col < 0 || col >= count()) return {};
    const quint32 start = col == 0 ? 0 : d_[col];
    return {bytes() + start, qsizetype(d_[col + 1] - start)};
  }
  QString text(int col) const { return decode(raw(col)); }
  // Whether the cell's text holds `c`, an ASCII character, without decoding it.
  bool contains(int col, char c) const;

  // Changes one cell, moving the rest of the row's bytes once (in place when the length stays).
  void set(int col, QStringView text);

  // One cell of a row being built: either stored bytes taken as they are (from another row) or a
  // text to store. Both are views; they must outlive the build.
  struct Piece {
    QByteArrayView raw;
    QStringView text;
    bool isText = false;
    static Piece ofRaw(QByteArrayView r) { return {r, {}, false}; }
    static Piece ofText(QStringView t) { return {{}, t, true}; }
  };
  // A row of pieces.size() cells; trailing empty cells are not stored, and a row with no text
  // takes no allocation at all.
  static RowText build(const std::vector<Piece>& pieces);
  // This row's cells as raw pieces, n of them (padded with empty cells or cut), for a rebuild.
  void rawPieces(int n, std::vector<Piece>& out) const;

  static QString decode(QByteArrayView raw);
  // The same text as a view, decoded into `scratch` (whose room is reused from call to call) or
  // pointing at a shared placeholder; it lasts until `scratch` is next changed.
  static QStringView decodeInto(QByteArrayView raw, QString& scratch);

private:
  const char* bytes() const { return reinterpret_cast<const char*>(d_ + 1 + d_[0]); }
  quint32* d_ = nullptr;
};

}  // namespace tessaly
