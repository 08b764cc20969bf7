/*
 * Runs `pins search` end to end without a window and holds finishPinRun, the ending shared by the
 * pin commands. runPins checks the subcommand and options, builds settings, pin grid, fetcher and
 * run engine, then starts the search. finishPinRun then waits in an event loop until the detail
 * run ends and writes the grid through QSaveFile. Status is 0 for rows written, 1 for a failed
 * start, an empty run or a failed write, and 2 for usage.
 */
#include "PinsCommand.h"

#include "StderrPort.h"
#include "collectors/PinDetails.h"
#include "collectors/PinSearch.h"
#include "core/AppSettings.h"
#include "core/HttpFetcher.h"
#include "core/RunState.h"
#include "engine/RunEngine.h"
#include "files/CsvExport.h"
#include "files/ProjectFiles.h"
#include "table/GridCatalogue.h"
#include "table/ResultsTable.h"
#include "table/TableSet.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QSaveFile>

namespace tessaly::cli {
namespace {

int usage(QTextStream& err, const QString& text) {
  err << "tessaly-cli: pins: " << text << Qt::endl;
  return 2;
}

const char* kSearchUsage = "pins search PHRASE [--scope pins|videos] [--total N] -o OUT";

}  // namespace

int runPins(const QStringList& args, const HostOverrides& overrides, int threads, QTextStream& out, QTextStream& err) {
  // The subcommand must be the first word; the option loop starts at index 1 so "search" is not
  // taken as the phrase.
  if (args.isEmpty() || args.first() != QLatin1String("search"))
    return usage(err, QStringLiteral("unknown or missing subcommand (") + QLatin1String(kSearchUsage) + QLatin1Char(')'));

  PinSearch::Options options;
  QString target;
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == QLatin1String("-o")) {
      if (!hasValue || !target.isEmpty()) return usage(err, QStringLiteral("-o needs one file name"));
      target = args[++i];
    } else if (a == QLatin1String("--scope")) {
      if (!hasValue) return usage(err, QStringLiteral("--scope needs pins or videos"));
      options.scope = args[++i];
      if (options.scope != QLatin1String("pins") && options.scope != QLatin1String("videos"))
        return usage(err, QStringLiteral("--scope takes pins or videos"));
    } else if (a == QLatin1String("--total")) {
      bool ok = false;
      options.total = hasValue ? args[++i].toInt(&ok) : 0;
      if (!ok || options.total < 1) return usage(err, QStringLiteral("--total takes a whole number above 0"));
    } else if (options.phrase.isNull() && !a.startsWith(QLatin1Char('-'))) {
      options.phrase = a;
    } else {
      return usage(err, QStringLiteral("unexpected argument ") + a + QStringLiteral(" (") + QLatin1String(kSearchUsage) +
                            QLatin1Char(')'));
    }
  }
  if (options.phrase.isNull() || target.isEmpty())
    return usage(err, QStringLiteral("needs PHRASE and -o OUT (") + QLatin1String(kSearchUsage) + QLatin1Char(')'));
  const QString ext = QFileInfo(target).suffix().toLower();
  const bool asProject = ext == QLatin1String("qzdf");
  if (!asProject && ext != QLatin1String("csv") && ext != QLatin1String("txt"))
    return usage(err, QStringLiteral("OUT must end in .qzdf, .csv or .txt"));

  AppSettings settings(overrides);
  TableSet tables;
  GridCatalogue catalogue;
  catalogue.SetGrid(tables, QStringLiteral("PinGrid"), settings);
  ResultsTable& grid = *tables.GetGridObjectByName(QStringLiteral("PinGrid"));
  options.numThreads = threads > 0 ? threads : settings.GetNumThreads();

  const QString root = settings.hosts().pinterest;
  RunState run;
  StderrPort port(err);
  HttpFetcher fetcher(settings.hosts(), run);
  RunEngine engine(run, fetcher, port);
  PinDetails details(root);
  // The detail kind is registered before the search is built and started, the same order
  // PinSession keeps.
  engine.registerKind(details.runKind());
  PinSearch search(run, fetcher, engine, port, root);

  if (search.SearchBtnClickThreads(grid, options) != PinSearch::Outcome::RunStarted) return 1;
  return finishPinRun(engine, grid, target, out, err);
}

int finishPinRun(RunEngine& engine, ResultsTable& grid, const QString& target, QTextStream& out,
                 QTextStream& err) {
  // A run that is already over is not waited for; otherwise the loop runs until runFinished quits
  // it.
  if (engine.isActive()) {
    QEventLoop loop;
    QObject::connect(&engine, &RunEngine::runFinished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  const RunSummary summary = engine.lastSummary();
  // An empty run writes no file, and the summary on err is its only output.
  if (summary.filled == 0) {
    err << summary.text() << Qt::endl;
    return 1;
  }

  // Written exactly under the name given, as a script expects.
  const bool asProject = QFileInfo(target).suffix().toLower() == QLatin1String("qzdf");
  // QSaveFile writes to a temporary file and replaces target only on commit, so a failed write
  // leaves any existing file at target unchanged.
  QSaveFile file(target);
  bool ok = file.open(QIODevice::WriteOnly);
  if (ok) ok = asProject ? ProjectFiles::writeProject(grid, &file) : CsvExport::saveTable(grid, &file);
  if (ok) ok = file.commit();
  else file.cancelWriting();
  if (!ok) {
    err << "tessaly-cli: could not write " << target << Qt::endl;
    err << summary.text() << Qt::endl;
    return 1;
  }
  // The row count goes to out and the summary last on err, so a script can read each stream on its
  // own.
  out << summary.filled << " rows written to " << target << Qt::endl;
  err << summary.text() << Qt::endl;
  return 0;
}

}  // namespace tessaly::cli
