#include "XlsxExport.h"

#include "ZipWriter.h"
#include "core/UserPort.h"
#include "table/CellMarkup.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QDate>
#include <QIODevice>
#include <QRegularExpression>
#include <QSaveFile>

#include <QHash>
#include <QImage>
#include <QSize>

#include <charconv>
#include <cmath>
#include <cstdio>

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

// Style indexes in styles.xml's cellXfs.
constexpr int kStyleHeader = 1;
constexpr int kStyleDate = 2;
constexpr int kStyleLink = 3;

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

// Text as XML character data. Excel reads "_xHHHH_" inside a string as an escaped character, so
// a text that holds one literally gets its underscore escaped to come back as written; control
// characters XML cannot carry travel as such escapes too.
void appendText(QByteArray& out, const QString& text) {
  QString t = text.size() > kMaxString ? text.left(kMaxString) : text;
  if (t.contains(u"_x"_s)) {
    static const QRegularExpression escaped(u"_(x[0-9A-Fa-f]{4}_)"_s);
    t.replace(escaped, u"_x005F_\\1"_s);
  }
  const QByteArray utf8 = t.toUtf8();
  for (const char ch : utf8) {
    const auto u = static_cast<unsigned char>(ch);
    switch (ch) {
      case '&': out.append("&amp;"); break;
      case '<': out.append("&lt;"); break;
      case '>': out.append("&gt;"); break;
      case '"': out.append("&quot;"); break;
      default:
        if (u < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') {
          char esc[8];
          std::snprintf(esc, sizeof esc, "_x%04X_", unsigned(u));
          out.append(esc);
        } else {
          out.append(ch);
        }
    }
  }
}

// A <t> element; Excel drops a text's outer blanks unless told to keep them.
void appendTextElement(QByteArray& out, const QString& text) {
  const bool blankEdge = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
  out.append(blankEdge ? R"(<t xml:space="preserve">)" : "<t>");
  appendText(out, text);
  out.append("</t>");
}

QByteArray xmlText(const QString& text) {
  QByteArray out;
  appendText(out, text);
  return out;
}

void appendNumber(QByteArray& out, double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr - buffer);
}

// The program writes its dates as "dd-MM-yyyy"; anything else in a date column stays text.
// Excel counts days from 30 December 1899 (its 1900 leap-year error lies before any pin).
bool parseDate(const QString& text, double* serial) {
  const QDate d = QDate::fromString(text.trimmed(), u"dd-MM-yyyy"_s);
  if (!d.isValid()) return false;
  static const QDate epoch(1899, 12, 30);
  *serial = double(epoch.daysTo(d));
  return true;
}

struct Link {
  QByteArray ref;
  QByteArray target;
};

struct Anchor {
  int col = 0;
  int row = 0;  // zero-based sheet row
  int media = 0;
  qint64 cx = 0;
  qint64 cy = 0;
};

class SheetWriter {
public:
  SheetWriter(const ResultsTable& grid, ZipWriter& zip, const XlsxOptions& options)
      : grid_(grid), zip_(zip), options_(options) {}

  bool write() {
    const TableInfo* info = tableInfoByName(grid_.name());
    sheetName_ = XlsxExport::sheetName(info ? info->caption : grid_.name());
    for (int c = 1; c < grid_.colCount() && cols_.size() < kMaxCols; ++c)
      if (grid_.colWidth(c) > 0) cols_ << c;
    if (!writeSheet()) return false;
    return writeParts();
  }

private:
  int rowPx(int r) const { return grid_.rowHeight(r) > 0 ? grid_.rowHeight(r) : kDefaultRowPx; }

  bool flush(bool force) {
    if (!force && buf_.size() < kChunk) return true;
    const bool ok = zip_.write(buf_);
    buf_.clear();
    return ok;
  }

  bool writeSheet() {
    if (!zip_.begin(u"xl/worksheets/sheet1.xml"_s)) return false;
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
      for (int r = 1; r < grid_.rowCount() && lastRow_ < kMaxRows; ++r) {
        if (grid_.isRowHidden(r)) continue;
        writeRow(r, ++lastRow_ + 1);
        if (!flush(false)) return false;
      }
    }
    buf_.append("</sheetData>");
    if (!cols_.isEmpty()) {
      buf_.append(R"(<autoFilter ref="A1:)");
      appendRef(buf_, int(cols_.size()) - 1, lastRow_ + 1);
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
    if (!anchors_.isEmpty())
      buf_.append(R"(<drawing r:id="rId)").append(QByteArray::number(links_.size() + 1)).append(R"("/>)");
    buf_.append("</worksheet>");
    return flush(true) && zip_.end();
  }

