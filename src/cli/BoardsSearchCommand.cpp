/*
 * Declares `boards search` with a phrase argument and a --total count that defaults to 50, filling
 * the Boards table.
 */
#include "BoardsSearchCommand.h"

#include "TableCommand.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

BoardsSearchCommand::BoardsSearchCommand()
    : TableCommand({u"boards"_s, u"search"_s}, u"Searches boards by phrase, then collects each board's details."_s,
                   {Argument::text(u"PHRASE"_s, u"the words to search for"_s)},
                   {Option::count(u"--total"_s, u"boards to collect at most"_s, 50)}, TableId::Boards) {}

// The phrase is the only term. The total comes from the already checked option, or its default
// when the option is omitted.
std::optional<Query> BoardsSearchCommand::query(const Context& c, Workbench&, int*) const {
  return Query{.tool = QueryTool::BoardSearch,
               .terms = {c.args.argument(u"PHRASE"_s)},
               .total = c.args.integer(u"--total"_s)};
}

}  // namespace tessaly::cli
