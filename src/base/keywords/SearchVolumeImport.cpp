#include "keywords/SearchVolumeImport.h"

#include "core/TextHelpers.h"
#include "core/Texts.h"
#include "core/UserPort.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <cmath>

namespace tessaly {

namespace {

const QString kSearchVolumeHeader = QStringLiteral("Keyword;Avg. monthly searches");

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unassigned bytes stay as Latin-1
// has them, so no byte is ever lost.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeCp1252(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
  }
  return out;
}

QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes) {
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
  return decoder.decode(bytes);
}

bool isSearchVolumeHeader(const QString& line) {
  if (line.contains(kSearchVolumeHeader)) return true;
  // The same titles in quotes, as a spreadsheet saves them again.
  if (!line.trimmed().startsWith(QLatin1Char('"'))) return false;
  const QStringList f = SplitExportFields(line, QLatin1Char(';'));
  return f.size() >= 2 && f.at(0).trimmed() == QLatin1String("Keyword") &&
         f.at(1).trimmed() == QLatin1String("Avg. monthly searches");
}

// A planner figure: quotes and thousands separators go; what is then no number counts as 0.
double plannerNumber(const QString& field) {
  QString t = field;
  t.remove(QLatin1Char('"'));
  t.remove(QLatin1Char(','));
  bool ok = false;
  const double v = t.trimmed().toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0.0;
}

QString wholeWithCommas(double v) { return InsertNumberCommas(QString::number(std::llround(v))); }

QString plannerCpc(const QString& low, const QString& high) {
  if (low.trimmed().isEmpty()) return nothingText;
  const double sum = plannerNumber(low) + plannerNumber(high);
  const double mean = sum == 0.0 ? sum : sum / 2.0;
  return QString::number(std::fabs(mean), 'f', 2);
}

bool placeholderOrEmpty(const QString& cell, bool notExtractedToo) {
  return cell.isEmpty() || cell == notGivenText || (notExtractedToo && cell == notExtractedText);
}

}  // namespace

SearchDataTarget SearchDataTarget::of(ResultsTable& grid) {
  SearchDataTarget t;
  t.theGrid = &grid;
  t.keywordCol = GetColIndex(grid, QStringLiteral("Keyword"));
  t.VolumeCol = GetColIndex(grid, QStringLiteral("Monthly Searches"));
  t.cpcCol = GetColIndex(grid, QStringLiteral("CPC"));
  t.CompCol = GetColIndex(grid, QStringLiteral("Competition"));
  return t;
}

QString DecodeExportText(const QByteArray& bytes) {
  const QByteArrayView v(bytes);
  if (v.startsWith("\xEF\xBB\xBF")) return decodeWith(QStringConverter::Utf8, v.sliced(3));
  if (v.startsWith("\xFF\xFE")) return decodeWith(QStringConverter::Utf16LE, v.sliced(2));
  if (v.startsWith("\xFE\xFF")) return decodeWith(QStringConverter::Utf16BE, v.sliced(2));
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString text = utf8.decode(v);
  return utf8.hasError() ? decodeCp1252(bytes) : text;
}

QStringList SplitExportLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c != u'\r' && c != u'\n') continue;
    lines.append(text.mid(start, i - start));
    if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.append(text.mid(start));
  return lines;
}

QStringList SplitExportFields(const QString& line, QChar separator) {
  QStringList fields;
  QString field;
  bool quoted = false;     // inside a quoted stretch
  bool wasQuoted = false;  // the field began with a quote (after blanks)
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line.at(i);
    if (quoted) {
      if (c == u'"') {
        if (i + 1 < line.size() && line.at(i + 1) == u'"') {
          field += c;
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
    } else if (c == separator) {
      fields.append(field);
      field.clear();
      wasQuoted = false;
    } else if (c == u'"' && !wasQuoted && field.trimmed().isEmpty()) {
      field.clear();
      quoted = wasQuoted = true;
    } else {
      field += c;
    }
  }
  fields.append(field);
  return fields;
}

ExportKind DetectExportKind(const QStringList& lines) {
  for (const QString& line : lines)
    if (isSearchVolumeHeader(line)) return ExportKind::SearchVolume;
  if (!lines.isEmpty()) {
    const QString first = lines.first().toLower();
    if (first.contains(QLatin1String("keyword stats")) || first.contains(QLatin1String("keywords stats")))
      return ExportKind::KeywordPlanner;
  }
  return ExportKind::None;
}

QList<ExportFigures> ReadSearchVolumeExport(const QStringList& lines) {
  QList<ExportFigures> out;
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || isSearchVolumeHeader(line)) continue;
    const QStringList f = SplitExportFields(line, QLatin1Char(';'));
    ExportFigures fig;
    fig.keyword = f.at(0).trimmed().toLower();
    fig.volume = f.size() > 1 ? f.at(1).trimmed() : QString();
    if (!fig.keyword.isEmpty() && !fig.volume.isEmpty()) out.append(fig);
  }
  return out;
}

