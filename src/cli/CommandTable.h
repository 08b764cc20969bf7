#pragma once
// Every tessaly-cli command, in the order the help lists them.
#include "Command.h"

#include <memory>
#include <vector>

namespace tessaly::cli {

using CommandList = std::vector<std::unique_ptr<Command>>;

const CommandList& commandTable();

}  // namespace tessaly::cli
