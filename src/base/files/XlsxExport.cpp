#include "XlsxExport.h"

#include "ZipWriter.h"
#include "files/SaveFile.h"
#include "core/UserPort.h"
#include "table/CellMarkup.h"
#include "table/ColumnKinds.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QBuffer>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QRegularExpression>
#include <QSize>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tessaly {

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxString = 32767;     // Excel's cell text limit
constexpr int kMaxUrlLength = 2079;   // Excel's hyperlink limit
constexpr int kMaxUrls = 65530;       // Excel's hyperlinks per sheet
constexpr int kMaxSheetName = 31;
constexpr int kMaxRows = 1048576;     // Excel's rows per sheet, the header included
constexpr int kMaxCols = 16384;
constexpr int kDefaultRowPx = 20;     // a row without its own height, as Excel draws it
constexpr qsizetype kChunk = 1 << 20; // sheet XML handed to the archive in pieces of this size
constexpr qint64 kEmuPerPx = 9525;
// Past this many bytes a part could outgrow a plain ZIP entry and is written with ZIP64 sizes.
constexpr quint64 kLargePart = 0xF0000000ull;

// Style indexes in styles.xml's cellXfs; currency styles follow from kStyleFirstCurrency on.
constexpr int kStyleHeader = 1;
constexpr int kStyleDate = 2;
constexpr int kStyleLink = 3;
constexpr int kStyleDateTime = 4;
constexpr int kStyleFirstCurrency = 5;
constexpr int kFirstCurrencyFormat = 166;  // custom number formats 164 (date) and 165 (date-time) come first

void appendColumnName(QByteArray& out, int index) {  // 0 -> "A"
  char letters[4];
  int n = 0;
  for (int v = index + 1; v > 0; v = (v - 1) / 26) letters[n++] = char('A' + (v - 1) % 26);
  while (n) out.append(letters[--n]);
}

void appendInt(QByteArray& out, qint64 value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr - buffer);
}

void appendRef(QByteArray& out, int col, int row) {  // zero-based column, one-based row
  appendColumnName(out, col);
  appendInt(out, row);
}

void appendUtf8(QByteArray& out, char32_t cp) {
  if (cp < 0x80) {
    out.append(char(cp));
  } else if (cp < 0x800) {
    const char b[] = {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
    out.append(b, 2);
  } else if (cp < 0x10000) {
    const char b[] = {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
    out.append(b, 3);
  } else {
    const char b[] = {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)), char(0x80 | ((cp >> 6) & 0x3F)),
                      char(0x80 | (cp & 0x3F))};
    out.append(b, 4);
  }
}

bool isHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// "_xHHHH_" at `at`: Excel's escape for one UTF-16 unit inside a string.
bool excelEscapeAt(QStringView t, qsizetype at) {
  if (at + 7 > t.size() || t[at + 1] != u'x' || t[at + 6] != u'_') return false;
  for (qsizetype k = 2; k < 6; ++k)
    if (!isHex(t[at + k].unicode())) return false;
  return true;
}

// Text as XML character data or attribute value, in UTF-8. What XML 1.0 cannot carry never
// reaches the file: a lone surrogate, U+FFFE and U+FFFF become U+FFFD (no reader could give them
// back as they were), and the control characters below U+0020 but TAB and LF (CR among them)
// travel as Excel's "_xHHHH_", which Excel turns back into the character. A text that holds such an escape literally gets its
// underscore escaped, so it comes back as typed. `excelEscapes` off (attribute values that are no
// cell text: addresses, names) writes controls as U+FFFD too, and no escapes at all.
void appendText(QByteArray& out, QStringView t, bool excelEscapes = true) {
  const qsizetype n = t.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = t[i].unicode();
    if (u < 0x80) {
      switch (u) {
        case u'&': out.append("&amp;"); break;
        case u'<': out.append("&lt;"); break;
        case u'>': out.append("&gt;"); break;
        case u'"': out.append("&quot;"); break;
        case u'_':
          out.append(excelEscapes && excelEscapeAt(t, i) ? "_x005F_" : "_");
          break;
        default:
          // A CR travels escaped too: every XML reader turns a raw one (and CR LF) into LF.
          if (u < 0x20 && u != u'\t' && u != u'\n' && (excelEscapes || u != u'\r')) {
            if (excelEscapes) {
              char esc[8];
              std::snprintf(esc, sizeof esc, "_x%04X_", unsigned(u));
              out.append(esc, 7);
            } else {
              appendUtf8(out, 0xFFFD);
            }
          } else {
            out.append(char(u));
          }
      }
    } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(t[i + 1].unicode())) {
      appendUtf8(out, QChar::surrogateToUcs4(u, t[i + 1].unicode()));
      ++i;
    } else if (QChar::isSurrogate(u) || u == 0xFFFE || u == 0xFFFF) {
      appendUtf8(out, 0xFFFD);
    } else {
      appendUtf8(out, u);
    }
  }
}

