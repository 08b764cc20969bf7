#pragma once
// `ke data KEYWORDS.txt`: the Keywords Everywhere window's "Get Data" without a window. The API
// key comes from TESSALY_KE_API_KEY, the system keychain or the owner-only credentials file the
// window keeps without a keychain; never from the command line, where other users of the machine
// could read it.
#include "Command.h"

namespace tessaly::cli {

class KeDataCommand : public Command {
public:
  KeDataCommand();
  int run(const Context& context) const override;

  static constexpr const char* keyVariable = "TESSALY_KE_API_KEY";
};

}  // namespace tessaly::cli
