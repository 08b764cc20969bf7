#pragma once
// `ke data KEYWORDS.txt`: the Keywords Everywhere window's "Get Data" without a window. The API
// key comes from TESSALY_KE_API_KEY, the system keychain or the owner-only credentials file the
// window keeps without a keychain; never from the command line, where other users of the machine
// could read it.
#include "TableCommand.h"

namespace tessaly::cli {

class KeDataCommand : public TableCommand {
public:
  KeDataCommand();
  // Also gives the workbench its key and shows the credits left as answers tell them.
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
};

}  // namespace tessaly::cli