QByteArray xmlText(QStringView text, bool excelEscapes = false) {
  QByteArray out;
  appendText(out, text, excelEscapes);
  return out;
}

// A text cut to what a cell holds, never between the halves of a surrogate pair.
QStringView cellText(QStringView text, bool* cut) {
  *cut = text.size() > kMaxString;
  if (!*cut) return text;
  qsizetype n = kMaxString;
  if (QChar::isHighSurrogate(text[n - 1].unicode())) --n;
  return text.left(n);
}

void appendNumber(QByteArray& out, double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr - buffer);
}

// A hyperlink target Excel takes and the relationship part can carry: http/https, short enough,
// and nothing XML could not hold (an address with a control character is no address).
bool linkableTarget(const QString& target) {
  if (!isWebLink(target) || target.size() > kMaxUrlLength) return false;
  for (const QChar c : target) {
    const char16_t u = c.unicode();
    if (u < 0x20 || QChar::isSurrogate(u) || u == 0xFFFE || u == 0xFFFF) return false;
  }
  return true;
}

// --- pictures -------------------------------------------------------------------------------

enum class PictureFormat { None, Png, Jpeg, Gif };

quint32 be32(const uchar* p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]; }
quint16 be16(const uchar* p) { return quint16((p[0] << 8) | p[1]); }

// A picture's format and size from its header alone: the PNG IHDR chunk, the JPEG frame header
// (SOF0-SOF15 but the DHT, JPG and DAC markers), the GIF screen descriptor.
PictureFormat readPictureHeader(const QByteArray& bytes, QSize* size) {
  const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
  const qsizetype n = bytes.size();
  if (n >= 24 && std::memcmp(d, "\x89PNG\r\n\x1A\n", 8) == 0 && std::memcmp(d + 12, "IHDR", 4) == 0) {
    const quint32 w = be32(d + 16), h = be32(d + 20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return PictureFormat::None;
    *size = QSize(int(w), int(h));
    return PictureFormat::Png;
  }
  if (n >= 10 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0)) {
    const int w = d[6] | (d[7] << 8), h = d[8] | (d[9] << 8);
    if (w == 0 || h == 0) return PictureFormat::None;
    *size = QSize(w, h);
    return PictureFormat::Gif;
  }
  if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
    qsizetype at = 2;
    while (at + 4 <= n) {
      if (d[at] != 0xFF) return PictureFormat::None;
      const uchar marker = d[at + 1];
      if (marker == 0xFF) {  // fill byte
        ++at;
        continue;
      }
      if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
        at += 2;
        continue;
      }
      if (marker == 0xD9 || marker == 0xDA) return PictureFormat::None;  // no frame before the data
      const quint16 length = be16(d + at + 2);
      if (length < 2) return PictureFormat::None;
      const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (frame) {
        if (at + 9 > n || length < 7) return PictureFormat::None;
        const int h = be16(d + at + 5), w = be16(d + at + 7);
        if (w == 0 || h == 0) return PictureFormat::None;
        *size = QSize(w, h);
        return PictureFormat::Jpeg;
      }
      at += 2 + length;
    }
  }
  return PictureFormat::None;
}

const char* extensionOf(PictureFormat f) {
  switch (f) {
    case PictureFormat::Jpeg: return "jpeg";
    case PictureFormat::Gif: return "gif";
    default: return "png";
  }
}

struct Media {
  int index = 0;  // 1-based: xl/media/image<index>.<ext>
  QSize size;
  PictureFormat format = PictureFormat::Png;
};

struct Link {
  QByteArray ref;
  QByteArray target;
};

struct Anchor {
  int col = 0;
  int row = 0;  // zero-based sheet row
  int media = 0;
  qint64 x = 0;  // offset into the cell
  qint64 cx = 0;
  qint64 cy = 0;
};

