#include "FinishRun.h"

#include "OutputSession.h"
#include "TableOutput.h"

#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <QEventLoop>

namespace tessaly::cli {

int finishRun(Workbench& bench, ResultsTable& table, const QString& target, QTextStream& out, QTextStream& err) {
  RunEngine& engine = bench.engine();
  if (engine.isActive()) {
    QEventLoop loop;
    QObject::connect(&engine, &RunEngine::runFinished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  const RunSummary summary = engine.lastSummary();
  // What the table holds is written, also rows kept with missing values; only an empty table
  // means the run found nothing.
  const int rows = isGridEmpty(table) ? 0 : table.rowCount() - 1;
  if (rows == 0) {
    err << summary.text() << Qt::endl;
    return 1;
  }
  const bool written = writeTable(table, target, err, &bench.settings());
  if (written) reportWritten(err, rows, target);
  // Scripts read the summary as the last line, whatever happened to the file.
  reportSummary(err, summary.text(), !written);
  return written ? 0 : 1;
}

}  // namespace tessaly::cli
