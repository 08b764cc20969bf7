/*
 * Holds the one list of commands in the order the help shows them. The list is built once from the
 * class list through make(), and each command is owned for the life of the program.
 */
#include "CommandTable.h"

#include "BoardsLinksCommand.h"
#include "BoardsSearchCommand.h"
#include "BoardsUserCommand.h"
#include "AnnotationsKeywordsCommand.h"
#include "AnnotationsPinsCommand.h"
#include "AnnotationsSearchCommand.h"
#include "ConvertCommand.h"
#include "DiffCommand.h"
#include "KeywordsGenerateCommand.h"
#include "MediaDownloadCommand.h"
#include "PeopleLinksCommand.h"
#include "PeopleSearchCommand.h"
#include "PinsBoardCommand.h"
#include "KeDataCommand.h"
#include "PinsCategoryCommand.h"
#include "PinsLinksCommand.h"
#include "PinsSearchCommand.h"
#include "PinsUserCommand.h"
#include "TrackCommands.h"
#include "TrackRanksCommand.h"
#include "TrendsCommands.h"

namespace tessaly::cli {

namespace {

// The fold expression default-constructs one command per listed type and appends it, so the order
// of the list is the order of the template arguments.
template <typename... Commands>
CommandList make() {
  CommandList list;
  (list.push_back(std::make_unique<Commands>()), ...);
  return list;
}

}  // namespace

const CommandList& commandTable() {
  // The local static is built on the first call only; later calls return the same list. Because
  // longestMatch keeps the earlier entry on a tie, this order also decides between two commands
  // with equal word lists.
  static const CommandList table = make<
      PinsSearchCommand,
      PinsCategoryCommand,
      PinsLinksCommand,
      KeywordsGenerateCommand,
      MediaDownloadCommand,
      BoardsSearchCommand,
      BoardsLinksCommand,
      BoardsUserCommand,
      PinsBoardCommand,
      PinsUserCommand,
      PeopleSearchCommand,
      PeopleLinksCommand,
      AnnotationsSearchCommand,
      AnnotationsPinsCommand,
      AnnotationsKeywordsCommand,
      KeDataCommand,
      TrendsGenerateCommand,
      TrendsKeywordsCommand,
      TrendsRelatedCommand,
      TrendsLatestCommand,
      ConvertCommand,
      DiffCommand,
      TrackAddCommand,
      TrackListCommand,
      TrackRunCommand,
      TrackDiffCommand,
      TrackRanksCommand,
      TrackHistoryCommand,
      TrackExportCommand,
      TrackRemoveCommand>();
  return table;
}

}  // namespace tessaly::cli