class SheetWriter {
public:
  SheetWriter(const ResultsTable& grid, ZipWriter& zip, const XlsxOptions& options, XlsxReport& report)
      : grid_(grid), zip_(zip), options_(options), report_(report) {}

  bool write() {
    const TableInfo* info = tableInfoByName(grid_.name());
    sheetName_ = XlsxExport::sheetName(info ? info->caption : grid_.name());
    for (int c = 1; c < grid_.colCount() && cols_.size() < kMaxCols; ++c) {
      if (grid_.colWidth(c) <= 0) continue;
      cols_ << c;
      kinds_ << columnKind(grid_, c);
    }
    // An empty table's blank row 1 holds its place on screen; the sheet is the header row alone.
    const int end = isGridEmpty(grid_) ? 1 : grid_.rowCount();
    for (int r = 1; r < end; ++r) {
      if (grid_.isRowHidden(r)) continue;
      ++report_.rowsShown;
      if (!cols_.isEmpty() && rows_.size() < kMaxRows - 1) rows_.push_back(r);
    }
    report_.rowsWritten = qint64(rows_.size());
    drawing_ = options_.pictures && anyPicture();
    // [Content_Types].xml first: tools that tell a workbook from any ZIP look there.
    if (!writePackageParts()) return false;
    if (drawing_ && !writeMedia()) return false;
    if (!writeSheet()) return false;
    return writeSheetParts();
  }

private:
  // The height a picture row takes: its own, or the table's picture size.
  int rowPx(int r, bool picture) const {
    if (grid_.rowHeight(r) > 0) return grid_.rowHeight(r);
    return picture ? std::max(1, options_.pictureSize) : kDefaultRowPx;
  }

  bool flush(bool force) {
    if (!force && buf_.size() < kChunk) return true;
    const bool ok = zip_.write(buf_);
    buf_.clear();
    return ok;
  }

  bool anyPicture() const {
    for (const int r : rows_)
      for (const int c : cols_)
        if (const QString name = grid_.cellPicture(c, r); !name.isEmpty() && grid_.pictures().contains(name))
          return true;
    return false;
  }

  // Every picture the rows show goes into the archive before the sheet, once each, as the bytes it came in;
  // only its header is read, for its size. A picture kept decoded (a drawn chart) or in a format
  // a workbook cannot hold is encoded as PNG here and let go at once.
  bool writeMedia() {
    for (const int r : rows_) {
      for (const int c : cols_) {
        const QString name = grid_.cellPicture(c, r);
        if (name.isEmpty() || media_.contains(name) || !grid_.pictures().contains(name)) continue;
        QByteArray bytes = grid_.pictures().encoded(name);
        QSize size;
        PictureFormat format = bytes.isEmpty() ? PictureFormat::None : readPictureHeader(bytes, &size);
        if (format == PictureFormat::None) {
          const QImage image = bytes.isEmpty() ? grid_.pictures().image(name) : QImage::fromData(bytes);
          bytes.clear();
          if (image.isNull()) {
            media_.insert(name, Media{0, {}, PictureFormat::None});  // not tried again
            continue;
          }
          QBuffer buffer(&bytes);
          buffer.open(QIODevice::WriteOnly);
          if (!image.save(&buffer, "PNG")) continue;
          size = image.size();
          format = PictureFormat::Png;
        }
        const int index = ++mediaCount_;
        media_.insert(name, Media{index, size, format});
        if (!zip_.add(u"xl/media/image%1.%2"_s.arg(index).arg(QLatin1String(extensionOf(format))), bytes, false))
          return false;
      }
    }
    return true;
  }

  // An upper bound on the sheet's XML: a cell's text grows at most sevenfold ("_x0001_"), a
  // history twofold before that.
  bool sheetMayBeLarge() const {
    quint64 bytes = 1 << 20;
    for (const int r : rows_) {
      bytes += 64;
      for (const int c : cols_) bytes += 160 + 14 * quint64(std::min<qsizetype>(grid_.cell(c, r).size(), 2 * kMaxString));
      if (bytes > kLargePart) return true;
    }
    return false;
  }

