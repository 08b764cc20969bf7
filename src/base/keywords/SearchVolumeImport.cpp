#include "keywords/SearchVolumeImport.h"

#include "core/HttpFetcher.h"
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

bool SearchVolumeLineFigures(const QString& raw, ExportFigures* out) {
  const QString line = raw.trimmed();
  if (line.isEmpty() || isSearchVolumeHeader(line)) return false;
  const QStringList f = SplitExportFields(line, QLatin1Char(';'));
  ExportFigures fig;
  fig.keyword = f.at(0).trimmed().toLower();
  fig.volume = f.size() > 1 ? f.at(1).trimmed() : QString();
  if (fig.keyword.isEmpty() || fig.volume.isEmpty()) return false;
  *out = fig;
  return true;
}

bool KeywordPlannerLineFigures(const QString& line, bool minMax, ExportFigures* out) {
  const QStringList f = SplitExportFields(line, QLatin1Char('\t'));
  const auto field = [&f](int n) { return n <= f.size() ? f.at(n - 1) : QString(); };  // counted from 1
  ExportFigures fig;
  fig.keyword = field(1).trimmed().toLower();
  if (fig.keyword.isEmpty()) return false;
  fig.volume = minMax ? wholeWithCommas(std::fabs((plannerNumber(field(5)) + plannerNumber(field(6))) / 2.0))
                      : wholeWithCommas(plannerNumber(field(4)));
  fig.competition = field(8).trimmed();
  if (fig.competition.isEmpty()) fig.competition = nothingText;
  fig.cpc = plannerCpc(field(9), field(10));
  *out = fig;
  return true;
}

bool PlannerTitlesHaveMinMax(const QString& titleLine) {
  return titleLine.toLower().contains(QLatin1String("min search volume"));
}

QList<ExportFigures> ReadSearchVolumeExport(const QStringList& lines) {
  QList<ExportFigures> out;
  ExportFigures fig;
  for (const QString& raw : lines)
    if (SearchVolumeLineFigures(raw, &fig)) out.append(fig);
  return out;
}

QList<ExportFigures> ReadKeywordPlannerExport(const QStringList& lines) {
  QList<ExportFigures> out;
  if (lines.size() < 3) return out;
  const bool minMax = PlannerTitlesHaveMinMax(lines.at(2));
  ExportFigures fig;
  for (qsizetype i = 5; i < lines.size(); ++i)
    if (KeywordPlannerLineFigures(lines.at(i), minMax, &fig)) out.append(fig);
  return out;
}

namespace {

enum class Encoding { Utf8, Utf16LE, Utf16BE, Cp1252 };

// The lines of an export file, read a piece at a time so that memory stays small whatever the
// file's size. Breaks as SplitExportLines has them; a line longer than kMaxExportLineChars is
// handed on empty (it still counts, as the planner's layout counts lines).
class LineStream {
public:
  LineStream(QIODevice& file, Encoding encoding, qint64 skip) : file_(file), encoding_(encoding) {
    file_.seek(skip);
    if (encoding == Encoding::Utf8) decoder_ = QStringDecoder(QStringConverter::Utf8);
    if (encoding == Encoding::Utf16LE) decoder_ = QStringDecoder(QStringConverter::Utf16LE);
    if (encoding == Encoding::Utf16BE) decoder_ = QStringDecoder(QStringConverter::Utf16BE);
  }

  // False at the end of the file, or past kMaxExportFileBytes (then tooLarge()).
  bool next(QString* line) {
    for (;;) {
      if (takeLine(line)) return true;
      if (atEnd_) {
        const bool left = pos_ < pending_.size() || overlong_;
        if (!left) return false;
        *line = overlong_ ? QString() : pending_.mid(pos_);
        pending_.clear();
        pos_ = scanned_ = 0;
        overlong_ = false;
        return true;
      }
      fill();
    }
  }
  bool tooLarge() const { return tooLarge_; }
  bool decodeError() const { return decoder_.isValid() && decoder_.hasError(); }

private:
  void fill() {
    // What was handed on goes once per piece, not once per line.
    pending_.remove(0, pos_);
    scanned_ -= pos_;
    pos_ = 0;
    constexpr qint64 piece = 1 << 20;
    const QByteArray bytes = file_.read(piece);
    read_ += bytes.size();
    if (read_ > kMaxExportFileBytes) {
      tooLarge_ = true;
      atEnd_ = true;
      pending_.clear();
      scanned_ = 0;
      return;
    }
    if (bytes.isEmpty()) {
      atEnd_ = true;
      if (decoder_.isValid()) pending_ += decoder_.decode(QByteArrayView());
      return;
    }
    pending_ += encoding_ == Encoding::Cp1252 ? decodeCp1252(bytes) : QString(decoder_.decode(bytes));
  }

