#pragma once
// `diff OLD NEW -o OUT`: what changed between two project files of one kind, read as two complete
// runs of a search: new and gone items, rank moves and each figure's change, written as the
// changes table.
#include "Command.h"

namespace tessaly::cli {

class DiffCommand : public Command {
public:
  DiffCommand();
  QString crossCheck(const ParsedArgs& args) const override;
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