  bool writeSheet() {
    if (!zip_.begin(u"xl/worksheets/sheet1.xml"_s, sheetMayBeLarge())) return false;
    buf_.reserve(kChunk + 4096);
    buf_.append(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
                R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)");
    buf_.append(R"(<sheetViews><sheetView tabSelected="1" workbookViewId="0">)"
                R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"
                R"(<selection pane="bottomLeft"/></sheetView></sheetViews>)"
                R"(<sheetFormatPr defaultRowHeight="15"/>)");
    if (!cols_.isEmpty()) {
      buf_.append("<cols>");
      for (int i = 0; i < cols_.size(); ++i) {
        buf_.append(R"(<col min=")").append(QByteArray::number(i + 1)).append(R"(" max=")")
            .append(QByteArray::number(i + 1)).append(R"(" width=")");
        appendNumber(buf_, std::round(grid_.colWidth(cols_[i]) / 7.0 * 100) / 100);
        buf_.append(R"(" customWidth="1"/>)");
      }
      buf_.append("</cols>");
    }
    buf_.append("<sheetData>");
    if (!cols_.isEmpty()) {
      buf_.append(R"(<row r="1">)");
      for (int i = 0; i < cols_.size(); ++i) {
        buf_.append(R"(<c r=")");
        appendRef(buf_, i, 1);
        buf_.append(R"(" s="1" t="inlineStr"><is>)");
        appendTextElement(buf_, grid_.visibleText(cols_[i], 0));
        buf_.append("</is></c>");
      }
      buf_.append("</row>");
      for (size_t k = 0; k < rows_.size(); ++k) {
        writeRow(rows_[k], int(k) + 2);
        if (!flush(false)) return false;
      }
    }
    buf_.append("</sheetData>");
    const int lastSheetRow = int(rows_.size()) + 1;
    if (!cols_.isEmpty()) {
      buf_.append(R"(<autoFilter ref="A1:)");
      appendRef(buf_, int(cols_.size()) - 1, lastSheetRow);
      buf_.append(R"("/>)");
    }
    if (!links_.isEmpty()) {
      buf_.append("<hyperlinks>");
      for (int i = 0; i < links_.size(); ++i) {
        buf_.append(R"(<hyperlink ref=")").append(links_[i].ref).append(R"(" r:id="rId)")
            .append(QByteArray::number(i + 1)).append(R"("/>)");
        if (!flush(false)) return false;
      }
      buf_.append("</hyperlinks>");
    }
    buf_.append(R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)");
    if (drawing_)
      buf_.append(R"(<drawing r:id="rId)").append(QByteArray::number(links_.size() + 1)).append(R"("/>)");
    buf_.append("</worksheet>");
    return flush(true) && zip_.end();
  }

  // A <t> element; Excel drops a text's outer blanks unless told to keep them. Cut to a cell's
  // limit, counted in the report.
  void appendTextElement(QByteArray& out, QStringView text) {
    bool cut = false;
    const QStringView t = cellText(text, &cut);
    if (cut) ++report_.cutCells;
    const bool blankEdge = !t.isEmpty() && (t.front().isSpace() || t.back().isSpace());
    out.append(blankEdge ? R"(<t xml:space="preserve">)" : "<t>");
    appendText(out, t);
    out.append("</t>");
  }

  void writeRow(int r, int sheetRow) {
    // The row element is written once its cells are known: a placed picture gives it a height.
    rowBuf_.clear();
    bool picture = false;
    for (int i = 0; i < cols_.size(); ++i) picture |= writeCell(cols_[i], kinds_[i], r, sheetRow, i);
    buf_.append(R"(<row r=")");
    appendInt(buf_, sheetRow);
    buf_.append('"');
    if (picture || grid_.rowHeight(r) > 0) {
      buf_.append(R"( ht=")");
      appendNumber(buf_, rowPx(r, picture) * 0.75);
      buf_.append(R"(" customHeight="1")");
    }
    buf_.append('>').append(rowBuf_).append("</row>");
  }

  void cellStart(int col, int sheetRow, int style) {
    rowBuf_.append(R"(<c r=")");
    appendRef(rowBuf_, col, sheetRow);
    rowBuf_.append('"');
    if (style) {
      rowBuf_.append(R"( s=")");
      appendInt(rowBuf_, style);
      rowBuf_.append('"');
    }
  }

