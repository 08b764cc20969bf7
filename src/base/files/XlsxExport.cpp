#include "XlsxExport.h"

#include "core/UserPort.h"
#include "table/CellMarkup.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <memory>

namespace tessaly {

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxString = 32767;     // Excel's cell text limit
constexpr int kMaxUrlLength = 2079;   // Excel's hyperlink limit
constexpr int kMaxSheetName = 31;
constexpr int kDefaultRowPx = 20;     // a row without its own height, as Excel draws it
constexpr qint64 kCopyChunk = 1 << 20;

struct WorkbookCloser {
  void operator()(lxw_workbook* wb) const {
    if (wb) workbook_close(wb);
  }
};

// Excel reads "_xHHHH_" inside a string as an escaped character, so a text that holds one
// literally gets its underscore escaped to come back as written.
QByteArray cut(const QString& text) {
  QString t = text.size() > kMaxString ? text.left(kMaxString) : text;
  if (t.contains(u"_x"_s)) {
    static const QRegularExpression escaped(u"_(x[0-9A-Fa-f]{4}_)"_s);
    t.replace(escaped, u"_x005F_\\1"_s);
  }
  return t.toUtf8();
}

// The program writes its dates as "dd-MM-yyyy"; anything else in a date column stays text.
bool parseDate(const QString& text, lxw_datetime* out) {
  const QDate d = QDate::fromString(text.trimmed(), u"dd-MM-yyyy"_s);
  if (!d.isValid()) return false;
  *out = lxw_datetime{d.year(), d.month(), d.day(), 0, 0, 0.0};
  return true;
}

class SheetWriter {
public:
  SheetWriter(const ResultsTable& grid, lxw_workbook* wb, const XlsxOptions& options)
      : grid_(grid), wb_(wb), options_(options) {
    header_ = workbook_add_format(wb_);
    format_set_bold(header_);
    date_ = workbook_add_format(wb_);
    format_set_num_format(date_, "dd-mm-yyyy");
    link_ = workbook_add_format(wb_);
    format_set_underline(link_, LXW_UNDERLINE_SINGLE);
    format_set_font_color(link_, LXW_COLOR_BLUE);
  }

  bool write() {
    const TableInfo* info = tableInfoByName(grid_.name());
    const QByteArray name = XlsxExport::sheetName(info ? info->caption : grid_.name()).toUtf8();
    ws_ = workbook_add_worksheet(wb_, name.constData());
    if (!ws_) return false;

    QList<int> cols;
    for (int c = 1; c < grid_.colCount(); ++c)
      if (grid_.colWidth(c) > 0) cols << c;
    if (cols.isEmpty()) return true;

    for (int i = 0; i < cols.size(); ++i) {
      worksheet_set_column(ws_, lxw_col_t(i), lxw_col_t(i), grid_.colWidth(cols[i]) / 7.0, nullptr);
      worksheet_write_string(ws_, 0, lxw_col_t(i), cut(grid_.visibleText(cols[i], 0)).constData(), header_);
    }

    lxw_row_t out = 0;
    for (int r = 1; r < grid_.rowCount(); ++r) {
      if (grid_.isRowHidden(r)) continue;
      ++out;
      bool picture = false;
      for (int i = 0; i < cols.size(); ++i) picture |= writeCell(cols[i], r, out, lxw_col_t(i));
      if (picture || grid_.rowHeight(r) > 0) worksheet_set_row(ws_, out, rowPx(r) * 0.75, nullptr);
    }
    worksheet_freeze_panes(ws_, 1, 0);
    worksheet_autofilter(ws_, 0, 0, out, lxw_col_t(cols.size() - 1));
    return true;
  }

private:
  int rowPx(int r) const { return grid_.rowHeight(r) > 0 ? grid_.rowHeight(r) : kDefaultRowPx; }

