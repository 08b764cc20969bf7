#pragma once
// `annotations search`: the Annotations tab's Search collector and its detail passes without a window.
#include "TableCommand.h"

namespace tessaly::cli {

class AnnotationsSearchCommand : public TableCommand {
public:
  AnnotationsSearchCommand();
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
};

}  // namespace tessaly::cli
