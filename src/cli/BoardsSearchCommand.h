#pragma once
// `boards search PHRASE`: the Boards tab's search and detail run without a window.
#include "Command.h"

namespace tessaly::cli {

class BoardsSearchCommand : public Command {
public:
  BoardsSearchCommand();
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
