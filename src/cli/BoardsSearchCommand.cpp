#include "BoardsSearchCommand.h"

#include "FinishRun.h"
#include "StderrPort.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

BoardsSearchCommand::BoardsSearchCommand()
    : Command({u"boards"_s, u"search"_s}, u"Searches boards by phrase, then collects each board's details."_s,
              {Argument::text(u"PHRASE"_s, u"the words to search for"_s)},
              {Option::count(u"--total"_s, u"boards to collect at most"_s, 50), Option::output(u"BoardGrid"_s)}) {}

int BoardsSearchCommand::run(const Context& c) const {
  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(u"BoardGrid"_s);
  BoardSearch::Options options;
  options.phrase = c.args.argument(u"PHRASE"_s);
  options.total = c.args.integer(u"--total"_s);
  options.numThreads = bench.numThreads();
  if (bench.boards().search.BoardsSearchBtnClickThreads(grid, options) != RunStart::Running) return 1;
  return finishRun(bench, grid, c.args.value(u"-o"_s), c.out, c.err);
}

}  // namespace tessaly::cli
