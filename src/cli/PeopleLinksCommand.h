#pragma once
// `people links LINKS.txt`: the People tab's import of user links and names, then the profile run.
#include "Command.h"

namespace tessaly::cli {

class PeopleLinksCommand : public Command {
public:
  PeopleLinksCommand();
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
