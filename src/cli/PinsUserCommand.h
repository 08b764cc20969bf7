#pragma once
// `pins user USERNAME`: every pin of one account (up to --total), then the pin detail run.
#include "Command.h"

namespace tessaly::cli {

class PinsUserCommand : public Command {
public:
  PinsUserCommand();
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
