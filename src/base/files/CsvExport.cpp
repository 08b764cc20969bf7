#include "CsvExport.h"
#include "files/Utf8Append.h"

#include "core/AppSettings.h"
#include "core/Texts.h"
#include "table/CellMarkup.h"
#include "table/ColumnKinds.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QIODevice>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tessaly {
namespace {

constexpr qsizetype kFlushSize = 1 << 20;

bool isBlank(char16_t c) { return QChar::isSpace(c); }

bool hasEdgeBlank(QStringView text) {
  return !text.isEmpty() && (isBlank(text.front().unicode()) || isBlank(text.back().unicode()));
}

// All fields of a file go into one UTF-8 buffer, each in a single walk over its characters:
// guard, quote and encode at once. The buffer goes to the device in pieces of about 1 MB.
// Room for a whole field is made before it is written, so the walk writes through a plain pointer.
class CsvWriter {
public:
  CsvWriter(QIODevice* device, const CsvOptions& options) : device_(device), options_(options) {
    ok_ = device_ && device_->isWritable();
    buffer_.resize(size_t(kFlushSize + 65536));
    if (options_.byteOrderMark) put("\xEF\xBB\xBF", 3);
  }

  // A header line as it stands (titles are the program's own).
  void raw(QStringView text) {
    char* out = room(text.size() * 3);
    used_ = size_t(putUtf8(out, text, false, nullptr) - buffer_.data());
  }
  void comma() { *room(1) = ','; ++used_; }
  void endLine() {
    put("\r\n", 2);
    if (used_ >= size_t(kFlushSize)) flush();
  }
  bool flush() {
    if (ok_ && used_ > 0) ok_ = device_->write(buffer_.data(), qint64(used_)) == qint64(used_);
    used_ = 0;
    return ok_;
  }

  // One data field. `count` marks a number column, whose grouped counts lose their commas when
  // the options ask for plain numbers. Every character of the cell is kept: a field whose text
  // has a comma, a double quote, a line break or a blank at either edge is enclosed in double
  // quotes (readers trim unquoted edge blanks), with its inner double quotes doubled.
  void field(QStringView text, bool count = false) {
    if (text.contains(QChar(0))) {
      // Without its NULs, as it is written: the guard and the quoting look at what readers get.
      QString kept = text.toString();
      kept.remove(QChar(0));
      field(kept, count);
      return;
    }
    // Room for the apostrophe, both quotes and every unit as three bytes (a doubled quote is two).
    char* const start = room(text.size() * 3 + 3);
    if (count && options_.plainNumbers && CsvExport::isGroupedCount(text)) {
      char* out = start;
      for (const QChar c : text)
        if (c != u',') *out++ = char(c.unicode());
      used_ = size_t(out - buffer_.data());
      return;
    }
    char* out = start;
    if (options_.formulaGuard && CsvExport::needsFormulaGuard(text)) *out++ = '\'';
    bool special = hasEdgeBlank(text);
    out = putUtf8(out, text, true, &special);
    if (special) {
      std::memmove(start + 1, start, size_t(out - start));
      *start = '"';
      *++out = '"';
      ++out;
    }
    used_ = size_t(out - buffer_.data());
  }
  // A field always enclosed in double quotes (the trends series).
  void quotedField(QStringView text) {
    char* out = room(text.size() * 3 + 2);
    *out++ = '"';
    out = putUtf8(out, text, true, nullptr);
    *out++ = '"';
    used_ = size_t(out - buffer_.data());
  }

private:
  // Where the next `n` bytes go: the buffer grows for a field larger than its free room.
  char* room(qsizetype n) {
    if (used_ + size_t(n) > buffer_.size()) buffer_.resize(used_ + size_t(n));
    return buffer_.data() + used_;
  }
  void put(const char* bytes, size_t n) {
    std::memcpy(room(qsizetype(n)), bytes, n);
    used_ += n;
  }
  // Writes `text` as UTF-8 at `out`; with `escape`, doubles double quotes and sets `special` when
  // the field must be enclosed (a comma, a double quote or a line break inside). A NUL is left
  // out (field() has taken them out already): it is no text anyone typed, and readers stop at it
  // or refuse the whole file.
  static char* putUtf8(char* out, QStringView text, bool escape, bool* special) {
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
      const char16_t c = *p++;
      if (c == 0) continue;
      if (c < 0x80) {
        if (escape && (c == u',' || c == u'"' || c == u'\n' || c == u'\r')) {
          if (special) *special = true;
          if (c == u'"') *out++ = '"';
        }
        *out++ = char(c);
      } else {
        out = putUtf8BeyondAscii(out, c, p, end);
      }
    }
    return out;
  }

