#include "files/JsonLinesExport.h"
#include "files/Utf8Append.h"
#include "files/SaveFile.h"

#include "core/Texts.h"
#include "core/UserPort.h"
#include "reports/HtmlReport.h"
#include "table/CellMarkup.h"
#include "table/ColumnKinds.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include <QIODevice>

namespace tessaly {

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kFlushSize = 1 << 20;

bool isPlaceholder(const QString& text) {
  return text == notGivenText || text == notFoundText || text == notExtractedText || text == pageNotFoundText ||
         text == nothingText || text == extractingText || text.isEmpty();
}

class JsonOut {
public:
  explicit JsonOut(QIODevice* device) : device_(device) {
    ok_ = device_ && device_->isWritable();
    buffer_.reserve(kFlushSize + 65536);
  }
  void raw(const char* text, qsizetype n) { buffer_.append(text, n); }
  void raw(char c) { buffer_.append(c); }
  void raw(QLatin1String text) { buffer_.append(text.data(), text.size()); }
  void endLine() {
    buffer_.append('\n');
    if (buffer_.size() >= kFlushSize) flush();
  }
  bool flush() {
    if (ok_ && !buffer_.isEmpty()) ok_ = device_->write(buffer_) == buffer_.size();
    buffer_.clear();
    return ok_;
  }

  // A JSON string: quotes, backslashes and control characters escaped, the rest as UTF-8; a lone
  // surrogate (never valid in JSON text) becomes U+FFFD.
  void string(QStringView text) {
    static const char hex[] = "0123456789abcdef";
    buffer_.append('"');
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
      const char16_t c = *p++;
      if (c < 0x80) {
        switch (c) {
          case u'"': buffer_.append("\\\"", 2); break;
          case u'\\': buffer_.append("\\\\", 2); break;
          case u'\n': buffer_.append("\\n", 2); break;
          case u'\r': buffer_.append("\\r", 2); break;
          case u'\t': buffer_.append("\\t", 2); break;
          default:
            if (c < 0x20) {
              const char esc[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
              buffer_.append(esc, 6);
            } else {
              buffer_.append(char(c));
            }
        }
      } else {
        appendUtf8BeyondAscii(buffer_, c, p, end);
      }
    }
    buffer_.append('"');
  }

private:
  QIODevice* device_;
  QByteArray buffer_;
  bool ok_ = false;
};

// A count or measure as the tools write it ("185,659", "-3", "0.75", "12%" is not one): the
// JSON number with the thousands commas dropped, digits kept as written (no rounding through a
// double); empty when the text is no plain number.
QByteArray jsonNumber(QStringView t) {
  QByteArray out;
  qsizetype i = 0;
  if (i < t.size() && t[i] == u'-') out.append('-'), ++i;
  else if (i < t.size() && t[i] == u'+') ++i;
  const auto digit = [&t](qsizetype k) { return k < t.size() && t[k].unicode() >= u'0' && t[k].unicode() <= u'9'; };
  const qsizetype intStart = i;
  qsizetype digits = 0;
  while (i < t.size() && (digit(i) || (t[i] == u',' && digits > 0 && digit(i + 1)))) {
    if (t[i] != u',') out.append(char(t[i].unicode())), ++digits;
    ++i;
  }
  if (digits == 0) return {};
  // JSON allows no leading zeros: "007" stays a text.
  if (digits > 1 && t[intStart] == u'0') return {};
  if (i < t.size() && t[i] == u'.') {
    out.append('.');
    ++i;
    qsizetype frac = 0;
    while (digit(i)) out.append(char(t[i].unicode())), ++i, ++frac;
    if (frac == 0) return {};
  }
  return i == t.size() ? out : QByteArray();
}

struct Column {
  int col;
  QString title;
  ColumnKind kind;
};

void writeNull(JsonOut& out) { out.raw(QLatin1String("null")); }

void writeValue(JsonOut& out, const ResultsTable& grid, const Column& c, int row) {
  const QString cell = grid.cell(c.col, row);
  const auto markup = grid.markup(c.col, row);
  const QString visible = (markup ? markup->visible : cell).trimmed();
  switch (c.kind) {
    case ColumnKind::Picture: {
      const QString address = HtmlReport::pictureAddress(grid.cell(0, row));
      if (address.isEmpty()) writeNull(out);
      else out.string(address);
      return;
    }
    case ColumnKind::History: {
      // An array of [date, count] pairs, oldest first.
      const QList<HistoryPoint> points = readCellHistory(cell);
      if (points.isEmpty()) {
        writeNull(out);
        return;
      }
      out.raw('[');
      for (qsizetype i = 0; i < points.size(); ++i) {
        if (i > 0) out.raw(',');
        out.raw('[');
        out.string(points[i].date);
        out.raw(',');
        const QByteArray n = QByteArray::number(points[i].count);
        out.raw(n.constData(), n.size());
        out.raw(']');
      }
      out.raw(']');
      return;
    }
    case ColumnKind::Number: {
      if (isPlaceholder(visible)) return writeNull(out);
      const QByteArray n = jsonNumber(visible);
      if (n.isEmpty()) out.string(visible);  // "12K", "12%": kept as the grid shows them
      else out.raw(n.constData(), n.size());
      return;
    }
    case ColumnKind::Currency: {
      if (isPlaceholder(visible)) return writeNull(out);
      const std::optional<CellSum> sum = readCellSum(visible);
      if (!sum) return out.string(visible);
      const QByteArray n = QByteArray::number(sum->value, 'g', 15);
      out.raw(n.constData(), n.size());
      return;
    }
    case ColumnKind::Date: {
      if (isPlaceholder(visible)) return writeNull(out);
      const std::optional<CellDate> date = readCellDate(visible);
      out.string(date ? isoDateText(*date) : visible);
      return;
    }
    case ColumnKind::Link: {
      if (isPlaceholder(visible)) return writeNull(out);
      // The markup the table reads serves; only a column that does not render markup has its
      // cell read here.
      const QString target = markup ? markup->firstLink() : readCellLink(cell).target;
      out.string(target.isEmpty() ? visible : target);
      return;
    }
    case ColumnKind::Colour: {
      if (isPlaceholder(visible)) return writeNull(out);
      const qsizetype hash = markup ? visible.lastIndexOf(u'#') : -1;
      const QString code = hash >= 0 ? visible.mid(hash).toLower() : readCellColour(cell);
      out.string(code.isEmpty() ? visible : code);
      return;
    }
    case ColumnKind::Id:
      // The id itself, as text: 18 digits do not survive a double.
      out.string(markup ? visible : readCellLink(cell).text.trimmed());
      return;
    case ColumnKind::Text:
      // Exactly what the table holds: edge blanks are part of a user's text.
      out.string(markup ? markup->visible : cell);
      return;
  }
}

}  // namespace

