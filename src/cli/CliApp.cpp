/*
 * Entry point of the command-line program. It parses the words against the command table and
 * answers version, help and usage errors directly. A runnable command gets an output session built
 * from the global options, an input-file check, and then its own run.
 */
#include "CliApp.h"

#include "CommandLine.h"
#include "CommandTable.h"
#include "HelpText.h"
#include "OutputSession.h"

#include "core/Texts.h"

namespace tessaly::cli {

// Exit statuses here: 0 for version and help, 2 for a usage error, 1 for a missing input file,
// otherwise the command's own status.
int run(const QStringList& args, QTextStream& out, QTextStream& err, QIODevice* stdoutDevice, bool errIsTerminal) {
  const CommandList& table = commandTable();
  const CommandLine line = CommandLine::parse(args, table);
  switch (line.action) {
    case CommandLine::Action::Version:
      out << "tessaly-cli " << SOFTVERSION << Qt::endl;
      return 0;
    case CommandLine::Action::Help:
      out << (line.command ? commandHelp(*line.command) : mainHelp(table, line.group));
      return 0;
    case CommandLine::Action::UsageError:
      writeUsageError(err, line.where, line.problem);
      return 2;
    case CommandLine::Action::Run:
      break;
  }
  // The session is filled before the Scope is built from it and stays in place until run returns.
  OutputSession session;
  session.stdoutDevice = stdoutDevice;
  session.out = &out;
  session.errIsTerminal = errIsTerminal;
  session.quiet = line.globals.quiet;
  session.plainNumbers = line.globals.plainNumbers;
  session.format = line.globals.format;
  const OutputSession::Scope scope(session);
  // Missing files are checked only after the whole line parsed cleanly, and they give 1, not 2.
  if (!inputFilesExist(*line.command, line.args, err)) return 1;
  return line.command->run(Context{*line.command, line.globals, line.args, out, err});
}

}  // namespace tessaly::cli
