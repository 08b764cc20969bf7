#pragma once
// `people search PHRASE`: the People tab's search and profile run without a window.
#include "Command.h"

namespace tessaly::cli {

class PeopleSearchCommand : public Command {
public:
  PeopleSearchCommand();
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
