#pragma once
// `keywords generate "SEED[,SEED...]"`: the Keywords tab's generator without a window.
#include "TableCommand.h"

namespace tessaly::cli {

class KeywordsGenerateCommand : public TableCommand {
public:
  KeywordsGenerateCommand();
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
};

}  // namespace tessaly::cli