bool JsonLinesExport::write(const ResultsTable& grid, QIODevice* device, const JsonLinesOptions& options) {
  JsonOut out(device);
  QList<Column> columns;
  for (int c = 1; c < grid.colCount(); ++c)
    if (grid.colWidth(c) > 0) columns << Column{c, grid.cell(c, 0).trimmed(), columnKind(grid, c)};
  for (int r = 1; r < grid.rowCount(); ++r) {
    if (options.onlyShown && grid.isRowHidden(r)) continue;
    // A blank row 1 is the empty table's placeholder row, not data.
    if (r == 1 && isGridEmpty(grid)) break;
    out.raw('{');
    for (qsizetype i = 0; i < columns.size(); ++i) {
      if (i > 0) out.raw(',');
      out.string(columns[i].title);
      out.raw(':');
      writeValue(out, grid, columns[i], r);
    }
    out.raw('}');
    out.endLine();
  }
  return out.flush();
}

bool JsonLinesExport::save(const ResultsTable& grid, const QString& fileName, UserPort& port,
                           const JsonLinesOptions& options) {
  if (isGridEmpty(grid)) {
    port.warning(u"The table is empty"_s);
    return false;
  }
  return saveThroughTemporary(fileName, port, [&](QIODevice* file) { return write(grid, file, options); });
}

}  // namespace tessaly