  void writeRow(int r, int sheetRow) {
    // The row element is written once its cells are known: a placed picture gives it a height.
    rowBuf_.clear();
    bool picture = false;
    for (int i = 0; i < cols_.size(); ++i) picture |= writeCell(cols_[i], r, sheetRow, i);
    buf_.append(R"(<row r=")");
    appendInt(buf_, sheetRow);
    buf_.append('"');
    if (picture || grid_.rowHeight(r) > 0) {
      buf_.append(R"( ht=")");
      appendNumber(buf_, rowPx(r) * 0.75);
      buf_.append(R"(" customHeight="1")");
    }
    buf_.append('>').append(rowBuf_).append("</row>");
  }

  void cellStart(int col, int sheetRow) {
    rowBuf_.append(R"(<c r=")");
    appendRef(rowBuf_, col, sheetRow);
    rowBuf_.append('"');
  }

  void stringCell(int col, int sheetRow, const QString& text, int style) {
    cellStart(col, sheetRow);
    if (style) {
      rowBuf_.append(R"( s=")");
      appendInt(rowBuf_, style);
      rowBuf_.append('"');
    }
    rowBuf_.append(R"( t="inlineStr"><is>)");
    appendTextElement(rowBuf_, text);
    rowBuf_.append("</is></c>");
  }

  void numberCell(int col, int sheetRow, double value, int style) {
    cellStart(col, sheetRow);
    if (style) {
      rowBuf_.append(R"( s=")");
      appendInt(rowBuf_, style);
      rowBuf_.append('"');
    }
    rowBuf_.append("><v>");
    appendNumber(rowBuf_, value);
    rowBuf_.append("</v></c>");
  }

  // True when a picture went into the cell.
  bool writeCell(int c, int r, int sheetRow, int col) {
    const bool placed = options_.pictures && insertPicture(c, r, sheetRow, col);
    const QString& raw = grid_.cell(c, r);
    if (raw.isEmpty()) return placed;
    const int tag = grid_.colTag(c);
    if (const CellMarkup* m = grid_.markup(c, r)) {
      const QString target = m->firstLink();
      if (isWebLink(target) && writeLink(target, m->visible, sheetRow, col)) return placed;
    }
    const QString text = grid_.visibleText(c, r);
    if (tag == TagNumber) {
      double value = 0;
      if (XlsxExport::parseNumber(text, &value)) {
        numberCell(col, sheetRow, value, 0);
        return placed;
      }
    } else if (tag == TagDate) {
      double serial = 0;
      if (parseDate(text, &serial)) {
        numberCell(col, sheetRow, serial, kStyleDate);
        return placed;
      }
    }
    if (!text.isEmpty()) stringCell(col, sheetRow, text, 0);
    return placed;
  }

  // Past Excel's hyperlink count per sheet, or for an address too long for it, the cell keeps the
  // visible text alone.
  bool writeLink(const QString& target, const QString& visible, int sheetRow, int col) {
    if (links_.size() >= kMaxUrls || target.size() > kMaxUrlLength) return false;
    Link link;
    appendRef(link.ref, col, sheetRow);
    link.target = xmlText(target);
    links_.append(link);
    stringCell(col, sheetRow, visible.isEmpty() ? target : visible, kStyleLink);
    return true;
  }

  bool insertPicture(int c, int r, int sheetRow, int col) {
    const QString name = grid_.cellPicture(c, r);
    if (name.isEmpty() || !grid_.pictures().contains(name)) return false;
    int media = mediaIndex_.value(name, -1);
    QSize size = mediaSize_.value(name);
    if (media < 0) {
      const QImage image = grid_.pictures().image(name);
      const QByteArray png = grid_.pictures().png(name);
      if (image.isNull() || png.isEmpty()) return false;
      media = int(media_.size());
      media_.append(png);
      size = image.size();
      mediaIndex_.insert(name, media);
      mediaSize_.insert(name, size);
    }
    if (size.height() <= 0) return false;
    const double scale = double(rowPx(r)) / size.height();
    anchors_.append({col, sheetRow - 1, media, qint64(size.width() * scale * kEmuPerPx),
                     qint64(size.height() * scale * kEmuPerPx)});
    return true;
  }

