#pragma once
// `boards links LINKS.txt`: the board import of a link file, as the import dialog's "Open" reads it.
#include "TableCommand.h"

namespace tessaly::cli {

class BoardsLinksCommand : public TableCommand {
public:
  BoardsLinksCommand();
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
  void started(const Context& context, Workbench& bench, const Query& query, RunStart start) const override;
};

}  // namespace tessaly::cli
