#include "TableCommand.h"

#include "OutputSession.h"
#include "StderrPort.h"
#include "TableOutput.h"

#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Job.h"
#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

namespace {

QList<Option> withOutput(QList<Option> options, TableId table) {
  options << Option::output(table);
  return options;
}

}  // namespace

TableCommand::TableCommand(QStringList words, QString summary, QList<Argument> arguments, QList<Option> options,
                           TableId table)
    : Command(std::move(words), std::move(summary), std::move(arguments), withOutput(std::move(options), table)),
      table_(table) {}

int TableCommand::run(const Context& c) const {
  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  int status = 1;
  const std::optional<Query> q = query(c, bench, &status);
  if (!q) return status;
  Job job(bench, *q, bench.freshTable(table_));
  const RunStart start = job.start();
  started(c, bench, *q, start);
  if (!job.hasResult()) {
    // A run a bound ended before it had anything says which bound; other ends were told already.
    if (!job.summary().cutShort.isEmpty()) reportSummary(c.err, job.summary().text, true);
    return 1;
  }
  job.wait();
  return finishJob(bench, job.table(), job.summary(), c.args.value(u"-o"_s), c.err);
}

int finishJob(Workbench& bench, ResultsTable& table, const JobSummary& summary, const QString& target,
              QTextStream& err) {
  // Only a job that left nothing to show found nothing; rows kept with missing values are written.
  if (summary.rows == 0) {
    reportSummary(err, summary.text, true);
    return 1;
  }
  const bool written = writeTable(table, target, err, &bench.settings());
  // The file holds every row of the table, filled or not; how many the run filled is the
  // summary's to say (Keywords Everywhere counts its filled keywords there).
  if (written) reportWritten(err, isGridEmpty(table) ? 0 : table.rowCount() - 1, target);
  // A partial result is written (what came is worth keeping) but never passes for a whole one.
  const bool partial = written && summary.usable && summary.partial();
  if (partial) err << "tessaly-cli: partial result: " << summary.lossText() << Qt::endl;
  // Scripts read the summary as the last line, whatever happened to the file.
  reportSummary(err, summary.text, !written || !summary.usable || partial);
  if (!written || !summary.usable) return 1;
  return partial ? 3 : 0;
}

}  // namespace tessaly::cli
