#pragma once
// `people search PHRASE`: the People tab's search and profile run without a window.
#include "TableCommand.h"

namespace tessaly::cli {

class PeopleSearchCommand : public TableCommand {
public:
  PeopleSearchCommand();
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
};

}  // namespace tessaly::cli
