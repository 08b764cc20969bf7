#include "CsvExport.h"

#include "core/Texts.h"
#include "table/CellMarkup.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QIODevice>
#include <QRegularExpression>
#include <algorithm>
#include <QStringList>

namespace tessaly {
namespace {

constexpr qsizetype kFlushSize = 1 << 20;

class CsvWriter {
public:
  explicit CsvWriter(QIODevice* device) : device_(device) {
    ok_ = device_ && device_->isWritable();
    buffer_.append("\xEF\xBB\xBF");
  }
  void line(const QStringList& fields) { line(fields.join(QLatin1Char(','))); }
  void line(const QString& text) {
    buffer_.append(text.toUtf8());
    buffer_.append("\r\n", 2);
    if (buffer_.size() >= kFlushSize) flush();
  }
  bool flush() {
    if (ok_ && !buffer_.isEmpty()) ok_ = device_->write(buffer_) == buffer_.size();
    buffer_.clear();
    return ok_;
  }

private:
  QIODevice* device_;
  QByteArray buffer_;
  bool ok_ = false;
};

// The value of `key` in a hidden-data block, up to the next "|"; empty when the key is absent.
QString hiddenValue(const QString& hidden, const QString& key) {
  const qsizetype p = hidden.indexOf(key);
  if (p < 0) return {};
  const qsizetype from = p + key.size();
  const qsizetype bar = hidden.indexOf(QLatin1Char('|'), from);
  return hidden.mid(from, bar < 0 ? -1 : bar - from);
}

QString cellByTitle(const ResultsTable& grid, int row, const QString& title) {
  const int c = ColExists(grid, title);
  return c > 0 ? grid.cell(c, row) : QString();
}

// What a pins/boards/people cell exports: a link's visible text, a tag chain from its last "#".
QString plainCellText(const QString& cell) {
  QString s = cell.trimmed();
  if (s.contains(QLatin1Char('>'))) {
    if (!s.contains(QLatin1Char('#'))) {
      const qsizetype gt = s.indexOf(QLatin1Char('>'));
      const qsizetype lt = s.indexOf(QLatin1Char('<'), gt + 1);
      s = s.mid(gt + 1, lt < 0 ? -1 : lt - gt - 1);
    } else {
      s = s.mid(s.lastIndexOf(QLatin1Char('#')));
    }
  }
  s = unescapeMarkup(s);  // the tools escape web text they put inside their links
  s.remove(QLatin1Char('"'));
  return s.trimmed();
}

// One data field: guarded when asked, then quoted as needed.
QString dataField(const QString& text, const CsvOptions& options) {
  return CsvExport::field(options.formulaGuard ? CsvExport::guardFormula(text) : text);
}

QStringList titledFields(const ResultsTable& grid, int row, const QStringList& titles, const CsvOptions& options) {
  QStringList out;
  out.reserve(titles.size());
  for (const QString& t : titles) out << dataField(cellByTitle(grid, row, t), options);
  return out;
}

QString quoted(const QString& text) {
  QString inner = text;
  inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + inner + QLatin1Char('"');
}

}  // namespace

QString CsvExport::field(const QString& text) {
  if (text.contains(QLatin1Char('"'))) return quoted(text);
  // A line break inside an unquoted field would split the row in every spreadsheet program.
  if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
    return QLatin1Char('"') + text + QLatin1Char('"');
  return text;
}

QString CsvExport::guardFormula(const QString& text) {
  if (text.isEmpty()) return text;
  const char16_t first = text.at(0).unicode();
  if (first != u'=' && first != u'+' && first != u'-' && first != u'@' && first != u'\t' && first != u'\r')
    return text;
  // Signed numbers as the tools write them, thousands commas and a percent sign included.
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d{1,3}(,\\d{3})+|\\d+)?(\\.\\d+)?%?$"));
  if (text.size() > 1 && text.at(1) != u'%' && number.match(text).hasMatch() &&
      std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }))
    return text;
  return QLatin1Char('\'') + text;
}

bool CsvExport::SaveGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options) {
  CsvWriter out(device);
  const int cols = grid.colCount();
  QString idTitle = grid.name();
  idTitle.remove(QStringLiteral("Grid"));
  idTitle += QStringLiteral(" ID");
  const int idCol = GetColIndex(grid, idTitle);
  const bool mainLink = idCol > 0;

  QStringList header;
  for (int c = 1; c < cols; ++c) header << grid.cell(c, 0);
  QString headerLine = header.join(QLatin1Char(','));
  if (mainLink) headerLine += QStringLiteral(",main link");
  out.line(headerLine);

  const int imageCol = GetColIndex(grid, QStringLiteral("Image"));
  for (int r = 1; r < grid.rowCount(); ++r) {
    QStringList fields;
    fields.reserve(cols);
    for (int c = 1; c < cols; ++c) {
      if (c == imageCol) {
        const QString& hidden = grid.cell(0, r);
        const QString key = hidden.contains(QStringLiteral("OriginalImage:")) ? QStringLiteral("OriginalImage:")
                                                                                : QStringLiteral("Image:");
        fields << dataField(hiddenValue(hidden, key), options);
      } else {
        fields << dataField(plainCellText(grid.cell(c, r)), options);
      }
    }
    if (mainLink) {
      const QString& cell = grid.cell(idCol, r);
      const qsizetype q1 = cell.indexOf(QLatin1Char('"'));
      const qsizetype q2 = q1 < 0 ? -1 : cell.indexOf(QLatin1Char('"'), q1 + 1);
      fields << dataField(q2 < 0 ? QString() : unescapeMarkup(QStringView(cell).mid(q1 + 1, q2 - q1 - 1)), options);
    }
    out.line(fields);
  }
  return out.flush();
}

