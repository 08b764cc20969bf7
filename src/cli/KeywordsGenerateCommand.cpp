#include "KeywordsGenerateCommand.h"

#include "StderrPort.h"
#include "OutputSession.h"
#include "TableOutput.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

KeywordsGenerateCommand::KeywordsGenerateCommand()
    : Command({u"keywords"_s, u"generate"_s},
              u"Grows seed keywords into Pinterest's search suggestions over a letter and digit range."_s,
              {Argument::text(u"SEED[,SEED...]"_s, u"one seed, or several separated by commas; * marks where the range goes"_s)},
              {Option::choice(u"--range"_s, {u"0"_s, u"1"_s, u"2"_s, u"3"_s},
                              u"where the range goes: 0 after the seed, 1 before, 2 both, 3 two characters after"_s, u"0"_s),
               Option::output(u"KeywordGrid"_s)}) {}

int KeywordsGenerateCommand::run(const Context& c) const {
  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(u"KeywordGrid"_s);
  KeywordGenerator::Options options;
  options.seedText = c.args.argument(u"SEED[,SEED...]"_s);
  options.range = SearchRange(c.args.value(u"--range"_s).toInt());
  options.numThreads = bench.numThreads();
  KeywordGenerator& generator = bench.keywords().generator;
  const RunStart outcome = generator.KeywordsSearchBtnClick(grid, options);
  if (outcome == RunStart::Refused) return 1;
  const KeywordRunSummary& summary = generator.lastSummary();
  int status = 1;
  if (summary.added > 0) {
    const QString target = c.args.value(u"-o"_s);
    if (writeTable(grid, target, c.err, &bench.settings())) {
      reportWritten(c.err, summary.added, target);
      status = 0;
    }
  }
  // Scripts read the summary as the last line, whatever happened to the file.
  reportSummary(c.err, summary.text(), status != 0);
  return status;
}

}  // namespace tessaly::cli
