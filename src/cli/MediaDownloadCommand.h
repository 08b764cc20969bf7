#pragma once
// `media download PINS.qzdf -d DIR`: the pictures and videos of a pins project file's rows.
#include "Command.h"

namespace tessaly::cli {

class MediaDownloadCommand : public Command {
public:
  MediaDownloadCommand();
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
