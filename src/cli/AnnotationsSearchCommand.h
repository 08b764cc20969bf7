#pragma once
// `annotations search`: the Annotations tab's Search collector and its detail passes without a window.
#include "Command.h"

namespace tessaly::cli {

class AnnotationsSearchCommand : public Command {
public:
  AnnotationsSearchCommand();
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
