#pragma once
// Reading the list a command is given (links, keywords): one entry a line, blank lines dropped,
// a file too large or with an overlong line refused by name and size rather than cut.
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace tessaly::cli {

// The non-blank, trimmed lines of `path`, or false with the reason on `err`.
bool readListFile(const QString& path, QStringList* lines, QTextStream& err);

}  // namespace tessaly::cli
