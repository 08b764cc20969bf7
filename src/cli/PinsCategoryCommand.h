#pragma once
// `pins category KEY_OR_NAME...`: the category search over the given categories and its detail
// run.
#include "TableCommand.h"

namespace tessaly::cli {

class PinsCategoryCommand : public TableCommand {
public:
  PinsCategoryCommand();
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
  void started(const Context& context, Workbench& bench, const Query& query, RunStart start) const override;
};

}  // namespace tessaly::cli
