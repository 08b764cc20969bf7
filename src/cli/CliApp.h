#pragma once
// tessaly-cli: the window's tools without windows. Parses the global options and dispatches
// to a command; returns the process exit status (0 success, 1 failed or found nothing, 2 usage).
#include <QStringList>
#include <QTextStream>

namespace tessaly::cli {

int run(const QStringList& args, QTextStream& out, QTextStream& err);

}  // namespace tessaly::cli