  QIODevice* device_;
  CsvOptions options_;
  std::vector<char> buffer_;  // its size is its room; used_ bytes of it are written
  size_t used_ = 0;
  bool ok_ = false;
};

// The value of `key` in a hidden-data block, up to the next "|"; empty when the key is absent.
QStringView hiddenValue(const QString& hidden, QLatin1String key) {
  const qsizetype p = hidden.indexOf(key);
  if (p < 0) return {};
  const qsizetype from = p + key.size();
  const qsizetype bar = hidden.indexOf(QLatin1Char('|'), from);
  return QStringView(hidden).mid(from, bar < 0 ? hidden.size() - from : bar - from);
}

// Where the data rows end: an empty table's blank row 1 only holds its place on screen and is
// no row of data, so an empty table is written as its header alone.
int dataEnd(const ResultsTable& grid) { return isGridEmpty(grid) ? 1 : grid.rowCount(); }

bool isCountColumn(const ResultsTable& grid, int col) { return col > 0 && grid.colTag(col) == TagNumber; }

// What a pins/boards/people cell exports: what the grid shows of it. A cell the program wrote as
// its own markup (a link, an id leading to its page, a colour swatch) gives its visible text,
// entities decoded once, here, where the program escaped them; a colour swatch gives its code
// (the text from the last "#" on). Any other cell is web text shown as it stands, and is written
// so: never decoded, never cut at a ">".
QString plainCellText(const ResultsTable& grid, int col, int row, ColumnKind kind) {
  bool isMarkup = false;
  const QString text = grid.visibleText(col, row, &isMarkup);
  switch (kind) {
    case ColumnKind::Colour: {
      const QString shown = isMarkup ? text : cellShownText(text);
      const qsizetype hash = shown.lastIndexOf(u'#');
      return hash >= 0 ? shown.mid(hash) : shown;
    }
    case ColumnKind::Link:
    case ColumnKind::Id:
      // Drawn as a link whether or not the column renders markup.
      return isMarkup ? text : readCellLink(text).text;
    default:
      return text;
  }
}

// Fields of the titled layouts: each cell as it stands, by title.
struct TitledColumns {
  QList<int> cols;
  QList<bool> counts;
  TitledColumns(const ResultsTable& grid, const QStringList& titles) {
    for (const QString& t : titles) {
      const int c = ColExists(grid, t);
      cols << c;
      counts << isCountColumn(grid, c);
    }
  }
  void write(CsvWriter& out, const ResultsTable& grid, int row, bool leadingComma) const {
    thread_local QString scratch;
    for (qsizetype i = 0; i < cols.size(); ++i) {
      if (i > 0 || leadingComma) out.comma();
      out.field(cols[i] > 0 ? grid.cellView(cols[i], row, scratch) : QStringView(), counts[i]);
    }
  }
};

// The series text of a "Chart" cell: after its first ">" up to "</Z>".
QStringView chartSeries(const QString& chart) {
  const qsizetype gt = chart.indexOf(QLatin1Char('>'));
  if (gt < 0) return {};
  const qsizetype end = chart.indexOf(QLatin1String("</Z>"), gt + 1);
  return QStringView(chart).mid(gt + 1, end < 0 ? chart.size() - gt - 1 : end - gt - 1);
}

}  // namespace

CsvOptions CsvExport::optionsFrom(const AppSettings* settings) {
  CsvOptions o;
  if (settings) {
    o.formulaGuard = settings->CsvFormulaGuard();
    o.plainNumbers = settings->CsvPlainNumbers();
  }
  return o;
}

