/*
 * Declares the pins links command and passes the lines readListFile returns, unchecked, as the
 * terms of a pin-links query; a file that cannot be read ends the command there.
 */
#include "PinsLinksCommand.h"

#include "TableCommand.h"
#include "ListInput.h"

#include "tools/Workbench.h"


namespace tessaly::cli {

using namespace Qt::StringLiterals;

PinsLinksCommand::PinsLinksCommand()
    : TableCommand({u"pins"_s, u"links"_s}, u"Collects the details of the pins a file lists."_s,
                   {Argument::file(u"LINKS.txt"_s, u"one pin address, pin id or short link per line"_s)},
                   {}, TableId::Pins) {}

std::optional<Query> PinsLinksCommand::query(const Context& c, Workbench&, int*) const {
  QStringList lines;
  if (!readListFile(c.args.argument(u"LINKS.txt"_s), &lines, c.err)) return std::nullopt;
  return Query{.tool = QueryTool::PinLinks, .terms = lines};
}

}  // namespace tessaly::cli