  bool writeParts() {
    const bool drawing = !anchors_.isEmpty();
    QByteArray types = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Default Extension="png" ContentType="image/png"/>)"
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
    quoted.replace("&apos;", "'").replace('\'', "''");
    QByteArray workbook = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
        R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
        R"(<bookViews><workbookView/></bookViews><sheets><sheet name=")" + name + R"(" sheetId="1" r:id="rId1"/></sheets>)";
    if (!cols_.isEmpty()) {
      QByteArray range;
      range.append("$A$1:$");
      appendColumnName(range, int(cols_.size()) - 1);
      range.append('$').append(QByteArray::number(lastRow_ + 1));
      workbook += R"(<definedNames><definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">')" +
                  quoted + "'!" + range + "</definedName></definedNames>";
    }
    workbook += "</workbook>";
    const QByteArray workbookRels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
        "</Relationships>";
    const QByteArray styles = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="dd-mm-yyyy"/></numFmts>)"
        R"(<fonts count="3"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font>)"
        R"(<font><b/><sz val="11"/><name val="Calibri"/><family val="2"/></font>)"
        R"(<font><u/><sz val="11"/><color rgb="FF0000FF"/><name val="Calibri"/><family val="2"/></font></fonts>)"
        R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
        R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
        R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
        R"(<cellXfs count="4"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
        R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>)"
        R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
        R"(<xf numFmtId="0" fontId="2" fillId="0" borderId="0" xfId="0" applyFont="1"/></cellXfs>)"
        R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
        "</styleSheet>";

    bool ok = zip_.add(u"[Content_Types].xml"_s, types) && zip_.add(u"_rels/.rels"_s, rootRels) &&
              zip_.add(u"docProps/app.xml"_s, app) && zip_.add(u"docProps/core.xml"_s, core) &&
              zip_.add(u"xl/workbook.xml"_s, workbook) && zip_.add(u"xl/_rels/workbook.xml.rels"_s, workbookRels) &&
              zip_.add(u"xl/styles.xml"_s, styles);
    if (!ok) return false;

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
    if (!zip_.begin(u"xl/drawings/drawing1.xml"_s)) return false;
    buf_ = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
           R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" )"
           R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">)";
    for (int i = 0; i < anchors_.size(); ++i) {
      const Anchor& a = anchors_[i];
      const QByteArray id = QByteArray::number(i + 2);
      buf_.append(R"(<xdr:oneCellAnchor><xdr:from><xdr:col>)").append(QByteArray::number(a.col))
          .append("</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>").append(QByteArray::number(a.row))
          .append(R"(</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=")").append(QByteArray::number(a.cx))
          .append(R"(" cy=")").append(QByteArray::number(a.cy)).append(R"("/>)")
          .append(R"(<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=")").append(id).append(R"(" name="Picture )").append(id)
          .append(R"("/><xdr:cNvPicPr><a:picLocks noChangeAspect="1"/></xdr:cNvPicPr></xdr:nvPicPr>)")
          .append(R"(<xdr:blipFill><a:blip xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" r:embed="rId)")
          .append(QByteArray::number(a.media + 1))
          .append(R"("/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx=")")
          .append(QByteArray::number(a.cx)).append(R"(" cy=")").append(QByteArray::number(a.cy))
          .append(R"("/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor>)");
      if (!flush(false)) return false;
    }
    buf_.append("</xdr:wsDr>");
    if (!flush(true) || !zip_.end()) return false;

    QByteArray rels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    for (int i = 0; i < media_.size(); ++i)
      rels += R"(<Relationship Id="rId)" + QByteArray::number(i + 1) +
              R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="../media/image)" +
              QByteArray::number(i + 1) + R"(.png"/>)";
    rels += "</Relationships>";
    if (!zip_.add(u"xl/drawings/_rels/drawing1.xml.rels"_s, rels)) return false;
    for (int i = 0; i < media_.size(); ++i)
      if (!zip_.add(u"xl/media/image%1.png"_s.arg(i + 1), media_[i], false)) return false;
    return true;
  }

  const ResultsTable& grid_;
  ZipWriter& zip_;
  XlsxOptions options_;
  QString sheetName_;
  QList<int> cols_;
  int lastRow_ = 0;  // data rows written
  QByteArray buf_;
  QByteArray rowBuf_;
  QList<Link> links_;
  QList<Anchor> anchors_;
  QList<QByteArray> media_;
  QHash<QString, int> mediaIndex_;
  QHash<QString, QSize> mediaSize_;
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

bool XlsxExport::write(const ResultsTable& grid, QIODevice* device, const XlsxOptions& options) {
  if (!device || !device->isWritable()) return false;
  ZipWriter zip(device);
  return SheetWriter(grid, zip, options).write() && zip.finish();
}

bool XlsxExport::save(const ResultsTable& grid, const QString& fileName, UserPort& port) {
  if (isGridEmpty(grid)) {
    port.warning(u"The data table is empty"_s);
    return false;
  }
  QSaveFile file(fileName);
  bool ok = file.open(QIODevice::WriteOnly) && write(grid, &file);
  ok = ok && file.commit();
  if (!ok) {
    file.cancelWriting();
    port.error(u"Could not write the file "_s + fileName + u"\n"_s + file.errorString());
    return false;
  }
  // A sheet holds a fixed number of rows; a larger table is written up to it, and said so.
  int shown = 0;
  for (int r = 1; r < grid.rowCount(); ++r) shown += !grid.isRowHidden(r);
  if (shown > kMaxRows - 1)
    port.warning(u"An Excel sheet holds %1 rows: the first %2 of the table's %3 rows were written to "_s
                     .arg(kMaxRows).arg(kMaxRows - 1).arg(shown) +
                 fileName);
  return ok;
}

}  // namespace tessaly
