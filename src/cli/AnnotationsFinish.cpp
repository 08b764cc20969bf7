#include "AnnotationsFinish.h"

#include "OutputSession.h"
#include "TableOutput.h"

#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

namespace tessaly::cli {

int finishAnnotations(Workbench& bench, ResultsTable& table, const QString& target, QTextStream& out,
                      QTextStream& err) {
  Annotations& tool = bench.annotations().collectors;
  if (!tool.idle()) {
    QEventLoop loop;
    tool.setOnIdle([&loop] { loop.quit(); });
    loop.exec();
    tool.setOnIdle({});
  }
  const int rows = isGridEmpty(table) ? 0 : table.rowCount() - 1;
  QString summary = QStringLiteral("Collected ") + QString::number(rows) + QStringLiteral(" annotations");
  if (tool.passes() == 0)
    summary += QStringLiteral("; no row needed its interest page asked again.");
  else
    summary += QStringLiteral(" over ") + QString::number(tool.passes()) +
               (tool.passes() == 1 ? QStringLiteral(" detail pass; last pass: ") : QStringLiteral(" detail passes; last pass: ")) +
               bench.engine().lastSummary().text();
  if (rows == 0) {
    err << summary << Qt::endl;
    return 1;
  }
  const bool written = writeTable(table, target, err, &bench.settings());
  if (written) reportWritten(err, rows, target);
  reportSummary(err, summary, !written);
  return written ? 0 : 1;
}

bool readMemoFile(const QString& path, QString* text, QTextStream& err) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    err << "tessaly-cli: could not read " << path << Qt::endl;
    return false;
  }
  *text = QString::fromUtf8(file.readAll());
  if (text->startsWith(QChar(0xFEFF))) text->remove(0, 1);
  return true;
}

}  // namespace tessaly::cli
