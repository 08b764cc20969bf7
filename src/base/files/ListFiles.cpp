#include "ListFiles.h"

#include "collectors/PinLinkExtraction.h"
#include "core/TextHelpers.h"
#include "core/UserPort.h"
#include "files/CsvExport.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QSet>
#include <functional>

namespace tessaly {

using namespace Qt::StringLiterals;

namespace {

const QByteArray kCrLf("\r\n");

bool saveThrough(const QString& fileName, UserPort& port, const std::function<bool(QIODevice*)>& write) {
  QSaveFile file(fileName);
  bool ok = file.open(QIODevice::WriteOnly) && write(&file);
  ok = ok && file.commit();
  if (!ok) {
    file.cancelWriting();
    port.error(u"Could not write the file "_s + fileName + u"\n"_s + file.errorString());
  }
  return ok;
}

}  // namespace

std::optional<KeywordList> ListFiles::keywordListFor(const QString& gridName) {
  const std::optional<TableId> id = tableIdByName(gridName);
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
  lines.replace(u"\r\n"_s, u"\n"_s);
  lines.replace(u'\r', u'\n');
  QByteArray out = lines.split(u'\n').join(u"\r\n"_s).toLocal8Bit();
  if (!out.endsWith(kCrLf)) out += kCrLf;
  return device->write(out) == out.size();
}

bool ListFiles::saveKeywordList(const ResultsTable& grid, bool csv, const QString& fileName, UserPort& port,
                                const CsvOptions& options) {
  return saveThrough(fileName, port, [&](QIODevice* d) { return writeKeywordList(grid, csv, d, options); });
}

bool ListFiles::saveLines(const QString& text, const QString& fileName, UserPort& port) {
  return saveThrough(fileName, port, [&](QIODevice* d) { return writeLines(text, d); });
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
  QByteArray out = kept.join(u"\r\n"_s).toUtf8();
  if (finalBreak) out += kCrLf;
  return saveThrough(fileName, port, [&](QIODevice* d) { return d->write(out) == out.size(); });
}

std::optional<QStringList> ListFiles::importLines(const QStringList& files, const QString& extension, bool extractPins,
                                                  const QString& siteRoot, QStringList& lines, UserPort& port,
                                                  const QString& noneFound) {
  QSet<QString> held;
  for (const QString& l : lines) held.insert(l);
  QStringList added;
  for (const QString& name : files) {
    if (!CheckFileExtention(port, name, extension)) return std::nullopt;
    QFile file(name);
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
  if (added.isEmpty()) port.warning(noneFound);
  return added;
}

}  // namespace tessaly
