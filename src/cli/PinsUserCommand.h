#pragma once
// `pins user USERNAME`: every pin of one account (up to --total), then the pin detail run.
#include "TableCommand.h"

namespace tessaly::cli {

class PinsUserCommand : public TableCommand {
public:
  PinsUserCommand();
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
};

}  // namespace tessaly::cli
