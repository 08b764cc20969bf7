#pragma once
// The words of one command line taken apart against the global options and the command table:
// what to do, with every value checked against its declaration. Pure: reads no file, prints
// nothing.
#include "CommandTable.h"
#include "GlobalOptions.h"
#include "ParsedArgs.h"

namespace tessaly::cli {

struct CommandLine {
  enum class Action { Run, Help, Version, UsageError };

  Action action = Action::UsageError;
  GlobalOptions globals;
  // Run: the command; Help: the command whose help was asked for (null for the whole help or a
  // group's).
  const Command* command = nullptr;
  // Help for a group of commands ("tessaly-cli pins --help"): its first word.
  QString group;
  ParsedArgs args;
  // UsageError: the problem and the command (or group) it concerns, empty for the global part.
  QString problem;
  QString where;

  static CommandLine parse(const QStringList& words, const CommandList& table);

  // The words after a command's name read against its declaration into `args`, with the checks
  // and messages a command line gets. The problem, or an empty text; `help` set when --help came
  // first. Options named in `notRequired` may be missing although declared required (a command
  // read for another's use that does not write its table).
  static QString parseCommandWords(const Command& command, const QStringList& words, ParsedArgs& args, bool* help,
                                   const QStringList& notRequired = {});
};

}  // namespace tessaly::cli
