#pragma once
// `pins search PHRASE`: the Pins tab's search and detail run without a window.
#include "TableCommand.h"

namespace tessaly::cli {

class PinsSearchCommand : public TableCommand {
public:
  PinsSearchCommand();
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
};

}  // namespace tessaly::cli
