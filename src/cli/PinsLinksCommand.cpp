#include "PinsLinksCommand.h"

#include "FinishRun.h"
#include "ListInput.h"
#include "StderrPort.h"

#include "tools/Workbench.h"


namespace tessaly::cli {

using namespace Qt::StringLiterals;

PinsLinksCommand::PinsLinksCommand()
    : Command({u"pins"_s, u"links"_s}, u"Collects the details of the pins a file lists."_s,
              {Argument::file(u"LINKS.txt"_s, u"one pin address, pin id or short link per line"_s)},
              {Option::output(u"PinGrid"_s)}) {}

int PinsLinksCommand::run(const Context& c) const {
  QStringList lines;
  if (!readListFile(c.args.argument(u"LINKS.txt"_s), &lines, c.err)) return 1;
  const QString memo = lines.join(QLatin1Char('\n'));

  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(u"PinGrid"_s);
  if (bench.pins().links.ManualAnalyzeBtnClickThreads(grid, memo, 25, bench.numThreads()) !=
      RunStart::Running)
    return 1;
  return finishRun(bench, grid, c.args.value(u"-o"_s), c.out, c.err);
}

}  // namespace tessaly::cli