  // True when a picture went into the cell.
  bool writeCell(int c, int r, lxw_row_t row, lxw_col_t col) {
    const bool placed = options_.pictures && insertPicture(c, r, row, col);
    const QString& raw = grid_.cell(c, r);
    if (raw.isEmpty()) return placed;
    const int tag = grid_.colTag(c);
    if (const CellMarkup* m = grid_.markup(c, r)) {
      const QString target = m->firstLink();
      if (isWebLink(target) && writeLink(target, m->visible, row, col)) return placed;
    }
    const QString text = grid_.visibleText(c, r);
    if (tag == TagNumber) {
      double value = 0;
      if (XlsxExport::parseNumber(text, &value)) {
        worksheet_write_number(ws_, row, col, value, nullptr);
        return placed;
      }
    } else if (tag == TagDate) {
      lxw_datetime when;
      if (parseDate(text, &when)) {
        worksheet_write_datetime(ws_, row, col, &when, date_);
        return placed;
      }
    }
    if (!text.isEmpty()) worksheet_write_string(ws_, row, col, cut(text).constData(), nullptr);
    return placed;
  }

  // Past Excel's hyperlink count per sheet, or for an address too long for it, the cell keeps the
  // visible text alone.
  bool writeLink(const QString& target, const QString& visible, lxw_row_t row, lxw_col_t col) {
    const QByteArray url = target.toUtf8();
    if (links_ >= LXW_MAX_NUMBER_URLS || url.size() > kMaxUrlLength) return false;
    const QByteArray shown = cut(visible.isEmpty() ? target : visible);
    if (worksheet_write_url_opt(ws_, row, col, url.constData(), link_, shown.constData(), nullptr) != LXW_NO_ERROR)
      return false;
    ++links_;
    return true;
  }

  bool insertPicture(int c, int r, lxw_row_t row, lxw_col_t col) {
    const QString name = grid_.cellPicture(c, r);
    if (name.isEmpty() || !grid_.pictures().contains(name)) return false;
    const QImage image = grid_.pictures().image(name);
    const QByteArray png = grid_.pictures().png(name);
    if (image.isNull() || png.isEmpty()) return false;
    const double scale = double(rowPx(r)) / image.height();
    lxw_image_options opt{};
    opt.x_scale = scale;
    opt.y_scale = scale;
    opt.object_position = LXW_OBJECT_MOVE_AND_SIZE;
    return worksheet_insert_image_buffer_opt(ws_, row, col, reinterpret_cast<const unsigned char*>(png.constData()),
                                             size_t(png.size()), &opt) == LXW_NO_ERROR;
  }

  const ResultsTable& grid_;
  lxw_workbook* wb_;
  XlsxOptions options_;
  lxw_worksheet* ws_ = nullptr;
  lxw_format* header_ = nullptr;
  lxw_format* date_ = nullptr;
  lxw_format* link_ = nullptr;
  int links_ = 0;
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
  bool ok = false;
  const double v = QString(t).remove(u',').toDouble(&ok);
  if (ok && value) *value = v;
  return ok;
}

bool XlsxExport::write(const ResultsTable& grid, QIODevice* device, const XlsxOptions& options) {
  if (!device || !device->isWritable()) return false;
  // This libxlsxwriter writes to a named file only, so the workbook is made beside the system's
  // temporary files and copied to the device.
  QTemporaryFile temp(QDir::tempPath() + u"/tessaly-XXXXXX.xlsx"_s);
  if (!temp.open()) return false;
  const QByteArray path = QFile::encodeName(temp.fileName());
  temp.close();

  // Rows go straight to disk as they are written (strings inline), which keeps a 100,000-row
  // table fast and small in memory; rows are written in order, as this mode needs.
  const QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
  lxw_workbook_options wbOptions{};
  wbOptions.constant_memory = LXW_TRUE;
  wbOptions.tmpdir = const_cast<char*>(tmpdir.constData());
  std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new_opt(path.constData(), &wbOptions));
  if (!wb) return false;
  if (!SheetWriter(grid, wb.get(), options).write()) return false;
  if (workbook_close(wb.release()) != LXW_NO_ERROR) return false;

  QFile made(temp.fileName());
  if (!made.open(QIODevice::ReadOnly)) return false;
  while (!made.atEnd()) {
    const QByteArray chunk = made.read(kCopyChunk);
    if (chunk.isEmpty() || device->write(chunk) != chunk.size()) return false;
  }
  return true;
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
  }
  return ok;
}

}  // namespace tessaly
