#pragma once
// `boards user USERNAME`: a user's boards from the board feed, then the board import of them.
#include "TableCommand.h"

namespace tessaly::cli {

class BoardsUserCommand : public TableCommand {
public:
  BoardsUserCommand();
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
};

}  // namespace tessaly::cli
