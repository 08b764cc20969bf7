#include "AnnotationsSearchCommand.h"

#include "AnnotationsFinish.h"
#include "StderrPort.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

AnnotationsSearchCommand::AnnotationsSearchCommand()
    : Command({u"annotations"_s, u"search"_s},
              u"Collects the annotations of the pins a phrase finds, with their interest figures."_s,
              {Argument::text(u"PHRASE"_s, u"the words to search for"_s)},
              {Option::choice(u"--scope"_s, {u"pins"_s, u"videos"_s}, u"what to search"_s, u"pins"_s),
               Option::count(u"--total"_s, u"annotations to collect at most"_s, 50),
               Option::output(u"AnnotationGrid"_s)}) {}

int AnnotationsSearchCommand::run(const Context& c) const {
  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(u"AnnotationGrid"_s);
  const auto outcome = bench.annotations().collectors.TopicSearchBtnClick(
      grid, c.args.argument(u"PHRASE"_s), c.args.value(u"--scope"_s), c.args.integer(u"--total"_s), bench.numThreads());
  if (outcome == RunStart::Refused || outcome == RunStart::Failed) return 1;
  return finishAnnotations(bench, grid, c.args.value(u"-o"_s), c.out, c.err);
}

}  // namespace tessaly::cli