QString CsvExport::field(const QString& text) {
  QString kept = text;
  kept.remove(QChar(0));  // as the table export: readers stop at a NUL
  bool special = hasEdgeBlank(kept);
  for (const QChar c : std::as_const(kept))
    if (c == u',' || c == u'"' || c == u'\n' || c == u'\r') special = true;
  if (!special) return kept;
  kept.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + kept + QLatin1Char('"');
}

bool CsvExport::isGroupedCount(QStringView t) {
  const auto digit = [&t](qsizetype k) { return k < t.size() && t[k].unicode() >= u'0' && t[k].unicode() <= u'9'; };
  qsizetype i = 0;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
  qsizetype lead = 0;
  while (digit(i)) ++i, ++lead;
  if (lead < 1 || lead > 3) return false;
  qsizetype groups = 0;
  while (i < t.size()) {
    if (t[i] != u',' || !digit(i + 1) || !digit(i + 2) || !digit(i + 3)) return false;
    i += 4;
    ++groups;
  }
  return groups > 0;
}

namespace {

// A signed number as the tools write them: digits with optional thousands grouping, an optional
// fraction and an optional percent sign ("-1,234", "+5", "-0.5", "-12%"), at least one digit.
bool isSignedNumber(QStringView t) {
  qsizetype i = 0;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
  const auto digit = [&t](qsizetype k) { return k < t.size() && t[k].unicode() >= u'0' && t[k].unicode() <= u'9'; };
  qsizetype run = 0;
  bool any = false;
  while (digit(i)) ++i, ++run;
  any = run > 0;
  if (run > 0 && run <= 3 && i < t.size() && t[i] == u',') {
    while (i < t.size() && t[i] == u',') {
      if (!(digit(i + 1) && digit(i + 2) && digit(i + 3)) || digit(i + 4)) return false;
      i += 4;
    }
  }
  if (i < t.size() && t[i] == u'.') {
    ++i;
    qsizetype frac = 0;
    while (digit(i)) ++i, ++frac;
    if (frac == 0) return false;
    any = true;
  }
  if (i < t.size() && t[i] == u'%') ++i;
  return any && i == t.size();
}

}  // namespace

bool CsvExport::needsFormulaGuard(QStringView text) {
  if (text.contains(QChar(0))) {
    // The NULs are not written, so the text after them is what a spreadsheet would run.
    QString kept = text.toString();
    kept.remove(QChar(0));
    return needsFormulaGuard(kept);
  }
  if (text.isEmpty()) return false;
  const char16_t first = text.at(0).unicode();
  if (first != u'=' && first != u'+' && first != u'-' && first != u'@' && first != u'\t' && first != u'\r')
    return false;
  // "-", "+" and "@" alone are placeholders and signs, never formulas; spreadsheets show them as
  // typed, and an apostrophe in front would be shown with them.
  if (text.size() == 1 && first != u'=') return false;
  return !isSignedNumber(text);
}

QString CsvExport::guardFormula(const QString& text) {
  return needsFormulaGuard(text) ? QLatin1Char('\'') + text : text;
}

bool CsvExport::SaveGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options) {
  CsvWriter out(device, options);
  const int cols = grid.colCount();
  QString idTitle = grid.name();
  idTitle.remove(QStringLiteral("Grid"));
  idTitle += QStringLiteral(" ID");
  const int idCol = GetColIndex(grid, idTitle);
  const bool mainLink = idCol > 0;

  for (int c = 1; c < cols; ++c) {
    if (c > 1) out.comma();
    out.raw(grid.cell(c, 0));
  }
  if (mainLink) out.raw(u",main link");
  out.endLine();

  const int imageCol = GetColIndex(grid, QStringLiteral("Image"));
  QList<bool> counts(cols);
  QList<ColumnKind> kinds(cols);
  for (int c = 1; c < cols; ++c) {
    counts[c] = isCountColumn(grid, c);
    kinds[c] = columnKind(grid, c);
  }
  QString scratch;  // room for one cell's text, reused by every cell
  for (int r = 1; r < dataEnd(grid); ++r) {
    for (int c = 1; c < cols; ++c) {
      if (c > 1) out.comma();
      if (c == imageCol) {
        const QString& hidden = grid.cell(0, r);
        const QLatin1String key = hidden.contains(QLatin1String("OriginalImage:")) ? QLatin1String("OriginalImage:")
                                                                                   : QLatin1String("Image:");
        out.field(hiddenValue(hidden, key));
      } else if (kinds[c] == ColumnKind::Text && !grid.mayHoldMarkup(c, r)) {
        out.field(grid.cellView(c, r, scratch), counts[c]);
      } else {
        out.field(plainCellText(grid, c, r, kinds[c]), counts[c]);
      }
    }
    if (mainLink) {
      out.comma();
      const QString& cell = grid.cell(idCol, r);
      const qsizetype q1 = cell.indexOf(QLatin1Char('"'));
      const qsizetype q2 = q1 < 0 ? -1 : cell.indexOf(QLatin1Char('"'), q1 + 1);
      out.field(q2 < 0 ? QString() : unescapeMarkup(QStringView(cell).mid(q1 + 1, q2 - q1 - 1)));
    }
    out.endLine();
  }
  return out.flush();
}

