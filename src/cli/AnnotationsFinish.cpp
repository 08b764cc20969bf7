/*
 * Ends an annotation command by waiting for the annotation tool to go idle, then counting the
 * collected rows and the rows whose volume reads not-found. From these counts it builds a one-line
 * summary, writes the table and reports the result on the error stream. readMemoFile reuses the
 * list-file reader and joins its lines.
 */
#include "AnnotationsFinish.h"

#include "ListInput.h"
#include "OutputSession.h"
#include "TableOutput.h"

#include "core/Texts.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

namespace tessaly::cli {

int finishAnnotations(Workbench& bench, ResultsTable& table, const QString& target, QTextStream& out,
                      QTextStream& err) {
  // The tool may still be running chained passes, so a local event loop spins until its idle
  // callback quits it.
  Annotations& tool = bench.annotations().collectors;
  if (!tool.idle()) {
    QEventLoop loop;
    tool.setOnIdle([&loop] { loop.quit(); });
    loop.exec();
    // The callback captures the local loop by reference, so it is cleared before the loop goes out
    // of scope.
    tool.setOnIdle({});
  }
  // Row 0 is the header, so a grid with 4 rows holds 3 annotations; an empty grid counts as 0.
  const int rows = isGridEmpty(table) ? 0 : table.rowCount() - 1;
  QString summary = QStringLiteral("Collected ") + QString::number(rows) + QStringLiteral(" annotations");
  if (tool.passes() == 0)
    summary += QStringLiteral("; no row needed its interest page asked again.");
  else
    summary += QStringLiteral(" over ") + QString::number(tool.passes()) +
               (tool.passes() == 1 ? QStringLiteral(" detail pass; last pass: ") : QStringLiteral(" detail passes; last pass: ")) +
               bench.engine().lastSummary().text();
  // With no rows nothing is written and the summary becomes the error.
  if (rows == 0) {
    err << summary << Qt::endl;
    return 1;
  }
  // A row whose interest page could not be read keeps its name with "not-found" figures; a page
  // that was read always gives a volume, 0 included.
  int failed = 0;
  // The count runs only when the column index is above 0; data rows start at 1.
  const int volumeCol = ColExists(table, QStringLiteral("Search Volume"));
  for (int r = 1; volumeCol > 0 && r < table.rowCount(); ++r)
    if (table.cell(volumeCol, r).trimmed() == notFoundText) ++failed;
  if (failed > 0)
    summary += QStringLiteral(" ") + QString::number(failed) + QStringLiteral(" of ") + QString::number(rows) +
               (rows == 1 ? QStringLiteral(" row got") : QStringLiteral(" rows got")) +
               QStringLiteral(" no interest page.");
  const bool written = writeTable(table, target, err, &bench.settings());
  if (written) reportWritten(err, rows, target);
  reportSummary(err, summary, !written || failed == rows);
  // 0 only when the table was written and at least one row got its page; 3 rows that all failed
  // give 1.
  return written && failed < rows ? 0 : 1;
}

// On a read failure `text` is left untouched and the reason is already on `err`.
bool readMemoFile(const QString& path, QString* text, QTextStream& err) {
  QStringList lines;
  if (!readListFile(path, &lines, err)) return false;
  *text = lines.join(QLatin1Char('\n'));
  return true;
}

}  // namespace tessaly::cli
