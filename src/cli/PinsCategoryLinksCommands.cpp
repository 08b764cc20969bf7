/*
 * Runs the two pin commands that parse their own words by hand: the category search and the
 * links-file analysis. Each checks its words and requires an output ending in .qzdf, .csv or .txt.
 * It then builds a PinSession that wires settings, pin grid, fetcher and run engine as the window
 * does, starts its collector on the grid and hands the engine to finishPinRun to wait and write.
 * Usage errors return 2 before any session or network work.
 */
#include "PinsCategoryLinksCommands.h"

#include "PinsCommand.h"
#include "StderrPort.h"
#include "collectors/CategorySearch.h"
#include "collectors/PinDetails.h"
#include "collectors/PinLinks.h"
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
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace tessaly::cli {
namespace {

const char* kCategoryUsage = "pins category KEY_OR_NAME... [--total N] -o OUT";
const char* kLinksUsage = "pins links LINKS.txt -o OUT";

// Returns 2 so a caller can return this result directly as its usage status.
int usage(QTextStream& err, const char* command, const QString& text) {
  err << "tessaly-cli: pins " << command << ": " << text << Qt::endl;
  return 2;
}

// Only the extension counts, case-insensitively: "out.CSV" passes, while "out" or "out.json" does
// not.
bool outputKindOk(const QString& target) {
  const QString ext = QFileInfo(target).suffix().toLower();
  return ext == QLatin1String("qzdf") || ext == QLatin1String("csv") || ext == QLatin1String("txt");
}

// Everything a pin collector needs, laid out as the window lays it out.
struct PinSession {
  // Members are built in declaration order, and later initializers read earlier ones (fetcher
  // takes settings' hosts and run, engine takes run, fetcher and port), so this order must be
  // kept.
  AppSettings settings;
  TableSet tables;
  GridCatalogue catalogue;
  // Points into tables; it is set in the constructor body once the catalogue has made the PinGrid.
  ResultsTable* grid = nullptr;
  RunState run;
  StderrPort port;
  HttpFetcher fetcher;
  RunEngine engine;
  PinDetails details;
  PinSearch pins;
  // Comes from --threads when above 0, else from the saved setting: 0 gives the setting, 8 gives
  // 8.
  int numThreads;

  PinSession(const HostOverrides& overrides, int threads, QTextStream& err)
      : settings(overrides),
        port(err),
        fetcher(settings.hosts(), run),
        engine(run, fetcher, port),
        details(settings.hosts().pinterest),
        pins(run, fetcher, engine, port, settings.hosts().pinterest),
        numThreads(threads > 0 ? threads : settings.GetNumThreads()) {
    catalogue.SetGrid(tables, QStringLiteral("PinGrid"), settings);
    grid = tables.GetGridObjectByName(QStringLiteral("PinGrid"));
    engine.registerKind(details.runKind());
  }

  // Waits for the detail run, then writes the table under the name given (no extension forcing,
  // as a script expects).
  int finish(const QString& target, QTextStream& out, QTextStream& err) {
    return finishPinRun(engine, *grid, target, out, err);
  }
};

}  // namespace

int runPinsCategory(const QStringList& args, const HostOverrides& overrides, int threads, QTextStream& out,
                    QTextStream& err) {
  const char* cmd = "category";
  CategorySearch::Options options;
  QString target;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // hasValue is checked before args[++i] is read, so an option given last reports a usage error
    // instead of reading past the list.
    const bool hasValue = i + 1 < args.size();
    if (a == QLatin1String("-o")) {
      // A second -o is refused rather than replacing the first.
      if (!hasValue || !target.isEmpty()) return usage(err, cmd, QStringLiteral("-o needs one file name"));
      target = args[++i];
    } else if (a == QLatin1String("--total")) {
      bool ok = false;
      // A missing or non-numeric value leaves ok false, while "0" or "-3" parse but fail the
      // above-0 check, so all of these give the same message.
      options.total = hasValue ? args[++i].toInt(&ok) : 0;
      if (!ok || options.total < 1) return usage(err, cmd, QStringLiteral("--total takes a whole number above 0"));
    } else if (!a.startsWith(QLatin1Char('-'))) {
      // Each word is mapped to its key here, so names such as "Home Decor" and keys collect alike,
      // and one unknown word ends the whole command.
      const QString key = CategorySearch::CategoryKeyFor(a);
      if (key.isEmpty()) return usage(err, cmd, QStringLiteral("unknown category \"") + a + QLatin1Char('"'));
      options.categories << key;
    } else {
      return usage(err, cmd, QStringLiteral("unexpected argument ") + a + QStringLiteral(" (") +
                                 QLatin1String(kCategoryUsage) + QLatin1Char(')'));
    }
  }
  if (options.categories.isEmpty() || target.isEmpty())
    return usage(err, cmd, QStringLiteral("needs at least one category and -o OUT (") +
                               QLatin1String(kCategoryUsage) + QLatin1Char(')'));
  if (!outputKindOk(target)) return usage(err, cmd, QStringLiteral("OUT must end in .qzdf, .csv or .txt"));

  PinSession session(overrides, threads, err);
  options.numThreads = session.numThreads;
  CategorySearch search(session.run, session.fetcher, session.engine, session.port, session.pins,
                        session.settings.hosts().pinterest);
  const CategorySearch::Outcome outcome = search.CategorySearchBtnClickThreads(*session.grid, options);
  // NoRows and Stopped get their own messages; any other outcome but RunStarted returns 1 with no
  // message here.
  if (outcome == CategorySearch::Outcome::NoRows) {
    err << "tessaly-cli: no pins were found" << Qt::endl;
    return 1;
  }
  if (outcome == CategorySearch::Outcome::Stopped) {
    // The window ends a refused page silently; a script needs to know why nothing came.
    err << "tessaly-cli: a category page was not found; the search ended without details" << Qt::endl;
    return 1;
  }
  if (outcome != CategorySearch::Outcome::RunStarted) return 1;
  return session.finish(target, out, err);
}

