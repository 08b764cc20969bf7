#pragma once
// `pins links LINKS.txt`: the pasted-list analysis of a file of pin links and its detail run.
#include "TableCommand.h"

namespace tessaly::cli {

class PinsLinksCommand : public TableCommand {
public:
  PinsLinksCommand();
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
};

}  // namespace tessaly::cli
