/*
 * Loads a pins project file into a fresh pins table, picks the media items its rows hold, and
 * downloads them into DIR with the workbench's thread count, waiting for the run to end. The exit
 * status follows the summary: 0 when allWritten holds, 3 when some files were written and others
 * failed or were not reached, and 1 otherwise. A blank DIR is a usage error, status 2.
 */
#include "MediaDownloadCommand.h"

#include "StderrPort.h"

#include "files/ProjectFiles.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <QFileInfo>

namespace tessaly::cli {

using namespace Qt::StringLiterals;

namespace {

// Only the .qzdf suffix is accepted, in any letter case.
QString pinsProjectFile(const QString& path) {
  return QFileInfo(path).suffix().compare(u"qzdf"_s, Qt::CaseInsensitive) == 0
             ? QString()
             : u"PINS.qzdf must be a pins project file (.qzdf)"_s;
}

Option folderOption() {
  Option d = Option::text(u"-d"_s, u"DIR"_s, u"the folder the files go to (made when missing)"_s);
  d.required = true;
  return d;
}

}  // namespace

MediaDownloadCommand::MediaDownloadCommand()
    : Command({u"media"_s, u"download"_s}, u"Downloads the pictures and videos of the pins a project file holds."_s,
              {Argument::file(u"PINS.qzdf"_s, u"a pins project file"_s, pinsProjectFile)},
              {folderOption(),
               Option::flag(u"--checked"_s, u"only ticked rows; project files keep no ticks, so none are"_s)}) {}

int MediaDownloadCommand::run(const Context& c) const {
  const QString in = c.args.argument(u"PINS.qzdf"_s);
  const QString dir = c.args.value(u"-d"_s);
  // A DIR made only of spaces is refused here as a usage error.
  if (dir.trimmed().isEmpty()) {
    c.err << "tessaly-cli: media download needs -d DIR" << Qt::endl;
    return 2;
  }
  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(TableId::Pins);
  const ProjectFiles::LoadResult loaded = ProjectFiles::load(grid, {in}, bench.catalogue(), port);
  if (!loaded.complete) {
    if (!port.said) c.err << "tessaly-cli: could not read " << in << Qt::endl;
    return 1;
  }
  const bool checkedOnly = c.args.isSet(u"--checked"_s);
  const QList<MediaItem> items = MediaDownload::itemsOf(grid, checkedOnly);
  if (items.isEmpty()) {
    c.err << "tessaly-cli: "
          << (checkedOnly ? u"No row is ticked: project files keep no ticks. Save the pins you want as a project "
                             "file of their own and download that one."_s
                          : u"The project file holds no pins"_s)
          << Qt::endl;
    return 1;
  }
  const MediaSummary summary = bench.pins().media.runAndWait(items, dir, bench.numThreads());
  QString text = summary.text();
  // When the fetcher's bounds cut the run short, the reason is added after the summary.
  if (bench.fetcher().bounds().end() != RunBounds::End::None)
    text += u" Ended early: "_s + bench.fetcher().bounds().reason() + u'.';
  // Files that came are kept; when others did not, the result is partial, never a success.
  const int lost = summary.failed + summary.notReached;
  // Example: 8 written, 1 failed and 1 not reached gives lost 2 and "2 of 10 files not written",
  // exit 3. With nothing written, the same losses give exit 1.
  const bool partial = summary.written > 0 && lost > 0;
  if (partial) {
    c.err << "tessaly-cli: partial result: " << lost << " of " << (summary.written + lost)
          << (summary.written + lost == 1 ? " file" : " files") << " not written" << Qt::endl;
  }
  c.err << text << Qt::endl;
  if (summary.allWritten()) return 0;
  return partial ? 3 : 1;
}

}  // namespace tessaly::cli
