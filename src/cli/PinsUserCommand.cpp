/*
 * Declares the pins user command, with a user name and --total defaulting to 50, and builds a
 * pins-of-user query from the name with surrounding spaces trimmed; the name is not otherwise
 * checked.
 */
#include "PinsUserCommand.h"

#include "TableCommand.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

PinsUserCommand::PinsUserCommand()
    : TableCommand({u"pins"_s, u"user"_s}, u"Collects the pins of one account, then each pin's details."_s,
                   {Argument::text(u"USERNAME"_s, u"the account's user name"_s)},
                   {Option::count(u"--total"_s, u"pins to collect at most"_s, 50)}, TableId::Pins) {}

std::optional<Query> PinsUserCommand::query(const Context& c, Workbench&, int*) const {
  return Query{.tool = QueryTool::PinsOfUser,
               .terms = {c.args.argument(u"USERNAME"_s).trimmed()},
               .total = c.args.integer(u"--total"_s)};
}

}  // namespace tessaly::cli
