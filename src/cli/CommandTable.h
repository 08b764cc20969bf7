#pragma once
// Every tessaly-cli command, in the order the help lists them. A new command is a class derived
// from Command (words, summary, arguments and options declared in its constructor; run() works
// on one Workbench with a StderrPort) or, for a collecting command, from TableCommand (the table
// it fills and query() read from its arguments; the job and the ending are shared), plus its
// name in commandTable(); the parser, the usage errors and both help texts follow from the
// declaration.
#include "Command.h"

#include <memory>
#include <vector>

namespace tessaly::cli {

using CommandList = std::vector<std::unique_ptr<Command>>;

const CommandList& commandTable();

}  // namespace tessaly::cli
