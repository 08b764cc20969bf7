#include "PeopleLinksCommand.h"

#include "FinishRun.h"
#include "ListInput.h"
#include "StderrPort.h"

#include "collectors/BoardLinks.h"
#include "collectors/UserLinks.h"
#include "tools/Workbench.h"


namespace tessaly::cli {

using namespace Qt::StringLiterals;

PeopleLinksCommand::PeopleLinksCommand()
    : Command({u"people"_s, u"links"_s}, u"Collects the profiles of the accounts a file lists."_s,
              {Argument::file(u"LINKS.txt"_s, u"one profile address, board address or user name per line"_s)},
              {Option::output(u"UserGrid"_s)}) {}

int PeopleLinksCommand::run(const Context& c) const {
  const QString input = c.args.argument(u"LINKS.txt"_s);
  QStringList lines;
  if (!readListFile(input, &lines, c.err)) return 1;
  if (lines.isEmpty()) {
    c.err << "tessaly-cli: the file was empty" << Qt::endl;
    return 1;
  }
  const UserLinkLoad load = LoadUserLinks(lines);
  if (load.skipped > 0)
    c.err << load.skipped << (load.skipped == 1 ? " line was" : " lines were")
          << " skipped: not a user link or user name, or listed before" << Qt::endl;
  if (!load.refused.isEmpty()) c.err << "tessaly-cli: " << SkippedLinesNote(load.refused, u"user"_s) << Qt::endl;
  if (load.added.isEmpty()) {
    c.err << "No valid Pinterest user links were found in the file. All links must be the correct format. Example: "
          << ExampleUserAddress() << Qt::endl;
    return 1;
  }

  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(u"UserGrid"_s);
  PeopleSearch::Options options;
  options.numThreads = bench.numThreads();
  if (bench.people().search.ImportUsers(grid, load.added, options) != RunStart::Running) return 1;
  return finishRun(bench, grid, c.args.value(u"-o"_s), c.out, c.err);
}

}  // namespace tessaly::cli