  void stringCell(int col, int sheetRow, QStringView text, int style) {
    cellStart(col, sheetRow, style);
    rowBuf_.append(R"( t="inlineStr"><is>)");
    appendTextElement(rowBuf_, text);
    rowBuf_.append("</is></c>");
  }

  void numberCell(int col, int sheetRow, double value, int style) {
    cellStart(col, sheetRow, style);
    rowBuf_.append("><v>");
    appendNumber(rowBuf_, value);
    rowBuf_.append("</v></c>");
  }

  int currencyStyle(const QString& currency) {
    const auto it = currencies_.constFind(currency);
    if (it != currencies_.cend()) return *it;
    const int style = kStyleFirstCurrency + int(currencies_.size());
    currencies_.insert(currency, style);
    currencyOrder_.append(currency);
    return style;
  }

  // True when a picture went into the cell.
  bool writeCell(int c, ColumnKind kind, int r, int sheetRow, int col) {
    const bool placed = drawing_ && placePicture(c, r, sheetRow, col);
    const QString& raw = grid_.cell(c, r);
    if (raw.isEmpty()) return placed;
    switch (kind) {
      case ColumnKind::Picture:
        return placed;  // the picture is the cell; its text is never shown
      case ColumnKind::History: {
        const QString history = cellHistoryText(raw);
        if (!history.isEmpty()) stringCell(col, sheetRow, history, 0);
        else if (!raw.contains(u"<Z>"_s)) stringCell(col, sheetRow, grid_.visibleText(c, r), 0);
        return placed;
      }
      case ColumnKind::Link:
      case ColumnKind::Id: {
        const CellLink link = readCellLink(raw);
        if (!writeLink(link.target, link.text, sheetRow, col)) stringCell(col, sheetRow, link.text, 0);
        return placed;
      }
      case ColumnKind::Colour: {
        const QString code = readCellColour(raw);
        stringCell(col, sheetRow, code.isEmpty() ? cellShownText(raw) : code, 0);
        return placed;
      }
      case ColumnKind::Date:
        if (const std::optional<CellDate> d = readCellDate(grid_.visibleText(c, r))) {
          numberCell(col, sheetRow, dateSerial(d->value), d->hasTime ? kStyleDateTime : kStyleDate);
          return placed;
        }
        break;
      case ColumnKind::Currency:
        if (const std::optional<CellSum> sum = readCellSum(grid_.visibleText(c, r))) {
          numberCell(col, sheetRow, sum->value, sum->currency.isEmpty() ? 0 : currencyStyle(sum->currency));
          return placed;
        }
        break;
      case ColumnKind::Number: {
        double value = 0;
        if (XlsxExport::parseNumber(grid_.visibleText(c, r), &value)) {
          numberCell(col, sheetRow, value, 0);
          return placed;
        }
        break;
      }
      case ColumnKind::Text:
        // The program's own link markup (a category trail) leads where its first link does.
        if (const auto m = grid_.markup(c, r))
          if (writeLink(m->firstLink(), m->visible, sheetRow, col)) return placed;
        break;
    }
    const QString text = grid_.visibleText(c, r);
    if (!text.isEmpty()) stringCell(col, sheetRow, text, 0);
    return placed;
  }

  // Past Excel's hyperlink count per sheet, or for a target it cannot take, the cell keeps the
  // visible text alone (false: the caller writes it).
  bool writeLink(const QString& target, const QString& visible, int sheetRow, int col) {
    if (!linkableTarget(target)) return false;
    if (links_.size() >= kMaxUrls) {
      ++report_.textLinks;
      return false;
    }
    Link link;
    appendRef(link.ref, col, sheetRow);
    link.target = xmlText(target);
    links_.append(link);
    stringCell(col, sheetRow, visible.isEmpty() ? target : visible, kStyleLink);
    return true;
  }

  // The picture drawn as large as the row's height and the column's width allow, its proportions
  // kept, in the middle of the cell's width.
  bool placePicture(int c, int r, int sheetRow, int col) {
    const QString name = grid_.cellPicture(c, r);
    if (name.isEmpty()) return false;
    const auto it = media_.constFind(name);
    if (it == media_.cend() || it->index == 0 || it->size.isEmpty()) return false;
    const QSize size = it->size;
    const double rowHeight = rowPx(r, true);
    const double colWidth = std::max(1, grid_.colWidth(c));
    const double scale = std::min(rowHeight / size.height(), colWidth / size.width());
    const qint64 w = std::max<qint64>(1, std::llround(size.width() * scale));
    const qint64 h = std::max<qint64>(1, std::llround(size.height() * scale));
    const qint64 x = std::max<qint64>(0, qint64(colWidth - w) / 2);
    anchors_.push_back({col, sheetRow - 1, it->index, x * kEmuPerPx, w * kEmuPerPx, h * kEmuPerPx});
    return true;
  }

