#pragma once
// `people links LINKS.txt`: the People tab's import of user links and names, then the profile run.
#include "TableCommand.h"

namespace tessaly::cli {

class PeopleLinksCommand : public TableCommand {
public:
  PeopleLinksCommand();
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
};

}  // namespace tessaly::cli
