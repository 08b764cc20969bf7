#include "PinsSearchCommand.h"

#include "FinishRun.h"
#include "StderrPort.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

PinsSearchCommand::PinsSearchCommand()
    : Command({u"pins"_s, u"search"_s}, u"Searches pins by phrase, then collects each pin's details."_s,
              {Argument::text(u"PHRASE"_s, u"the words to search for"_s)},
              {Option::choice(u"--scope"_s, {u"pins"_s, u"videos"_s}, u"what to search"_s, u"pins"_s),
               Option::count(u"--total"_s, u"pins to collect at most"_s, 50),
               Option::output(u"PinGrid"_s)}) {}

int PinsSearchCommand::run(const Context& c) const {
  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(u"PinGrid"_s);
  PinSearch::Options options;
  options.phrase = c.args.argument(u"PHRASE"_s);
  options.scope = c.args.value(u"--scope"_s);
  options.total = c.args.integer(u"--total"_s);
  options.numThreads = bench.numThreads();
  if (bench.pins().search.SearchBtnClickThreads(grid, options) != RunStart::Running) return 1;
  return finishRun(bench, grid, c.args.value(u"-o"_s), c.out, c.err);
}

}  // namespace tessaly::cli