  QByteArray stylesXml() const {
    QByteArray formats = R"(<numFmt numFmtId="164" formatCode="dd-mm-yyyy"/>)"
                         R"(<numFmt numFmtId="165" formatCode="dd-mm-yyyy hh:mm:ss"/>)";
    QByteArray currencyXfs;
    for (int i = 0; i < currencyOrder_.size(); ++i) {
      // The mark in quotes, so no letter of a currency code is read as a format letter.
      const QString& mark = currencyOrder_[i];
      const QString code = u"\""_s + mark + (mark.size() > 1 && !mark.back().isSymbol() ? u" "_s : QString()) +
                           u"\"#,##0.00"_s;
      const QByteArray id = QByteArray::number(kFirstCurrencyFormat + i);
      formats += R"(<numFmt numFmtId=")" + id + R"(" formatCode=")" + xmlText(code) + R"("/>)";
      currencyXfs += R"(<xf numFmtId=")" + id + R"(" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)";
    }
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
           R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
           R"(<numFmts count=")" + QByteArray::number(2 + currencyOrder_.size()) + R"(">)" + formats + "</numFmts>" +
           R"(<fonts count="3"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font>)"
           R"(<font><b/><sz val="11"/><name val="Calibri"/><family val="2"/></font>)"
           R"(<font><u/><sz val="11"/><color rgb="FF0000FF"/><name val="Calibri"/><family val="2"/></font></fonts>)"
           R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
           R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
           R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
           R"(<cellXfs count=")" + QByteArray::number(kStyleFirstCurrency + currencyOrder_.size()) + R"(">)"
           R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
           R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>)"
           R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
           R"(<xf numFmtId="0" fontId="2" fillId="0" borderId="0" xfId="0" applyFont="1"/>)"
           R"(<xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)" +
           currencyXfs + "</cellXfs>" +
           R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
           "</styleSheet>";
  }

  bool writePackageParts() {
    const bool drawing = drawing_;
    QByteArray types = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Default Extension="png" ContentType="image/png"/>)";
    // Written before the pictures are read, so every format they may come in is named.
    if (drawing)
      types += R"(<Default Extension="jpeg" ContentType="image/jpeg"/><Default Extension="gif" ContentType="image/gif"/>)";
    types +=
        R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
        R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
        R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
        R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)"
        R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)";
    if (drawing)
      types += R"(<Override PartName="/xl/drawings/drawing1.xml" ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/>)";
    types += "</Types>";

    const QByteArray rootRels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
        R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>)"
        "</Relationships>";
    const QByteArray app = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
        R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">)"
        "<Application>Tessaly</Application></Properties>";
    const QByteArray core = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
        R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
        R"(xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:creator>Tessaly</dc:creator></cp:coreProperties>)";

    const QByteArray name = xmlText(sheetName_);
    QByteArray quoted = name;
    quoted.replace('\'', "''");
    QByteArray workbook = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
        R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
        R"(<bookViews><workbookView/></bookViews><sheets><sheet name=")" + name + R"(" sheetId="1" r:id="rId1"/></sheets>)";
    if (!cols_.isEmpty()) {
      QByteArray range;
      range.append("$A$1:$");
      appendColumnName(range, int(cols_.size()) - 1);
      range.append('$').append(QByteArray::number(qsizetype(rows_.size()) + 1));
      workbook += R"(<definedNames><definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">')" +
                  quoted + "'!" + range + "</definedName></definedNames>";
    }
    workbook += "</workbook>";
    const QByteArray workbookRels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
        "</Relationships>";

    return zip_.add(u"[Content_Types].xml"_s, types) && zip_.add(u"_rels/.rels"_s, rootRels) &&
           zip_.add(u"docProps/app.xml"_s, app) && zip_.add(u"docProps/core.xml"_s, core) &&
           zip_.add(u"xl/workbook.xml"_s, workbook) && zip_.add(u"xl/_rels/workbook.xml.rels"_s, workbookRels);
  }

  // The parts that depend on what the sheet held: its styles (the currencies met), its links and
  // its drawing.
  bool writeSheetParts() {
    const bool drawing = drawing_;
    if (!zip_.add(u"xl/styles.xml"_s, stylesXml())) return false;
    if (!links_.isEmpty() || drawing) {
      if (!zip_.begin(u"xl/worksheets/_rels/sheet1.xml.rels"_s)) return false;
      buf_ = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
      for (int i = 0; i < links_.size(); ++i) {
        buf_.append(R"(<Relationship Id="rId)").append(QByteArray::number(i + 1))
            .append(R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target=")")
            .append(links_[i].target).append(R"(" TargetMode="External"/>)");
        if (!flush(false)) return false;
      }
      if (drawing)
        buf_.append(R"(<Relationship Id="rId)").append(QByteArray::number(links_.size() + 1))
            .append(R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing" Target="../drawings/drawing1.xml"/>)");
      buf_.append("</Relationships>");
      if (!flush(true) || !zip_.end()) return false;
    }
    return !drawing || writeDrawing();
  }

  bool writeDrawing() {
    // About 900 bytes an anchor: a million of them would pass a plain entry's 4 GiB.
    const bool large = quint64(anchors_.size()) * 1200 > kLargePart;
    if (!zip_.begin(u"xl/drawings/drawing1.xml"_s, large)) return false;
    buf_ = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
           R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" )"
           R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">)";
    for (size_t i = 0; i < anchors_.size(); ++i) {
      const Anchor& a = anchors_[i];
      const QByteArray id = QByteArray::number(qsizetype(i) + 2);
      buf_.append(R"(<xdr:oneCellAnchor><xdr:from><xdr:col>)").append(QByteArray::number(a.col))
          .append("</xdr:col><xdr:colOff>").append(QByteArray::number(a.x))
          .append("</xdr:colOff><xdr:row>").append(QByteArray::number(a.row))
          .append(R"(</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=")").append(QByteArray::number(a.cx))
          .append(R"(" cy=")").append(QByteArray::number(a.cy)).append(R"("/>)")
          .append(R"(<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=")").append(id).append(R"(" name="Picture )").append(id)
          .append(R"("/><xdr:cNvPicPr><a:picLocks noChangeAspect="1"/></xdr:cNvPicPr></xdr:nvPicPr>)")
          .append(R"(<xdr:blipFill><a:blip xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" r:embed="rId)")
          .append(QByteArray::number(a.media))
          .append(R"("/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx=")")
          .append(QByteArray::number(a.cx)).append(R"(" cy=")").append(QByteArray::number(a.cy))
          .append(R"("/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor>)");
      if (!flush(false)) return false;
    }
    buf_.append("</xdr:wsDr>");
    if (!flush(true) || !zip_.end()) return false;

    // The drawing names every picture by its media number: rIdN is imageN.
    if (!zip_.begin(u"xl/drawings/_rels/drawing1.xml.rels"_s)) return false;
    buf_ = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    std::vector<const Media*> byIndex(size_t(mediaCount_) + 1, nullptr);
    for (const Media& m : media_)
      if (m.index > 0) byIndex[size_t(m.index)] = &m;
    for (int i = 1; i <= mediaCount_; ++i) {
      buf_.append(R"(<Relationship Id="rId)").append(QByteArray::number(i))
          .append(R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="../media/image)")
          .append(QByteArray::number(i)).append('.').append(extensionOf(byIndex[size_t(i)]->format)).append(R"("/>)");
      if (!flush(false)) return false;
    }
    buf_.append("</Relationships>");
    return flush(true) && zip_.end();
  }

  const ResultsTable& grid_;
  ZipWriter& zip_;
  XlsxOptions options_;
  XlsxReport& report_;
  QString sheetName_;
  QList<int> cols_;
  QList<ColumnKind> kinds_;
  std::vector<int> rows_;  // the table rows written, in order
  QByteArray buf_;
  QByteArray rowBuf_;
  QList<Link> links_;
  std::vector<Anchor> anchors_;
  QHash<QString, Media> media_;
  int mediaCount_ = 0;
  bool drawing_ = false;  // some row shows a picture: the sheet has a drawing part
  QHash<QString, int> currencies_;
  QStringList currencyOrder_;
};

}  // namespace

