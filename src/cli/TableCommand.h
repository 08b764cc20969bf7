#pragma once
// A command that runs one query into one table and writes it: it names the table it fills
// (which gives `-o OUT` its extensions), reads its query from its arguments, and shares one
// ending: wait for the job, write the table, leave the job's summary as the last line.
#include "Command.h"

#include "engine/RunStart.h"
#include "table/TableRegistry.h"
#include "tools/Query.h"

#include <optional>

namespace tessaly {
class ResultsTable;
class Workbench;
struct JobSummary;
}  // namespace tessaly

namespace tessaly::cli {

class TableCommand : public Command {
public:
  TableId table() const { return table_; }
  int run(const Context& context) const final;

  // The query the arguments ask for, or std::nullopt when they make none; then the reason is on
  // `context.err` and `*status` is the exit status (1 unless set). `track add` asks it too, so a
  // tracked search is read with the command's own checks.
  virtual std::optional<Query> query(const Context& context, Workbench& bench, int* status) const = 0;

protected:
  // `options` without `-o OUT`, which is added for `table`.
  TableCommand(QStringList words, QString summary, QList<Argument> arguments, QList<Option> options, TableId table);

  // After the start: notes on what the input held (lines skipped, why nothing was found).
  virtual void started(const Context& context, Workbench& bench, const Query& query, RunStart start) const {}

private:
  TableId table_;
};

// Writes the table a job filled to `target` and "N rows written to OUT"; the summary is the last
// line on `err` whatever happened to the file. 0 when rows were written and carry their figures.
int finishJob(Workbench& bench, ResultsTable& table, const JobSummary& summary, const QString& target,
              QTextStream& err);

}  // namespace tessaly::cli
