/*
 * Moves plain lists in and out of files. readList walks a device one line at a time through a
 * fixed buffer sized from the line limit, and refuses the whole file when one line or the running
 * total of kept bytes is too long; files named *.csv are then unquoted by csvListEntries. The
 * write* methods fill a given device, and each save* method hands one of them to
 * saveThroughTemporary, which reports failures to the port. importLines merges trimmed items from
 * files into the caller's list, skipping any it already holds.
 */
#include "ListFiles.h"

#include "collectors/PinLinkExtraction.h"
#include "core/TextHelpers.h"
#include "core/UserPort.h"
#include "files/CsvExport.h"
#include "files/SaveFile.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QFile>
#include <QIODevice>
#include <QSet>
#include <functional>

namespace tessaly {

using namespace Qt::StringLiterals;

namespace {

// Line end for every list written here, and the test for whether writeLines already ends with one.
const QByteArray kCrLf("\r\n");

QString sizeText(qint64 bytes) {
  return InsertNumberCommas(QString::number(bytes)) + (bytes == 1 ? u" byte"_s : u" bytes"_s);
}

// Names a whole unit only for exact multiples: 65536 gives "64 KiB", 67108864 gives "64 MiB", and
// 1500 falls through to sizeText.
QString unitText(qint64 bytes) {
  if (bytes % (1024 * 1024) == 0) return QString::number(bytes / (1024 * 1024)) + u" MiB"_s;
  if (bytes % 1024 == 0) return QString::number(bytes / 1024) + u" KiB"_s;
  return sizeText(bytes);
}

// Only ASCII whitespace counts as blank, and a size of 0 is blank; Unicode spaces are left for the
// trim in readList.
bool isBlank(const char* data, qint64 size) {
  for (qint64 i = 0; i < size; ++i) {
    const char c = data[i];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') return false;
  }
  return true;
}

// How many double quotes `text` holds: an odd count leaves a quoted CSV field open.
qsizetype quoteCount(const QString& text) { return text.count(QLatin1Char('"')); }

// The entries of a one-column CSV list (the keyword lists this program saves): a line that starts
// with a double quote is one RFC 4180 field, taken out of its quotes with doubled quotes made one,
// and continued over the next lines while its quotes are open (a line break kept in a keyword);
// any other line is its own text, as lists written before fields were quoted hold them.
QStringList csvListEntries(const QStringList& lines) {
  QStringList entries;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (!line.startsWith(QLatin1Char('"'))) {
      entries << line;
      continue;
    }
    while (quoteCount(line) % 2 != 0 && i + 1 < lines.size()) line += QLatin1Char('\n') + lines[++i];
    QString field;
    bool quoted = false;
    // Example: the line "a ""b"" c" (with its outer quotes) gives the field a "b" c.
    for (qsizetype k = 0; k < line.size(); ++k) {
      const QChar c = line[k];
      if (c != QLatin1Char('"')) field += c;
      else if (!quoted) quoted = true;
      else if (k + 1 < line.size() && line[k + 1] == QLatin1Char('"')) field += c, ++k;
      else quoted = false;
    }
    // A quoted field holding only spaces is dropped; unquoted lines were already trimmed and
    // non-empty.
    if (!field.trimmed().isEmpty()) entries << field;
  }
  return entries;
}

}  // namespace

ListFileRead ListFiles::readList(const QString& fileName, qint64 maxLine, qint64 maxList) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    ListFileRead read;
    read.error = u"Could not read the file "_s + fileName + u": "_s + file.errorString();
    return read;
  }
  return readList(&file, fileName, maxLine, maxList);
}

ListFileRead ListFiles::readList(QIODevice* device, const QString& fileName, qint64 maxLine, qint64 maxList) {
  ListFileRead read;
  if (!device || !device->isReadable()) {
    read.error = u"Could not read the file "_s + fileName;
    return read;
  }
  // Kept only for the error messages.
  read.fileSize = device->size();
  // Room for the longest line allowed, its CR LF and one byte more to notice a longer one.
  QByteArray buffer(maxLine + 4, Qt::Uninitialized);
  qint64 kept = 0;
  qint64 lineNumber = 0;
  bool first = true;
  while (!device->atEnd()) {
    // readLine stops after a '\n' or at buffer.size() - 1 bytes, so a line longer than the buffer
    // arrives without its '\n'.
    const qint64 got = device->readLine(buffer.data(), buffer.size());
    if (got < 0) {
      read.lines.clear();
      read.error = u"Could not read the file "_s + fileName + u": "_s + device->errorString();
      return read;
    }
    if (got == 0) break;
    ++lineNumber;
    const char* data = buffer.constData();
    qint64 size = got;
    // The line end is tested before the byte-order mark is removed, so a first line holding only
    // the mark still counts as ended.
    const bool ended = data[size - 1] == '\n';
    if (first && size >= 3 && data[0] == '\xEF' && data[1] == '\xBB' && data[2] == '\xBF') {
      data += 3;
      size -= 3;
    }
    first = false;
    qint64 content = size;
    while (content > 0 && (data[content - 1] == '\n' || data[content - 1] == '\r')) --content;
    // With maxLine 65536, a 70,000-byte line fills the buffer and is refused as "longer than 64
    // KiB". A last line with no '\n' at the end of the file is accepted.
    if (content > maxLine || (!ended && !device->atEnd())) {
      read.lines.clear();
      read.error = u"The file "_s + fileName + u" ("_s + sizeText(read.fileSize) + u") was not read: line "_s +
                   QString::number(lineNumber) + u" is longer than "_s + unitText(maxLine);
      return read;
    }
    // Blank lines are skipped before counting, so they use none of the list budget.
    if (isBlank(data, content)) continue;
    // Bytes before trimming are counted, leading spaces included.
    kept += content;
    if (kept > maxList) {
      read.lines.clear();
      read.error = u"The file "_s + fileName + u" ("_s + sizeText(read.fileSize) +
                   u") was not read: a list may hold "_s + unitText(maxList) + u" of text"_s;
      return read;
    }
    const QString line = QString::fromUtf8(data, content).trimmed();
    if (!line.isEmpty()) read.lines << line;
  }
  // Unquoting runs after the limits are checked, so maxList bounds the raw bytes.
  if (fileName.endsWith(u".csv"_s, Qt::CaseInsensitive)) read.lines = csvListEntries(read.lines);
  return read;
}

