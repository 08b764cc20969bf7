#pragma once
// `annotations pins`: the Annotations tab's Pins collector and its detail passes without a window.
#include "Command.h"

namespace tessaly::cli {

class AnnotationsPinsCommand : public Command {
public:
  AnnotationsPinsCommand();
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
