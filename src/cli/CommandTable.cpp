#include "CommandTable.h"

#include "AnnotationsKeywordsCommand.h"
#include "AnnotationsPinsCommand.h"
#include "AnnotationsSearchCommand.h"
#include "ConvertCommand.h"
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
      AnnotationsSearchCommand,
      AnnotationsPinsCommand,
      AnnotationsKeywordsCommand,
      ConvertCommand>();
  return table;
}

}  // namespace tessaly::cli
