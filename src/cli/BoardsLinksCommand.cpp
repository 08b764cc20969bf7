#include "BoardsLinksCommand.h"

#include "TableCommand.h"
#include "ListInput.h"

#include "collectors/BoardSearch.h"
#include "tools/Workbench.h"


namespace tessaly::cli {

using namespace Qt::StringLiterals;

BoardsLinksCommand::BoardsLinksCommand()
    : TableCommand({u"boards"_s, u"links"_s}, u"Collects the details of the boards a file lists."_s,
                   {Argument::file(u"LINKS.txt"_s, u"one board address per line"_s)}, {}, TableId::Boards) {}

std::optional<Query> BoardsLinksCommand::query(const Context& c, Workbench&, int*) const {
  QStringList lines;
  if (!readListFile(c.args.argument(u"LINKS.txt"_s), &lines, c.err)) return std::nullopt;
  if (lines.isEmpty()) {
    c.err << "tessaly-cli: the file was empty" << Qt::endl;
    return std::nullopt;
  }
  return Query{.tool = QueryTool::BoardLinks, .terms = lines};
}

void BoardsLinksCommand::started(const Context& c, Workbench& bench, const Query& query, RunStart) const {
  // The list is the user's own: every line is read as the import run reads typed links, and what
  // it could not use is counted.
  const BoardSearch& search = bench.boards().search;
  if (search.linesSkipped() > 0)
    c.err << search.linesSkipped() << " of " << query.terms.size() << " lines skipped: not a board link, or a repeat"
          << Qt::endl;
}

}  // namespace tessaly::cli