bool CsvExport::SaveKeywordGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options) {
  static const QStringList titles = {QStringLiteral("Keyword"), QStringLiteral("Rank"),
                                     QStringLiteral("Word Count"), QStringLiteral("Character Count"),
                                     QStringLiteral("Seed"), QStringLiteral("Monthly Searches"),
                                     QStringLiteral("CPC"), QStringLiteral("Competition")};
  CsvWriter out(device, options);
  out.raw(titles.join(QLatin1Char(',')));
  out.endLine();
  const TitledColumns columns(grid, titles);
  for (int r = 1; r < dataEnd(grid); ++r) {
    columns.write(out, grid, r, false);
    out.endLine();
  }
  return out.flush();
}

bool CsvExport::SaveTrendGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options) {
  static const QStringList titles = {
      QStringLiteral("Keyword"),         QStringLiteral("Seed"),           QStringLiteral("Word Count"),
      QStringLiteral("Character Count"), QStringLiteral("Country"),        QStringLiteral("1 Month Average"),
      QStringLiteral("3 Month Average"), QStringLiteral("6 Month Average"), QStringLiteral("Total Average"),
      QStringLiteral("Trend Slope"),     QStringLiteral("Trending Spike"), QStringLiteral("Monthly Searches"),
      QStringLiteral("CPC"),             QStringLiteral("Competition")};
  CsvWriter out(device, options);
  out.raw(QString(QStringLiteral("Trend Data,") + titles.join(QLatin1Char(','))));
  out.endLine();
  const TitledColumns columns(grid, titles);
  const int chartCol = ColExists(grid, QStringLiteral("Chart"));
  for (int r = 1; r < dataEnd(grid); ++r) {
    out.quotedField(chartCol > 0 ? chartSeries(grid.cell(chartCol, r)) : QStringView());
    columns.write(out, grid, r, true);
    out.endLine();
  }
  return out.flush();
}

bool CsvExport::SaveKEGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options) {
  static const QStringList titles = {
      QStringLiteral("Keyword"),         QStringLiteral("Word Count"),      QStringLiteral("Character Count"),
      QStringLiteral("Country"),         QStringLiteral("Volume"),          QStringLiteral("CPC"),
      QStringLiteral("Competition"),     QStringLiteral("Date"),            QStringLiteral("1 Month Average"),
      QStringLiteral("3 Month Average"), QStringLiteral("6 Month Average"), QStringLiteral("Total Average"),
      QStringLiteral("Trend Slope"),     QStringLiteral("Trending Spike")};
  CsvWriter out(device, options);
  // The trailing comma is what spreadsheets made from earlier exports of this table expect; every
  // row ends with that empty field too, so each record has as many fields as the header.
  out.raw(QString(QStringLiteral("Trend Data,") + titles.join(QLatin1Char(',')) + QLatin1Char(',')));
  out.endLine();
  const TitledColumns columns(grid, titles);
  const int chartCol = ColExists(grid, QStringLiteral("Chart"));
  for (int r = 1; r < dataEnd(grid); ++r) {
    out.quotedField(chartCol > 0 ? chartSeries(grid.cell(chartCol, r)) : QStringView());
    columns.write(out, grid, r, true);
    out.comma();
    out.endLine();
  }
  return out.flush();
}