bool CsvExport::SaveKeywordGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options) {
  static const QStringList titles = {QStringLiteral("Keyword"), QStringLiteral("Rank"),
                                     QStringLiteral("Word Count"), QStringLiteral("Character Count"),
                                     QStringLiteral("Seed"), QStringLiteral("Monthly Searches"),
                                     QStringLiteral("CPC"), QStringLiteral("Competition")};
  CsvWriter out(device);
  out.line(titles);
  for (int r = 1; r < grid.rowCount(); ++r) out.line(titledFields(grid, r, titles, options));
  return out.flush();
}

bool CsvExport::SaveTrendGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options) {
  static const QStringList titles = {
      QStringLiteral("Keyword"),         QStringLiteral("Seed"),           QStringLiteral("Word Count"),
      QStringLiteral("Character Count"), QStringLiteral("Country"),        QStringLiteral("1 Month Average"),
      QStringLiteral("3 Month Average"), QStringLiteral("6 Month Average"), QStringLiteral("Total Average"),
      QStringLiteral("Trend Slope"),     QStringLiteral("Trending Spike"), QStringLiteral("Monthly Searches"),
      QStringLiteral("CPC"),             QStringLiteral("Competition")};
  CsvWriter out(device);
  out.line(QStringLiteral("Trend Data,") + titles.join(QLatin1Char(',')));
  for (int r = 1; r < grid.rowCount(); ++r) {
    const QString chart = cellByTitle(grid, r, QStringLiteral("Chart"));
    const qsizetype gt = chart.indexOf(QLatin1Char('>'));
    QString series;
    if (gt >= 0) {
      const qsizetype end = chart.indexOf(QStringLiteral("</Z>"), gt + 1);
      series = chart.mid(gt + 1, end < 0 ? -1 : end - gt - 1);
    }
    out.line(QStringList{quoted(series)} + titledFields(grid, r, titles, options));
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
  CsvWriter out(device);
  // The trailing comma is what spreadsheets made from earlier exports of this table expect.
  out.line(QStringLiteral("Trend Data,") + titles.join(QLatin1Char(',')) + QLatin1Char(','));
  for (int r = 1; r < grid.rowCount(); ++r) {
    const QString chart = cellByTitle(grid, r, QStringLiteral("Chart"));
    QString series;
    const qsizetype gt = chart.indexOf(QLatin1Char('>'));
    if (gt >= 0) {
      const qsizetype end = chart.indexOf(QStringLiteral("</Z>"), gt + 1);
      series = chart.mid(gt + 1, end < 0 ? -1 : end - gt - 1);
    }
    out.line(QStringList{quoted(series)} + titledFields(grid, r, titles, options));
  }
  return out.flush();
}

bool CsvExport::SaveAnnotationGrid(const ResultsTable& grid, QIODevice* device, const CsvOptions& options) {
  static const QStringList titles = {QStringLiteral("Annotation"),    QStringLiteral("Word Count"),
                                     QStringLiteral("Character Count"), QStringLiteral("Search Volume"),
                                     QStringLiteral("Follower Count"), QStringLiteral("Last Updated"),
                                     QStringLiteral("Annotation Id")};
  CsvWriter out(device);
  out.line(QStringLiteral("Annotation,Word Count,Character Count,Search Volume,Follower Count,Last Updated,"
                          "Annotation Id,Category Tree,Category Tree Links,Annotation Link"));
  for (int r = 1; r < grid.rowCount(); ++r) {
    QStringList fields = titledFields(grid, r, titles, options);
    const QString tree = cellByTitle(grid, r, QStringLiteral("Category Tree"));
    if (!tree.contains(QLatin1Char('>'))) {
      fields << field(notGivenText) << field(notGivenText);
    } else {
      QStringList texts, links;
      qsizetype pos = 0;
      while ((pos = tree.indexOf(QStringLiteral("href="), pos)) >= 0) {
        pos += 5;
        const qsizetype q1 = tree.indexOf(QLatin1Char('"'), pos);
        const qsizetype q2 = q1 < 0 ? -1 : tree.indexOf(QLatin1Char('"'), q1 + 1);
        if (q2 < 0) break;
        links << tree.mid(q1 + 1, q2 - q1 - 1).trimmed();
        const qsizetype gt = tree.indexOf(QLatin1Char('>'), q2 + 1);
        const qsizetype lt = gt < 0 ? -1 : tree.indexOf(QLatin1Char('<'), gt + 1);
        texts << (gt < 0 ? QString() : tree.mid(gt + 1, lt < 0 ? -1 : lt - gt - 1).trimmed());
        pos = q2 + 1;
      }
      fields << dataField(texts.join(QStringLiteral(" > ")), options)
             << dataField(links.join(QStringLiteral(" > ")), options);
    }
    fields << dataField(cellByTitle(grid, r, QStringLiteral("Link")), options);
    out.line(fields);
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
