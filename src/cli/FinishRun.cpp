#include "FinishRun.h"

#include "TableOutput.h"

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
  if (summary.filled == 0) {
    err << summary.text() << Qt::endl;
    return 1;
  }
  const bool written = writeTable(table, target, err, &bench.settings());
  if (written) out << summary.filled << " rows written to " << target << Qt::endl;
  // Scripts read the summary as the last line, whatever happened to the file.
  err << summary.text() << Qt::endl;
  return written ? 0 : 1;
}

}  // namespace tessaly::cli
