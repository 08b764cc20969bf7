#include "BoardsLinksCommand.h"

#include "FinishRun.h"
#include "ListInput.h"
#include "StderrPort.h"

#include "collectors/BoardSearch.h"
#include "tools/Workbench.h"


namespace tessaly::cli {

using namespace Qt::StringLiterals;

BoardsLinksCommand::BoardsLinksCommand()
    : Command({u"boards"_s, u"links"_s}, u"Collects the details of the boards a file lists."_s,
              {Argument::file(u"LINKS.txt"_s, u"one board address per line"_s)}, {Option::output(u"BoardGrid"_s)}) {}

int BoardsLinksCommand::run(const Context& c) const {
  const QString input = c.args.argument(u"LINKS.txt"_s);
  QStringList lines;
  if (!readListFile(input, &lines, c.err)) return 1;
  if (lines.isEmpty()) {
    c.err << "tessaly-cli: the file was empty" << Qt::endl;
    return 1;
  }

  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(u"BoardGrid"_s);
  // The list is the user's own: every line is read as the import run reads typed links, and what
  // it could not use is counted.
  BoardSearch& search = bench.boards().search;
  const RunStart outcome = search.ImportBoardLinks(grid, lines, 25, bench.numThreads());
  if (search.linesSkipped() > 0)
    c.err << search.linesSkipped() << " of " << lines.size() << " lines skipped: not a board link, or a repeat"
          << Qt::endl;
  if (outcome != RunStart::Running) return 1;
  return finishRun(bench, grid, c.args.value(u"-o"_s), c.out, c.err);
}

}  // namespace tessaly::cli
