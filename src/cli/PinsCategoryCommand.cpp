#include "PinsCategoryCommand.h"

#include "FinishRun.h"
#include "StderrPort.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

namespace {

QString knownCategory(const QString& keyOrName) {
  return CategorySearch::CategoryKeyFor(keyOrName).isEmpty() ? u"unknown category \""_s + keyOrName + u'"'
                                                             : QString();
}

}  // namespace

PinsCategoryCommand::PinsCategoryCommand()
    : Command({u"pins"_s, u"category"_s}, u"Collects the pins of Pinterest categories and each pin's details."_s,
              {Argument{u"KEY_OR_NAME"_s, u"a category key (home_decor) or its name (\"Home Decor\")"_s, true, true,
                        false, knownCategory}},
              {Option::count(u"--total"_s, u"pins per category at most"_s, 50), Option::output(u"PinGrid"_s)}) {}

int PinsCategoryCommand::run(const Context& c) const {
  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(u"PinGrid"_s);
  CategorySearch::Options options;
  for (const QString& a : c.args.arguments(u"KEY_OR_NAME"_s)) options.categories << CategorySearch::CategoryKeyFor(a);
  options.total = c.args.integer(u"--total"_s);
  options.numThreads = bench.numThreads();
  switch (bench.pins().categories.CategorySearchBtnClickThreads(grid, options)) {
    case RunStart::Running:
      return finishRun(bench, grid, c.args.value(u"-o"_s), c.out, c.err);
    case RunStart::Ended:
      if (bench.pins().categories.rowsAdded() == 0) c.err << "tessaly-cli: no pins were found" << Qt::endl;
      return 1;
    case RunStart::Stopped:
      // The window ends a refused page silently; a script needs to know why nothing came.
      c.err << "tessaly-cli: a category page was not found; the search ended without details" << Qt::endl;
      return 1;
    default:
      return 1;
  }
}

}  // namespace tessaly::cli
