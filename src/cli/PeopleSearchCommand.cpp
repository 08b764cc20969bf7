/*
 * Declares the people search command, a phrase and --total defaulting to 50 on the users table,
 * and copies both straight into a people-search query with no further checks.
 */
#include "PeopleSearchCommand.h"

#include "TableCommand.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

PeopleSearchCommand::PeopleSearchCommand()
    : TableCommand({u"people"_s, u"search"_s}, u"Searches Pinterest accounts by phrase, then collects each profile."_s,
                   {Argument::text(u"PHRASE"_s, u"the words to search for"_s)},
                   {Option::count(u"--total"_s, u"accounts to collect at most"_s, 50)}, TableId::Users) {}

std::optional<Query> PeopleSearchCommand::query(const Context& c, Workbench&, int*) const {
  return Query{.tool = QueryTool::PeopleSearch,
               .terms = {c.args.argument(u"PHRASE"_s)},
               .total = c.args.integer(u"--total"_s)};
}

}  // namespace tessaly::cli
