#pragma once
// `annotations keywords`: the Annotations tab's Keywords collector and its detail passes without a window.
#include "Command.h"

namespace tessaly::cli {

class AnnotationsKeywordsCommand : public Command {
public:
  AnnotationsKeywordsCommand();
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
