#pragma once
// The end every collecting command shares: wait for the workbench's run, write the table, and
// leave the run's summary as the last line on standard error.
#include <QString>
#include <QTextStream>

namespace tessaly {
class ResultsTable;
class Workbench;
}  // namespace tessaly

namespace tessaly::cli {

// Waits while the engine runs, then writes `table` to `target` (writeTable) and "N rows written
// to OUT" on `out`. Returns 0 when rows were written, 1 when the run filled none (nothing is
// written then) or the file could not be written.
int finishRun(Workbench& bench, ResultsTable& table, const QString& target, QTextStream& out, QTextStream& err);

}  // namespace tessaly::cli
