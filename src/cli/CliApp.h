#pragma once
// tessaly-cli: the window's tools without windows. Parses the global options and dispatches
// to a command; returns the process exit status (0 success, 1 failed or found nothing, 2 usage, 3 partial).
#include <QStringList>
#include <QTextStream>

class QIODevice;

namespace tessaly::cli {

// `stdoutDevice`: where `-o -` writes the table (the process's standard output); without one the
// bytes go to `out`. `errIsTerminal`: progress lines are drawn only on a terminal.
int run(const QStringList& args, QTextStream& out, QTextStream& err, QIODevice* stdoutDevice = nullptr,
        bool errIsTerminal = false);

}  // namespace tessaly::cli
