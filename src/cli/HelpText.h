#pragma once
// The help texts, written from the command table and the global options' declarations.
#include "CommandTable.h"

#include <QString>

namespace tessaly::cli {

// `tessaly-cli --help`: every command with its arguments and options, then the global options.
// With `group` ("pins") only the commands whose first word it is.
QString mainHelp(const CommandList& table, const QString& group = {});
// `tessaly-cli pins search --help`: that command's usage, arguments and options.
QString commandHelp(const Command& command);

}  // namespace tessaly::cli
