#pragma once
// `pins board BOARD_ID_OR_LINK`: every pin of one board (up to --total), then the pin detail run.
#include "TableCommand.h"

namespace tessaly::cli {

class PinsBoardCommand : public TableCommand {
public:
  PinsBoardCommand();
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
};

}  // namespace tessaly::cli
