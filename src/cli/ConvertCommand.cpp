#include "ConvertCommand.h"

#include "StderrPort.h"

#include "core/AppSettings.h"
#include "core/UserPort.h"
#include "files/CsvExport.h"
#include "files/ProjectFiles.h"
#include "table/GridCatalogue.h"
#include "table/ResultsTable.h"
#include "table/TableSet.h"

#include <QFileInfo>
#include <QSaveFile>

namespace tessaly::cli {
namespace {


int usage(QTextStream& err, const QString& text) {
  err << "tessaly-cli: convert: " << text << Qt::endl;
  return 2;
}

}  // namespace

int runConvert(const QStringList& argsIn, const HostOverrides& overrides, QTextStream& out, QTextStream& err) {
  QString in, target;
  for (qsizetype i = 0; i < argsIn.size(); ++i) {
    const QString& a = argsIn[i];
    if (a == QLatin1String("-o")) {
      if (i + 1 >= argsIn.size() || !target.isEmpty()) return usage(err, QStringLiteral("-o needs one file name"));
      target = argsIn[++i];
    } else if (in.isEmpty() && !a.startsWith(QLatin1Char('-'))) {
      in = a;
    } else {
      return usage(err, QStringLiteral("unexpected argument ") + a + QStringLiteral(" (convert IN -o OUT)"));
    }
  }
  if (in.isEmpty() || target.isEmpty()) return usage(err, QStringLiteral("needs IN and -o OUT"));

  const ProjectKind* kind = ProjectFiles::kindForExtension(QFileInfo(in).suffix());
  if (!kind) return usage(err, QStringLiteral("IN must be a project file (qzdf, qzbf, qzpf, qzkf, qztf, qzaf, qkdf)"));
  const QString outExt = QFileInfo(target).suffix().toLower();
  SaveFormat format;
  if (outExt == QLatin1String("csv")) format = SaveFormat::Csv;
  else if (outExt == QLatin1String("txt")) format = SaveFormat::Txt;
  else if (outExt == kind->extension) format = SaveFormat::Project;
  else return usage(err, QStringLiteral("OUT must end in .") + kind->extension + QStringLiteral(", .csv or .txt"));

  AppSettings settings(overrides);
  TableSet tables;
  GridCatalogue catalogue;
  catalogue.SetGrid(tables, kind->gridName, settings);
  ResultsTable* grid = tables.GetGridObjectByName(kind->gridName);
  if (!grid) return usage(err, QStringLiteral("no table for ") + kind->gridName);

  StderrPort port(err);
  const ProjectFiles::LoadResult loaded = ProjectFiles::load(*grid, {in}, catalogue, port);
  if (!loaded.complete) {
    if (!port.said) err << "tessaly-cli: could not read " << in << Qt::endl;
    return 1;
  }
  if (grid->cell(3, 1).isEmpty()) {
    err << "tessaly-cli: The table is empty" << Qt::endl;
    return 1;
  }
  // Written exactly under the name given (no extension forcing, as a dialog would do).
  QSaveFile file(target);
  bool ok = file.open(QIODevice::WriteOnly);
  if (ok) ok = format == SaveFormat::Project ? ProjectFiles::writeProject(*grid, &file)
                                             : CsvExport::saveTable(*grid, &file);
  if (ok) ok = file.commit();
  else file.cancelWriting();
  if (!ok) {
    err << "tessaly-cli: could not write " << target << Qt::endl;
    return 1;
  }
  out << loaded.rowsLoaded << " rows written to " << target << Qt::endl;
  return 0;
}

}  // namespace tessaly::cli
