#pragma once
// `annotations pins`: the Annotations tab's Pins collector and its detail passes without a window.
#include "TableCommand.h"

namespace tessaly::cli {

class AnnotationsPinsCommand : public TableCommand {
public:
  AnnotationsPinsCommand();
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
};

}  // namespace tessaly::cli