int runPinsLinks(const QStringList& args, const HostOverrides& overrides, int threads, QTextStream& out,
                 QTextStream& err) {
  const char* cmd = "links";
  QString input, target;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("-o")) {
      if (i + 1 >= args.size() || !target.isEmpty()) return usage(err, cmd, QStringLiteral("-o needs one file name"));
      target = args[++i];
    } else if (input.isEmpty() && !a.startsWith(QLatin1Char('-'))) {
      input = a;
    } else {
      return usage(err, cmd, QStringLiteral("unexpected argument ") + a + QStringLiteral(" (") +
                                 QLatin1String(kLinksUsage) + QLatin1Char(')'));
    }
  }
  if (input.isEmpty() || target.isEmpty())
    return usage(err, cmd, QStringLiteral("needs LINKS.txt and -o OUT (") + QLatin1String(kLinksUsage) + QLatin1Char(')'));
  if (!outputKindOk(target)) return usage(err, cmd, QStringLiteral("OUT must end in .qzdf, .csv or .txt"));

  QFile file(input);
  if (!file.open(QIODevice::ReadOnly)) {
    err << "tessaly-cli: could not read " << input << Qt::endl;
    return 1;
  }
  // The whole file is read as UTF-8 and a leading byte-order mark is dropped, so the first link
  // does not start with it.
  QString memo = QString::fromUtf8(file.readAll());
  if (memo.startsWith(QChar(0xFEFF))) memo.remove(0, 1);

  PinSession session(overrides, threads, err);
  PinLinks links(session.run, session.engine, session.port, session.pins, session.settings.hosts().pinterest,
                 session.settings.hosts().shortlinkPrefix);
  // The whole text, not split lines, goes to the analysis; anything but a started run ends with 1.
  if (links.ManualAnalyzeBtnClickThreads(*session.grid, memo, 25, session.numThreads) !=
      PinLinks::Outcome::RunStarted)
    return 1;
  return session.finish(target, out, err);
}

}  // namespace tessaly::cli