  bool takeLine(QString* line) {
    const qsizetype n = pending_.size();
    const QChar* text = pending_.constData();
    for (qsizetype i = scanned_; i < n; ++i) {
      const QChar c = text[i];
      if (c != u'\r' && c != u'\n') continue;
      // A "\r" at the end of what came so far may be the first half of "\r\n".
      if (c == u'\r' && i + 1 == n && !atEnd_) {
        scanned_ = i;
        return false;
      }
      *line = overlong_ ? QString() : pending_.mid(pos_, i - pos_);
      overlong_ = false;
      pos_ = (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? i + 2 : i + 1;
      scanned_ = pos_;
      return true;
    }
    scanned_ = n;
    if (n - pos_ > kMaxExportLineChars) {
      // No export has such a line; keep nothing of it but the fact that it is one line.
      overlong_ = true;
      pending_.clear();
      pos_ = scanned_ = 0;
    }
    return false;
  }

  QIODevice& file_;
  Encoding encoding_;
  QStringDecoder decoder_;
  QString pending_;
  qsizetype pos_ = 0;      // where the next line starts
  qsizetype scanned_ = 0;  // how far breaks have been looked for
  qint64 read_ = 0;
  bool atEnd_ = false;
  bool overlong_ = false;
  bool tooLarge_ = false;
};

// What one file gave: the latest figures of each table keyword it names, in file order.
struct Latest {
  QString volume;
  QString cpc, competition;
  bool fromPlanner = false;
};

struct FileOutcome {
  bool tooLarge = false;
  ExportKind kind = ExportKind::None;
};

// Reads one export in two streamed passes: which kind it is (the SearchVolume titles may stand on
// any line) and, without a byte-order mark, whether it is UTF-8; then its figures.
FileOutcome readExport(const QString& name, const QHash<QString, QList<int>>& rowsByKeyword,
                       QHash<QString, Latest>& latest, int* matches, int* plannerMatches) {
  FileOutcome out;
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return out;
  const QByteArray head = file.peek(3);
  Encoding encoding = Encoding::Utf8;
  qint64 skip = 0;
  if (head.startsWith("\xEF\xBB\xBF")) skip = 3;
  else if (head.startsWith("\xFF\xFE")) encoding = Encoding::Utf16LE, skip = 2;
  else if (head.startsWith("\xFE\xFF")) encoding = Encoding::Utf16BE, skip = 2;

  bool svHeader = false;
  QString first;
  {
    LineStream lines(file, encoding, skip);
    QString line;
    for (qint64 i = 0; lines.next(&line); ++i) {
      if (i == 0) first = line;
      if (!svHeader && isSearchVolumeHeader(line)) svHeader = true;
      // With a mark the encoding is known; only an unmarked file must be read to its end.
      if (svHeader && skip > 0) break;
    }
    if (lines.tooLarge()) {
      out.tooLarge = true;
      return out;
    }
    if (skip == 0 && lines.decodeError()) encoding = Encoding::Cp1252;
  }
  const QString lowerFirst = first.toLower();
  if (svHeader) out.kind = ExportKind::SearchVolume;
  else if (lowerFirst.contains(QLatin1String("keyword stats")) || lowerFirst.contains(QLatin1String("keywords stats")))
    out.kind = ExportKind::KeywordPlanner;
  if (out.kind == ExportKind::None) return out;

  const bool planner = out.kind == ExportKind::KeywordPlanner;
  LineStream lines(file, encoding, skip);
  QString line;
  bool minMax = false;
  ExportFigures fig;
  for (qint64 i = 0; lines.next(&line); ++i) {
    if (planner) {
      if (i == 2) minMax = PlannerTitlesHaveMinMax(line);
      if (i < 5 || !KeywordPlannerLineFigures(line, minMax, &fig)) continue;
    } else if (!SearchVolumeLineFigures(line, &fig)) {
      continue;
    }
    const auto rows = rowsByKeyword.constFind(fig.keyword);
    if (rows == rowsByKeyword.cend()) continue;
    Latest& l = latest[fig.keyword];
    l.volume = fig.volume;
    *matches += int(rows->size());
    if (planner) {
      l.cpc = fig.cpc;
      l.competition = fig.competition;
      l.fromPlanner = true;
      *plannerMatches += int(rows->size());
    }
  }
  if (lines.tooLarge()) out.tooLarge = true;
  return out;
}

}  // namespace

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

  // The files are read off the window's thread, a line at a time; only the figures of keywords
  // the table holds are kept (the latest of each), so memory follows the table, not the files.
  QStringList names;
  QStringList warnings;
  for (const QString& given : fileNames) {
    const QString name = given.trimmed();
    if (name.isEmpty() || !name.toLower().contains(QLatin1String(".csv"))) continue;
    if (QFileInfo(name).size() > kMaxExportFileBytes) {
      if (port) port->warning(QString::fromLatin1(kExportTooLargeText).arg(QFileInfo(name).fileName()));
      continue;
    }
    names << name;
  }
  QHash<QString, Latest> latest;
  QList<std::pair<QString, FileOutcome>> outcomes;
  int matches = 0, plannerMatches = 0;
  HttpFetcher::waitInLocalLoop([&] {
    for (const QString& name : std::as_const(names))
      outcomes.append({name, readExport(name, rowsByKeyword, latest, &matches, &plannerMatches)});
  });
  for (const auto& [name, outcome] : std::as_const(outcomes)) {
    // The size may have grown since it was asked; no more than the cap was read.
    if (outcome.tooLarge) {
      if (port) port->warning(QString::fromLatin1(kExportTooLargeText).arg(QFileInfo(name).fileName()));
      continue;
    }
    if (outcome.kind == ExportKind::None) continue;
    ++result.filesRecognised;
    result.lastKind = outcome.kind;
  }
  result.cellsWritten = matches + plannerMatches * ((hasCpc ? 1 : 0) + (hasComp ? 1 : 0));

  grid.beginUpdate();
  for (auto it = latest.cbegin(); it != latest.cend(); ++it) {
    for (int r : rowsByKeyword.value(it.key())) {
      grid.setCell(target.VolumeCol, r, it->volume);
      if (!it->fromPlanner) continue;
      if (hasCpc) grid.setCell(target.cpcCol, r, it->cpc);
      if (hasComp) grid.setCell(target.CompCol, r, it->competition);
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
