#pragma once
// `boards links LINKS.txt`: the board import of a link file, as the import dialog's "Open" reads it.
#include "Command.h"

namespace tessaly::cli {

class BoardsLinksCommand : public Command {
public:
  BoardsLinksCommand();
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
