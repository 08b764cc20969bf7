#pragma once
// `pins search PHRASE`: the Pins tab's search and detail run without a window.
#include "Command.h"

namespace tessaly::cli {

class PinsSearchCommand : public Command {
public:
  PinsSearchCommand();
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
