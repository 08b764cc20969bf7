#pragma once
// `tessaly-cli pins search PHRASE [--scope pins|videos] [--total N] -o OUT`: the Pins tab's search
// and detail run without a window, the table written as OUT's extension says (qzdf, csv, txt).
#include <QStringList>
#include <QTextStream>

namespace tessaly {
struct HostOverrides;
class ResultsTable;
class RunEngine;
}

namespace tessaly::cli {

// `args` are the words after "pins"; `threads` is --threads (0: the "NumThreads" setting).
// Returns 0 when rows were written, 1 when the search failed or filled nothing, 2 for a usage
// error. Progress and messages go to `err`, the run's summary as its last line.
int runPins(const QStringList& args, const HostOverrides& overrides, int threads, QTextStream& out, QTextStream& err);

// The end every pin command shares: waits for the detail run, then writes the table to `target`
// (a .qzdf project file, else the CSV layout) and the run's summary as the last line on `err`.
// Returns 0 when rows were written, 1 when none were filled or the file could not be written.
int finishPinRun(RunEngine& engine, ResultsTable& grid, const QString& target, QTextStream& out,
                 QTextStream& err);

}  // namespace tessaly::cli
