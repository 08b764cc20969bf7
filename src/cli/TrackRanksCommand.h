#pragma once
// `track ranks [NAME...] -o OUT`: where my pins, boards and profiles ranked in each run of the
// named tracked searches (all of them when none is named), written as the ranks table.
#include "Command.h"

namespace tessaly::cli {

class TrackRanksCommand : public Command {
public:
  TrackRanksCommand();
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
