#pragma once
// `annotations keywords`: the Annotations tab's Keywords collector and its detail passes without a window.
#include "TableCommand.h"

namespace tessaly::cli {

class AnnotationsKeywordsCommand : public TableCommand {
public:
  AnnotationsKeywordsCommand();
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
};

}  // namespace tessaly::cli