QString XlsxExport::sheetName(const QString& caption) {
  QString name = caption;
  static const QRegularExpression forbidden(u"[\\[\\]:*?/\\\\]"_s);
  name.remove(forbidden);
  name = name.left(kMaxSheetName);
  while (name.startsWith(u'\'')) name.remove(0, 1);
  while (name.endsWith(u'\'')) name.chop(1);
  return name.trimmed().isEmpty() ? u"Sheet1"_s : name;
}

bool XlsxExport::parseNumber(const QString& text, double* value) {
  // By hand rather than by pattern: a large table asks this of millions of cells.
  // Accepted: [+-] then digits, either plain or grouped by "," in threes, then an optional
  // ".digits".
  const QString t = text.trimmed();
  qsizetype i = 0;
  const qsizetype n = t.size();
  if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
  const qsizetype intStart = i;
  qsizetype group = 0;  // digits since the last comma (or the start)
  bool comma = false;
  for (; i < n; ++i) {
    const QChar ch = t[i];
    if (ch.unicode() >= u'0' && ch.unicode() <= u'9') {
      ++group;
    } else if (ch == u',') {
      if (group == 0 || (comma ? group != 3 : group > 3)) return false;
      comma = true;
      group = 0;
    } else {
      break;
    }
  }
  if (group == 0 || (comma && group != 3) || i == intStart) return false;
  if (i < n && t[i] == u'.') {
    const qsizetype fracStart = ++i;
    while (i < n && t[i].unicode() >= u'0' && t[i].unicode() <= u'9') ++i;
    if (i == fracStart) return false;
  }
  if (i != n) return false;
  // Checked above to be ASCII digits, signs, commas and a point: read without the locale-aware
  // QString::toDouble, which costs more than the rest of the cell.
  char digits[64];
  qsizetype used = 0;
  for (qsizetype k = 0; k < n; ++k) {
    const char ch = char(t[k].unicode());
    if (ch == ',' || (k == 0 && ch == '+')) continue;
    if (used == qsizetype(sizeof digits)) return false;
    digits[used++] = ch;
  }
  double v = 0;
  const auto result = std::from_chars(digits, digits + used, v);
  if (result.ec != std::errc() || result.ptr != digits + used) return false;
  if (value) *value = v;
  return true;
}

