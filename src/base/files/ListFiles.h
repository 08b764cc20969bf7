#pragma once
// Plain lists moved in and out of the tool: a table's keyword (or annotation) column as a
// one-column CSV or TXT file, the lines of a link box saved as they stand, and pin links gathered
// from text files or pins project files (read as text, never as a table).
#include <QString>
#include <QStringList>
#include <optional>

#include "files/CsvExport.h"

class QIODevice;

namespace tessaly {

class ResultsTable;
class UserPort;

// What reading a list file (links, keywords) gave: its non-blank lines, trimmed, in file order,
// or the reason it was not read (the file named, with its size when too large).
struct ListFileRead {
  QStringList lines;
  QString error;  // empty when the file was read
  qint64 fileSize = 0;
  bool ok() const { return error.isEmpty(); }
};

// The column a table's keyword list is made of and the file name the dialog offers.
struct KeywordList {
  QString column;       // "Keyword" or "Annotation"
  QString defaultName;  // "keywords" or "annotations", without extension
};

class ListFiles {
public:
  // Keywords and trends give their "Keyword" column, annotations their "Annotation" column; other
  // tables have no keyword list.
  static std::optional<KeywordList> keywordListFor(const QString& gridName);
  // One line per data row (the key cell, empty cells as empty lines), UTF-8 with a byte-order
  // mark, CR LF. In CSV a cell is quoted and guarded as the table export does it; TXT is bare.
  // False when a write fails or the table has no keyword list.
  static bool writeKeywordList(const ResultsTable& grid, bool csv, QIODevice* device, const CsvOptions& options = {});
  // A text box's lines as they stand, CR LF, in the system's text encoding (UTF-8 here).
  static bool writeLines(const QString& text, QIODevice* device);
  // Writes through a temporary file renamed on success; the port hears of a failure.
  static bool saveKeywordList(const ResultsTable& grid, bool csv, const QString& fileName, UserPort& port,
                              const CsvOptions& options = {});
  static bool saveLines(const QString& text, const QString& fileName, UserPort& port);
  // An input list as the import windows save it: the lines that are not blank, trimmed, joined
  // by CR LF (and one after the last with `finalBreak`), written through a temporary file. Warns
  // "The data is empty." and writes nothing when no line is left.
  static bool saveNonBlankLines(const QStringList& lines, const QString& fileName, UserPort& port,
                                bool finalBreak = false);

  // A list is read line by line, blank lines dropped as they come, so a file of blank lines costs
  // no memory; a file whose lines together exceed `maxListBytes`, or with one line longer than
  // `maxLineBytes`, is refused whole rather than cut inside a line. A byte-order mark is dropped;
  // text is UTF-8. A file named *.csv is read as a one-column CSV list, as writeKeywordList saves
  // one: a quoted line gives its field's text (the formula guard's apostrophe stays, as written).
  static constexpr qint64 maxLineBytes = 64 * 1024;
  static constexpr qint64 maxListBytes = 64 * 1024 * 1024;
  static ListFileRead readList(const QString& fileName, qint64 maxLine = maxLineBytes,
                               qint64 maxList = maxListBytes);
  static ListFileRead readList(QIODevice* device, const QString& fileName, qint64 maxLine = maxLineBytes,
                               qint64 maxList = maxListBytes);

  // Appends to `lines` what `files` bring that `lines` does not hold yet (exact, after trimming):
  // the pin links found in each file's text when `extractPins`, else its trimmed non-empty lines.
  // Every file must carry `extension`: at the first that does not, the extension warning is
  // shown and nothing further is read. Returns the lines appended, or std::nullopt when stopped
  // that way. When nothing was appended, `noneFound` is shown as a warning.
  static std::optional<QStringList> importLines(const QStringList& files, const QString& extension, bool extractPins,
                                                const QString& siteRoot, QStringList& lines, UserPort& port,
                                                const QString& noneFound);
};

}  // namespace tessaly
