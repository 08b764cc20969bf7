#include "BoardsLinksCommand.h"

#include "FinishRun.h"
#include "StderrPort.h"

#include "collectors/BoardSearch.h"
#include "tools/Workbench.h"

#include <QFile>

namespace tessaly::cli {

using namespace Qt::StringLiterals;

BoardsLinksCommand::BoardsLinksCommand()
    : Command({u"boards"_s, u"links"_s}, u"Collects the details of the boards a file lists."_s,
              {Argument::file(u"LINKS.txt"_s, u"one board address per line"_s)}, {Option::output(u"BoardGrid"_s)}) {}

int BoardsLinksCommand::run(const Context& c) const {
  const QString input = c.args.argument(u"LINKS.txt"_s);
  QFile file(input);
  if (!file.open(QIODevice::ReadOnly)) {
    c.err << "tessaly-cli: could not read " << input << Qt::endl;
    return 1;
  }
  QString text = QString::fromUtf8(file.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& l : lines) l = l.trimmed();
  lines.removeAll(QString());
  const QStringList links = NewBoardLinks(lines, {});
  if (links.size() < lines.size())
    c.err << (lines.size() - links.size()) << " of " << lines.size()
          << " lines skipped: not a board link, or a repeat" << Qt::endl;
  if (links.isEmpty()) {
    c.err << "tessaly-cli: no valid Pinterest board links were found in " << input << Qt::endl;
    return 1;
  }

  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(u"BoardGrid"_s);
  if (bench.boards().search.ImportBoardLinks(grid, links, 25, bench.numThreads()) != BoardSearch::Outcome::RunStarted)
    return 1;
  return finishRun(bench, grid, c.args.value(u"-o"_s), c.out, c.err);
}

}  // namespace tessaly::cli
