#include "AnnotationsPinsCommand.h"

#include "AnnotationsFinish.h"
#include "StderrPort.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

AnnotationsPinsCommand::AnnotationsPinsCommand()
    : Command({u"annotations"_s, u"pins"_s}, u"Collects the annotations of the pins a file lists, one row per pin."_s,
              {Argument::file(u"LINKS.txt"_s, u"one pin address, pin id or short link per line"_s)},
              {Option::output(u"AnnotationGrid"_s)}) {}

int AnnotationsPinsCommand::run(const Context& c) const {
  QString memo;
  if (!readMemoFile(c.args.argument(u"LINKS.txt"_s), &memo, c.err)) return 1;
  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(u"AnnotationGrid"_s);
  const auto outcome = bench.annotations().collectors.TopicExtractFromPinsBtnClick(grid, memo, bench.numThreads());
  if (outcome == RunStart::Refused || outcome == RunStart::Failed) return 1;
  return finishAnnotations(bench, grid, c.args.value(u"-o"_s), c.out, c.err);
}

}  // namespace tessaly::cli
