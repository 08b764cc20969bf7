#include "CommandTable.h"

#include "ConvertCommand.h"
#include "KeDataCommand.h"
#include "PinsCategoryCommand.h"
#include "PinsLinksCommand.h"
#include "PinsSearchCommand.h"

namespace tessaly::cli {

namespace {

template <typename... Commands>
CommandList make() {
  CommandList list;
  (list.push_back(std::make_unique<Commands>()), ...);
  return list;
}

}  // namespace

const CommandList& commandTable() {
  static const CommandList table = make<
      PinsSearchCommand,
      PinsCategoryCommand,
      PinsLinksCommand,
      KeDataCommand,
      ConvertCommand>();
  return table;
}

}  // namespace tessaly::cli
