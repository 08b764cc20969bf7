#pragma once
// `pins links LINKS.txt`: the pasted-list analysis of a file of pin links and its detail run.
#include "Command.h"

namespace tessaly::cli {

class PinsLinksCommand : public Command {
public:
  PinsLinksCommand();
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