bool XlsxExport::write(const ResultsTable& grid, QIODevice* device, const XlsxOptions& options,
                       XlsxReport* report) {
  XlsxReport local;
  XlsxReport& r = report ? *report : local;
  r = XlsxReport{};
  if (!device || !device->isWritable()) return false;
  ZipWriter zip(device);
  return SheetWriter(grid, zip, options, r).write() && zip.finish();
}

QStringList XlsxExport::notes(const XlsxReport& report, const QString& fileName) {
  QStringList out;
  // A sheet holds a fixed number of rows; a larger table is written up to it, and said so.
  if (report.rowsShown > report.rowsWritten)
    out << u"An Excel sheet holds %1 rows: the first %2 of the table's %3 rows were written to "_s
                   .arg(kMaxRows)
                   .arg(report.rowsWritten)
                   .arg(report.rowsShown) +
               fileName;
  if (report.cutCells == 1)
    out << u"1 cell held more than the %1 characters an Excel cell takes and was cut to that length in "_s.arg(kMaxString) +
               fileName;
  else if (report.cutCells > 1)
    out << u"%1 cells held more than the %2 characters an Excel cell takes and were cut to that length in "_s
                   .arg(report.cutCells)
                   .arg(kMaxString) +
               fileName;
  if (report.textLinks > 0)
    out << u"An Excel sheet holds %1 links: %2 more cells were written as their text without a link in "_s
                   .arg(kMaxUrls)
                   .arg(report.textLinks) +
               fileName;
  return out;
}

bool XlsxExport::save(const ResultsTable& grid, const QString& fileName, UserPort& port) {
  if (isGridEmpty(grid)) {
    port.warning(u"The data table is empty"_s);
    return false;
  }
  XlsxReport report;
  if (!saveThroughTemporary(fileName, port, [&](QIODevice* file) { return write(grid, file, {}, &report); }))
    return false;
  const QStringList said = notes(report, fileName);
  if (!said.isEmpty()) port.warning(said.join(u"\n"_s));
  return true;
}

}  // namespace tessaly
