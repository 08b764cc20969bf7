/*
 * Builds, for one table, the ordered list of formats it can be written as, each an extension
 * paired with a function that writes the table to an open device. The table's project kind, when
 * it has one, comes first, then CSV and TXT sharing one writer, an HTML report for tables with a
 * feed, XLSX and JSON Lines. Callers pick a writer with tableWriterFor and pass WriteOptions,
 * whose settings and notes may be null.
 */
#include "files/TableWriters.h"

#include "core/AppSettings.h"
#include "files/CsvExport.h"
#include "files/JsonLinesExport.h"
#include "files/ProjectFiles.h"
#include "files/XlsxExport.h"
#include "reports/HtmlReport.h"
#include "table/ResultsTable.h"

#include <QFileDevice>

namespace tessaly {

QList<TableWriter> tableWriters(TableId id) {
  const TableInfo& info = tableInfo(id);
  QList<TableWriter> writers;
  if (const ProjectKind* kind = ProjectFiles::kindForGrid(info.gridName))
    writers << TableWriter{kind->extension, [](ResultsTable& t, QIODevice* d, const WriteOptions&) {
                             return ProjectFiles::writeProject(t, d);
                           }};
  const auto csv = [](ResultsTable& t, QIODevice* d, const WriteOptions& o) {
    CsvOptions options = CsvExport::optionsFrom(o.settings);
    // The caller can only switch plain numbers on, never off when the settings already ask for
    // them.
    options.plainNumbers = options.plainNumbers || o.plainNumbers;
    options.byteOrderMark = o.byteOrderMark;
    return CsvExport::saveTable(t, d, options);
  };
  writers << TableWriter{QStringLiteral("csv"), csv} << TableWriter{QStringLiteral("txt"), csv};
  // The report pages belong to the tables with pictures and cards: pins, boards and people.
  if (info.hasFeed)
    writers << TableWriter{QStringLiteral("html"), [](ResultsTable& t, QIODevice* d, const WriteOptions& o) {
                             return HtmlReport::write(t, o.feed ? ReportKind::Feed : ReportKind::Table, d,
                                                      ReportOptions{o.settings ? o.settings->hosts().pinterest
                                                                               : QString()});
                           }};
  writers << TableWriter{QStringLiteral("xlsx"), [](ResultsTable& t, QIODevice* d, const WriteOptions& o) {
                           XlsxReport report;
                           const bool ok = XlsxExport::write(t, d, {}, &report);
                           if (ok && o.notes) {
                             // Notes are added only after a successful write; they name the file
                             // when the device is a file, and carry an empty name otherwise.
                             const auto* file = qobject_cast<const QFileDevice*>(d);
                             *o.notes << XlsxExport::notes(report, file ? file->fileName() : QString());
                           }
                           return ok;
                         }};
  writers << TableWriter{QStringLiteral("jsonl"), [](ResultsTable& t, QIODevice* d, const WriteOptions&) {
                           return JsonLinesExport::write(t, d);
                         }};
  return writers;
}

// Exact, case-sensitive match on the first writer found; the pointer points into `writers` and is
// valid only while that list lives.
const TableWriter* tableWriterFor(const QList<TableWriter>& writers, const QString& extension) {
  for (const TableWriter& w : writers)
    if (w.extension == extension) return &w;
  return nullptr;
}

}  // namespace tessaly
