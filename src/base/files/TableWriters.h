#pragma once
// Every format a results table can be written as, in one list: its project file first, then CSV
// and TXT, the report page where the table has one, Excel and JSON Lines. The window's File menu
// and tessaly-cli's `-o OUT` both choose from it, so a format joins both in one place.
#include "table/TableRegistry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

namespace tessaly {

class AppSettings;
class ResultsTable;

struct WriteOptions {
  const AppSettings* settings = nullptr;  // the user's export choices (formula guard, plain numbers, hosts)
  bool feed = false;                      // report page: the card feed instead of the table page
  bool plainNumbers = false;              // CSV/TXT: counts without thousands separators, whatever the setting
  bool byteOrderMark = true;              // CSV/TXT: off for a pipe
  // Where a writer leaves what its user should know of a finished file (cells an Excel sheet cut).
  QStringList* notes = nullptr;
};

struct TableWriter {
  QString extension;  // lower case, no dot
  std::function<bool(ResultsTable&, QIODevice*, const WriteOptions&)> write;
};

// The formats of table `id`, its project file's first; without a project kind only the common ones.
QList<TableWriter> tableWriters(TableId id);
// The writer for a lower-case extension; nullptr when the table has no such format.
const TableWriter* tableWriterFor(const QList<TableWriter>& writers, const QString& extension);

}  // namespace tessaly
