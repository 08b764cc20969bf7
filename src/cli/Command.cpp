/*
 * Derives a command's usage line from its declared words, arguments and options. It also writes
 * the common usage-error line and checks that every input-file argument names an existing regular
 * file.
 */
#include "Command.h"

#include <QFileInfo>

namespace tessaly::cli {

using namespace Qt::StringLiterals;

// A required argument appears bare, an optional one in brackets, and a repeated one with "...". An
// optional repeated FILE gives "[FILE...]".
QString Command::usage() const {
  QStringList parts = words_;
  for (const Argument& a : arguments_) {
    const QString word = a.repeated ? a.name + u"..."_s : a.name;
    parts << (a.required ? word : u'[' + word + u']');
  }
  for (const Option& o : options_) parts << o.synopsis();
  return parts.join(u' ');
}

// With an empty name: "tessaly-cli: no command given (see tessaly-cli --help)".
void writeUsageError(QTextStream& err, const QString& commandName, const QString& problem) {
  err << "tessaly-cli: ";
  if (!commandName.isEmpty()) err << commandName << ": ";
  err << problem << " (see tessaly-cli ";
  if (!commandName.isEmpty()) err << commandName << ' ';
  err << "--help)" << Qt::endl;
}

// Stops at the first bad path. A directory is reported as "Not a file", and a path that does not
// exist as "No such file".
bool inputFilesExist(const Command& command, const ParsedArgs& args, QTextStream& err) {
  for (const Argument& a : command.arguments()) {
    if (!a.inputFile) continue;
    for (const QString& path : args.arguments(a.name)) {
      const QFileInfo info(path);
      if (info.isFile()) continue;
      err << "tessaly-cli: " << (info.exists() ? "Not a file: " : "No such file: ") << path << Qt::endl;
      return false;
    }
  }
  return true;
}

}  // namespace tessaly::cli
