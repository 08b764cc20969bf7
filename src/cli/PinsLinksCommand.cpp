#include "PinsLinksCommand.h"

#include "FinishRun.h"
#include "StderrPort.h"

#include "tools/Workbench.h"

#include <QFile>

namespace tessaly::cli {

using namespace Qt::StringLiterals;

PinsLinksCommand::PinsLinksCommand()
    : Command({u"pins"_s, u"links"_s}, u"Collects the details of the pins a file lists."_s,
              {Argument::file(u"LINKS.txt"_s, u"one pin address, pin id or short link per line"_s)},
              {Option::output(u"PinGrid"_s)}) {}

int PinsLinksCommand::run(const Context& c) const {
  const QString input = c.args.argument(u"LINKS.txt"_s);
  QFile file(input);
  if (!file.open(QIODevice::ReadOnly)) {
    c.err << "tessaly-cli: could not read " << input << Qt::endl;
    return 1;
  }
  QString memo = QString::fromUtf8(file.readAll());
  if (memo.startsWith(QChar(0xFEFF))) memo.remove(0, 1);

  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(u"PinGrid"_s);
  if (bench.pins().links.ManualAnalyzeBtnClickThreads(grid, memo, 25, bench.numThreads()) !=
      PinLinks::Outcome::RunStarted)
    return 1;
  return finishRun(bench, grid, c.args.value(u"-o"_s), c.out, c.err);
}

}  // namespace tessaly::cli
