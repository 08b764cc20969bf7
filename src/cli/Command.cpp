#include "Command.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

QString Command::usage() const {
  QStringList parts = words_;
  for (const Argument& a : arguments_) {
    const QString word = a.repeated ? a.name + u"..."_s : a.name;
    parts << (a.required ? word : u'[' + word + u']');
  }
  for (const Option& o : options_) parts << o.synopsis();
  return parts.join(u' ');
}

void writeUsageError(QTextStream& err, const QString& commandName, const QString& problem) {
  err << "tessaly-cli: ";
  if (!commandName.isEmpty()) err << commandName << ": ";
  err << problem << " (see tessaly-cli ";
  if (!commandName.isEmpty()) err << commandName << ' ';
  err << "--help)" << Qt::endl;
}

}  // namespace tessaly::cli
