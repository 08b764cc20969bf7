#include "PeopleSearchCommand.h"

#include "FinishRun.h"
#include "StderrPort.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

PeopleSearchCommand::PeopleSearchCommand()
    : Command({u"people"_s, u"search"_s}, u"Searches Pinterest accounts by phrase, then collects each profile."_s,
              {Argument::text(u"PHRASE"_s, u"the words to search for"_s)},
              {Option::count(u"--total"_s, u"accounts to collect at most"_s, 50), Option::output(u"UserGrid"_s)}) {}

int PeopleSearchCommand::run(const Context& c) const {
  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(u"UserGrid"_s);
  PeopleSearch::Options options;
  options.phrase = c.args.argument(u"PHRASE"_s);
  options.total = c.args.integer(u"--total"_s);
  options.numThreads = bench.numThreads();
  if (bench.people().search.SearchPeopleBtnClickThreads(grid, options) != RunStart::Running) return 1;
  return finishRun(bench, grid, c.args.value(u"-o"_s), c.out, c.err);
}

}  // namespace tessaly::cli
