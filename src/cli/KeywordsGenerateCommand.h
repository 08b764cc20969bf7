#pragma once
// `keywords generate "SEED[,SEED...]"`: the Keywords tab's generator without a window.
#include "Command.h"

namespace tessaly::cli {

class KeywordsGenerateCommand : public Command {
public:
  KeywordsGenerateCommand();
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
