#include "BoardsUserCommand.h"

#include "FinishRun.h"
#include "StderrPort.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

namespace {

// Without the user's own row there is no board count to page by; "all" asks until the feed ends.
constexpr int kAllBoards = 100'000;

QString countOrAll(const QString& value) {
  if (value.compare(u"all"_s, Qt::CaseInsensitive) == 0) return {};
  bool ok = false;
  const int n = value.toInt(&ok);
  return ok && n >= 1 && n <= kAllBoards ? QString() : u"expected a whole number from 1 to 100000, or all"_s;
}

}  // namespace

BoardsUserCommand::BoardsUserCommand()
    : Command({u"boards"_s, u"user"_s}, u"Lists a user's boards, then collects each board's details."_s,
              {Argument::text(u"USERNAME"_s, u"the user name as in the profile address"_s)},
              {Option{u"--total"_s, u"N|all"_s, u"boards to collect at most"_s, u"50"_s, false, countOrAll},
               Option::output(u"BoardGrid"_s)}) {}

int BoardsUserCommand::run(const Context& c) const {
  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(u"BoardGrid"_s);
  const QString total = c.args.value(u"--total"_s);
  AnalyzeBoards& analyze = bench.boards().analyze;
  analyze.gridName = u"UserGrid"_s;
  analyze.userName = c.args.argument(u"USERNAME"_s);
  analyze.totalBoards = kAllBoards;
  const QStringList addresses =
      analyze.GoBtnClick(total.compare(u"all"_s, Qt::CaseInsensitive) == 0 ? u"All"_s : total);
  if (!analyze.doExtract) return 1;
  if (bench.boards().search.ImportBoardLinks(grid, addresses, 25, bench.numThreads()) !=
      RunStart::Running)
    return 1;
  return finishRun(bench, grid, c.args.value(u"-o"_s), c.out, c.err);
}

}  // namespace tessaly::cli
