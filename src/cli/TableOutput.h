#pragma once
// Writing a results table to the file a command was given, the format chosen by the file's
// extension: the table's own project file (qzdf pins, qzbf boards, ...) or one of the formats
// every table has, from the one list of writers (files/TableWriters.cpp), which the window's saves
// share; a new format is one entry there, and every command's `-o OUT` accepts it from then on.
#include "table/TableRegistry.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace tessaly {
class AppSettings;
class ResultsTable;
}  // namespace tessaly

namespace tessaly::cli {

struct OutputOptions {
  bool feed = false;          // .html: the card feed instead of the table page
  bool plainNumbers = false;  // CSV/TXT: counts without thousands commas
  bool toStandardOutput = false;  // set by writeTable for "-": no byte-order mark
  // Where a writer leaves what its user should know of a finished file (cells an Excel sheet
  // cut, rows past its end); writeTable prints them to `err` once the file is in place.
  QStringList* notes = nullptr;
};

class TableOutput {
public:
  // The lower-case extensions the table can be written as, its project file's first; without a
  // project kind only the common formats.
  static QStringList extensionsFor(TableId id);
  static bool accepts(TableId id, const QString& target);
  // ".qzdf, .csv or .txt"
  static QString acceptedText(TableId id);
};

// Writes `table` to `target` exactly under that name, or for "-" to standard output as the
// run's --format says (CSV without a byte-order mark, or JSON Lines), (a script expects no extension forcing),
// all or nothing. False, with the reason on `err`, when the extension is not one the table
// accepts or the write failed. `settings` carry the user's export choices (the CSV formula
// guard), as the window's exports honour them; without them the safe defaults apply.
bool writeTable(ResultsTable& table, const QString& target, QTextStream& err, const AppSettings* settings = nullptr,
                const OutputOptions& options = {});

}  // namespace tessaly::cli
