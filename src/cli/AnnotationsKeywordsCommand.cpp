#include "AnnotationsKeywordsCommand.h"

#include "AnnotationsFinish.h"
#include "StderrPort.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

AnnotationsKeywordsCommand::AnnotationsKeywordsCommand()
    : Command({u"annotations"_s, u"keywords"_s}, u"Looks up the interest page of each keyword phrase a file lists."_s,
              {Argument::file(u"KEYWORDS.txt"_s, u"one keyword phrase per line"_s)},
              {Option::output(u"AnnotationGrid"_s)}) {}

int AnnotationsKeywordsCommand::run(const Context& c) const {
  QString memo;
  if (!readMemoFile(c.args.argument(u"KEYWORDS.txt"_s), &memo, c.err)) return 1;
  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(u"AnnotationGrid"_s);
  const auto outcome = bench.annotations().collectors.TopicsKeywordsExtractBtnClick(grid, memo, bench.numThreads());
  if (outcome == RunStart::Refused || outcome == RunStart::Failed) return 1;
  return finishAnnotations(bench, grid, c.args.value(u"-o"_s), c.out, c.err);
}

}  // namespace tessaly::cli
