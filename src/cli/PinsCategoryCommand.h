#pragma once
// `pins category KEY_OR_NAME...`: the category search over the given categories and its detail
// run.
#include "Command.h"

namespace tessaly::cli {

class PinsCategoryCommand : public Command {
public:
  PinsCategoryCommand();
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
