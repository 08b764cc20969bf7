#include "PinsUserCommand.h"

#include "FinishRun.h"
#include "StderrPort.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

PinsUserCommand::PinsUserCommand()
    : Command({u"pins"_s, u"user"_s}, u"Collects the pins of one account, then each pin's details."_s,
              {Argument::text(u"USERNAME"_s, u"the account's user name"_s)},
              {Option::count(u"--total"_s, u"pins to collect at most"_s, 50), Option::output(u"PinGrid"_s)}) {}

int PinsUserCommand::run(const Context& c) const {
  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(u"PinGrid"_s);
  AnalyzePins& analyze = bench.pins().analyze;
  analyze.gridName = u"UserGrid"_s;
  analyze.userName = c.args.argument(u"USERNAME"_s).trimmed();
  // The window knows the account's pin count from its row; here the wanted total stands for it.
  analyze.totalPins = c.args.integer(u"--total"_s);
  const QStringList addresses = analyze.GoBtnClick(QString::number(analyze.totalPins));
  if (!analyze.doExtract) return 1;
  if (bench.pins().links.ManualAnalyzeBtnClickThreads(grid, addresses.join(QLatin1Char('\n')), 25,
                                                      bench.numThreads()) != RunStart::Running)
    return 1;
  return finishRun(bench, grid, c.args.value(u"-o"_s), c.out, c.err);
}

}  // namespace tessaly::cli