std::optional<KeywordList> ListFiles::keywordListFor(const QString& gridName) {
  const std::optional<TableId> id = tableIdByName(gridName);
  // A name that tableIdByName does not know gives no id, which matches neither test and returns
  // nullopt.
  if (id == TableId::Keywords || id == TableId::Trends) return KeywordList{u"Keyword"_s, u"keywords"_s};
  if (id == TableId::Annotations) return KeywordList{u"Annotation"_s, u"annotations"_s};
  return std::nullopt;
}

bool ListFiles::writeKeywordList(const ResultsTable& grid, bool csv, QIODevice* device, const CsvOptions& options) {
  const std::optional<KeywordList> list = keywordListFor(grid.name());
  if (!list || !device || !device->isWritable()) return false;
  // A keyword list is opened in the same spreadsheets as the table export, so its CSV form takes
  // the same formula guard and quoting.
  return CsvExport::writeColumn(grid, GetColIndex(grid, list->column), csv, device, options);
}

bool ListFiles::writeLines(const QString& text, QIODevice* device) {
  if (!device || !device->isWritable()) return false;
  QString lines = text;
  // CR LF is folded first, so that it does not become two breaks when each lone CR turns into LF.
  lines.replace(u"\r\n"_s, u"\n"_s);
  lines.replace(u'\r', u'\n');
  QByteArray out = lines.split(u'\n').join(u"\r\n"_s).toLocal8Bit();
  // "a\nb" becomes "a\r\nb\r\n" and "a\n" becomes "a\r\n"; empty text becomes a single CR LF.
  if (!out.endsWith(kCrLf)) out += kCrLf;
  return device->write(out) == out.size();
}

bool ListFiles::saveKeywordList(const ResultsTable& grid, bool csv, const QString& fileName, UserPort& port,
                                const CsvOptions& options) {
  return saveThroughTemporary(fileName, port, [&](QIODevice* d) { return writeKeywordList(grid, csv, d, options); });
}

bool ListFiles::saveLines(const QString& text, const QString& fileName, UserPort& port) {
  return saveThroughTemporary(fileName, port, [&](QIODevice* d) { return writeLines(text, d); });
}

bool ListFiles::saveNonBlankLines(const QStringList& lines, const QString& fileName, UserPort& port,
                                  bool finalBreak) {
  QStringList kept;
  for (const QString& line : lines)
    if (const QString t = TrimBlanks(line); !t.isEmpty()) kept << t;
  if (kept.isEmpty()) {
    port.warning(u"The data is empty."_s);
    return false;
  }
  // Unlike writeLines, this is encoded as UTF-8.
  QByteArray out = kept.join(u"\r\n"_s).toUtf8();
  if (finalBreak) out += kCrLf;
  return saveThroughTemporary(fileName, port, [&](QIODevice* d) { return d->write(out) == out.size(); });
}

std::optional<QStringList> ListFiles::importLines(const QStringList& files, const QString& extension, bool extractPins,
                                                  const QString& siteRoot, QStringList& lines, UserPort& port,
                                                  const QString& noneFound) {
  // Seeded with the caller's lines, so items that repeat the list, or repeat across files, are
  // added once.
  QSet<QString> held;
  for (const QString& l : lines) held.insert(l);
  QStringList added;
  for (const QString& name : files) {
    // Items appended from earlier files stay in `lines` when a later file stops the import here.
    if (!CheckFileExtention(port, name, extension)) return std::nullopt;
    QFile file(name);
    // An unreadable file is reported and skipped; the other files are still read.
    if (!file.open(QIODevice::ReadOnly)) {
      port.error(u"Could not read the file "_s + name + u"\n"_s + file.errorString());
      continue;
    }
    // Text files come in the system's encoding; project files are UTF-8, which is that here too.
    const QString text = QString::fromLocal8Bit(file.readAll());
    QStringList found;
    if (extractPins) {
      QString joined = text;
      joined.replace(u"\r\n"_s, u"\n"_s);
      ExtractPinterestLinks(joined, found, u"both"_s, siteRoot);
    } else {
      // A '\r' left by CR LF splitting is removed by the trim below.
      found = text.split(u'\n');
    }
    for (const QString& f : found) {
      const QString item = f.trimmed();
      if (item.isEmpty() || held.contains(item)) continue;
      held.insert(item);
      lines << item;
      added << item;
    }
  }
  // An empty list is returned here too, not nullopt, so callers can tell "nothing new" from
  // "stopped".
  if (added.isEmpty()) port.warning(noneFound);
  return added;
}

}  // namespace tessaly
