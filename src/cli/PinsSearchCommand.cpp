/*
 * Declares the pins search command, with a phrase, a --scope limited to pins or videos (default
 * pins) and a --total defaulting to 50. It copies these three values straight into a pin-search
 * query on the pins table.
 */
#include "PinsSearchCommand.h"

#include "TableCommand.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

PinsSearchCommand::PinsSearchCommand()
    : TableCommand({u"pins"_s, u"search"_s}, u"Searches pins by phrase, then collects each pin's details."_s,
                   {Argument::text(u"PHRASE"_s, u"the words to search for"_s)},
                   {Option::choice(u"--scope"_s, {u"pins"_s, u"videos"_s}, u"what to search"_s, u"pins"_s),
                    Option::count(u"--total"_s, u"pins to collect at most"_s, 50)}, TableId::Pins) {}

std::optional<Query> PinsSearchCommand::query(const Context& c, Workbench&, int*) const {
  return Query{.tool = QueryTool::PinSearch,
               .terms = {c.args.argument(u"PHRASE"_s)},
               .scope = c.args.value(u"--scope"_s),
               .total = c.args.integer(u"--total"_s)};
}

}  // namespace tessaly::cli
