#pragma once
// `boards search PHRASE`: the Boards tab's search and detail run without a window.
#include "TableCommand.h"

namespace tessaly::cli {

class BoardsSearchCommand : public TableCommand {
public:
  BoardsSearchCommand();
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
};

}  // namespace tessaly::cli
