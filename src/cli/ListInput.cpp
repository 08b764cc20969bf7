/*
 * Hands the list file's lines to the caller, or puts its read error on standard error with the
 * tessaly-cli prefix.
 */
#include "ListInput.h"

#include "files/ListFiles.h"

namespace tessaly::cli {

bool readListFile(const QString& path, QStringList* lines, QTextStream& err) {
  ListFileRead read = ListFiles::readList(path);
  if (!read.ok()) {
    err << "tessaly-cli: " << read.error << Qt::endl;
    return false;
  }
  *lines = std::move(read.lines);
  return true;
}

}  // namespace tessaly::cli
