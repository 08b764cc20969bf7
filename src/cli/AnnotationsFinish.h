#pragma once
// The end the annotation commands share: the tool may chain a detail run and an extra pass (or
// need neither), so the wait is for the tool to go idle rather than for one run's end.
#include <QString>
#include <QTextStream>

namespace tessaly {
class ResultsTable;
class Workbench;
}  // namespace tessaly

namespace tessaly::cli {

// Waits until the annotation tool is idle, writes `table` to `target` and "N rows written to
// OUT" on `out`, and leaves the summary as the last line on `err`. 0 when rows were written.
int finishAnnotations(Workbench& bench, ResultsTable& table, const QString& target, QTextStream& out,
                      QTextStream& err);
// The non-blank lines of a list file joined by line breaks, or false with the reason on `err`.
bool readMemoFile(const QString& path, QString* text, QTextStream& err);

}  // namespace tessaly::cli