QList<ExportFigures> ReadKeywordPlannerExport(const QStringList& lines) {
  QList<ExportFigures> out;
  if (lines.size() < 3) return out;
  const bool minMax = lines.at(2).toLower().contains(QLatin1String("min search volume"));
  for (qsizetype i = 5; i < lines.size(); ++i) {
    const QStringList f = SplitExportFields(lines.at(i), QLatin1Char('\t'));
    const auto field = [&f](int n) { return n <= f.size() ? f.at(n - 1) : QString(); };  // counted from 1
    ExportFigures fig;
    fig.keyword = field(1).trimmed().toLower();
    if (fig.keyword.isEmpty()) continue;
    fig.volume = minMax ? wholeWithCommas(std::fabs((plannerNumber(field(5)) + plannerNumber(field(6))) / 2.0))
                        : wholeWithCommas(plannerNumber(field(4)));
    fig.competition = field(8).trimmed();
    if (fig.competition.isEmpty()) fig.competition = nothingText;
    fig.cpc = plannerCpc(field(9), field(10));
    out.append(fig);
  }
  return out;
}

SearchDataImport InsertSearchData(const SearchDataTarget& target, const QStringList& fileNames, UserPort* port) {
  SearchDataImport result;
  if (!target.usable()) return result;
  ResultsTable& grid = *target.theGrid;
  const bool hasCpc = target.cpcCol > 0 && target.cpcCol < grid.colCount();
  const bool hasComp = target.CompCol > 0 && target.CompCol < grid.colCount();

  // Keywords may repeat in a table; each gets the figures.
  QHash<QString, QList<int>> rowsByKeyword;
  for (int r = 1; r < grid.rowCount(); ++r)
    rowsByKeyword[grid.cell(target.keywordCol, r).trimmed().toLower()].append(r);

  grid.beginUpdate();
  for (const QString& given : fileNames) {
    const QString name = given.trimmed();
    if (name.isEmpty() || !name.toLower().contains(QLatin1String(".csv"))) continue;
    QFile file(name);
    if (file.size() > kMaxExportFileBytes) {
      if (port) port->warning(QString::fromLatin1(kExportTooLargeText).arg(QFileInfo(name).fileName()));
      continue;
    }
    if (!file.open(QIODevice::ReadOnly)) continue;
    // The size may have changed since it was asked; read no more than the cap allows.
    const QByteArray bytes = file.read(kMaxExportFileBytes + 1);
    if (bytes.size() > kMaxExportFileBytes) {
      if (port) port->warning(QString::fromLatin1(kExportTooLargeText).arg(QFileInfo(name).fileName()));
      continue;
    }
    const QStringList lines = SplitExportLines(DecodeExportText(bytes));
    const ExportKind kind = DetectExportKind(lines);
    if (kind == ExportKind::None) continue;
    ++result.filesRecognised;
    result.lastKind = kind;
    const bool planner = kind == ExportKind::KeywordPlanner;
    const QList<ExportFigures> figures =
        planner ? ReadKeywordPlannerExport(lines) : ReadSearchVolumeExport(lines);
    for (const ExportFigures& fig : figures) {
      if (fig.keyword.isEmpty() || fig.volume.isEmpty()) continue;
      const auto it = rowsByKeyword.constFind(fig.keyword);
      if (it == rowsByKeyword.cend()) continue;
      for (int r : *it) {
        grid.setCell(target.VolumeCol, r, fig.volume);
        ++result.cellsWritten;
        if (!planner) continue;
        if (hasCpc) {
          grid.setCell(target.cpcCol, r, fig.cpc);
          ++result.cellsWritten;
        }
        if (hasComp) {
          grid.setCell(target.CompCol, r, fig.competition);
          ++result.cellsWritten;
        }
      }
    }
  }

  if (result.cellsWritten > 0) {
    const bool planner = result.lastKind == ExportKind::KeywordPlanner;
    grid.setColWidth(target.VolumeCol, 110);
    if (planner && hasCpc) grid.setColWidth(target.cpcCol, 110);
    if (planner && hasComp) grid.setColWidth(target.CompCol, 110);
    for (int r = 1; r < grid.rowCount(); ++r) {
      if (placeholderOrEmpty(grid.cell(target.VolumeCol, r), true))
        grid.setCell(target.VolumeCol, r, QStringLiteral("0"));
      if (!planner) continue;
      if (hasCpc && placeholderOrEmpty(grid.cell(target.cpcCol, r), false))
        grid.setCell(target.cpcCol, r, QStringLiteral("0"));
      if (hasComp && placeholderOrEmpty(grid.cell(target.CompCol, r), false))
        grid.setCell(target.CompCol, r, QStringLiteral("0"));
    }
  }
  grid.endUpdate();
  return result;
}

}  // namespace tessaly