bool CsvExport::SaveAnnotationGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options) {
  static const QStringList titles = {QStringLiteral("Annotation"),    QStringLiteral("Word Count"),
                                     QStringLiteral("Character Count"), QStringLiteral("Search Volume"),
                                     QStringLiteral("Follower Count"), QStringLiteral("Last Updated"),
                                     QStringLiteral("Annotation Id")};
  CsvWriter out(device, options);
  out.raw(u"Annotation,Word Count,Character Count,Search Volume,Follower Count,Last Updated,"
          u"Annotation Id,Category Tree,Category Tree Links,Annotation Link");
  out.endLine();
  const TitledColumns columns(grid, titles);
  const int treeCol = ColExists(grid, QStringLiteral("Category Tree"));
  const int linkCol = ColExists(grid, QStringLiteral("Link"));
  for (int r = 1; r < dataEnd(grid); ++r) {
    columns.write(out, grid, r, false);
    const QString tree = treeCol > 0 ? grid.cell(treeCol, r) : QString();
    out.comma();
    if (!tree.contains(QLatin1Char('>'))) {
      out.field(notGivenText);
      out.comma();
      out.field(notGivenText);
    } else {
      // The collector escaped each crumb's name and address inside its link; they are decoded
      // here, once, so the file reads as the grid shows ("Men's Fashion", not "Men&#39;s").
      QStringList texts, links;
      qsizetype pos = 0;
      while ((pos = tree.indexOf(QStringLiteral("href="), pos)) >= 0) {
        pos += 5;
        const qsizetype q1 = tree.indexOf(QLatin1Char('"'), pos);
        const qsizetype q2 = q1 < 0 ? -1 : tree.indexOf(QLatin1Char('"'), q1 + 1);
        if (q2 < 0) break;
        links << unescapeMarkup(QStringView(tree).mid(q1 + 1, q2 - q1 - 1)).trimmed();
        const qsizetype gt = tree.indexOf(QLatin1Char('>'), q2 + 1);
        const qsizetype lt = gt < 0 ? -1 : tree.indexOf(QLatin1Char('<'), gt + 1);
        texts << (gt < 0 ? QString()
                         : unescapeMarkup(QStringView(tree).mid(gt + 1, lt < 0 ? tree.size() - gt - 1 : lt - gt - 1))
                               .trimmed());
        pos = q2 + 1;
      }
      out.field(texts.join(QStringLiteral(" > ")));
      out.comma();
      out.field(links.join(QStringLiteral(" > ")));
    }
    out.comma();
    out.field(linkCol > 0 ? QStringView(grid.cell(linkCol, r)) : QStringView());
    out.endLine();
  }
  return out.flush();
}

bool CsvExport::writeColumn(const ResultsTable& grid, int col, bool csv, QIODevice* device, const CsvOptions& options) {
  CsvOptions o = options;
  if (!csv) o.formulaGuard = false;
  CsvWriter out(device, o);
  for (int r = 1; r < dataEnd(grid); ++r) {
    const QString cell = col > 0 ? grid.cell(col, r) : QString();
    if (csv) out.field(cell);
    else out.raw(cell);
    out.endLine();
  }
  return out.flush();
}

bool CsvExport::saveTable(const ResultsTable& grid, QIODevice* device, const CsvOptions& options) {
  const TableInfo* info = tableInfoByName(grid.name());
  if (!info) return SaveGrid(grid, device, options);
  switch (info->csvLayout) {
    case CsvLayout::Generic: return SaveGrid(grid, device, options);
    case CsvLayout::Keywords: return SaveKeywordGrid(grid, device, options);
    case CsvLayout::Trends: return SaveTrendGrid(grid, device, options);
    case CsvLayout::KeywordsEverywhere: return SaveKEGrid(grid, device, options);
    case CsvLayout::Annotations: return SaveAnnotationGrid(grid, device, options);
  }
  return SaveGrid(grid, device, options);
}

}  // namespace tessaly
