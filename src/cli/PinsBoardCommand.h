#pragma once
// `pins board BOARD_ID_OR_LINK`: every pin of one board (up to --total), then the pin detail run.
#include "Command.h"

namespace tessaly::cli {

class PinsBoardCommand : public Command {
public:
  PinsBoardCommand();
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
