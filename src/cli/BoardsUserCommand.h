#pragma once
// `boards user USERNAME`: a user's boards from the board feed, then the board import of them.
#include "Command.h"

namespace tessaly::cli {

class BoardsUserCommand : public Command {
public:
  BoardsUserCommand();
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
