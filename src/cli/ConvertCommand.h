#pragma once
// `convert IN -o OUT`: reads a project file of any kind (chosen by IN's extension) into a table
// built from the column catalogue and writes it again as OUT's extension says: the same kind of
// project file or one of the formats every table has.
#include "Command.h"

namespace tessaly::cli {

class ConvertCommand : public Command {
public:
  ConvertCommand();
  QString crossCheck(const ParsedArgs& args) const override;
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
