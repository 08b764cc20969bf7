/*
 * Reads one project file into a fresh table of the kind its extension names, and writes that table
 * to OUT through writeTable. The IN check, crossCheck and run each look the kind up again from
 * IN's suffix, so run relies on the argument check having already refused unknown extensions.
 * crossCheck ties OUT's extension to IN's table and ties --feed to .html. run loads the file,
 * refuses an empty table and reports the rows written.
 */
#include "ConvertCommand.h"

#include "StderrPort.h"
#include "OutputSession.h"
#include "TableOutput.h"

#include "files/ProjectFiles.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <QFileInfo>

namespace tessaly::cli {

using namespace Qt::StringLiterals;

namespace {

// Every known project extension joined by ", ", for the argument's help and for its refusal text.
QString projectExtensions() {
  QStringList list;
  for (const ProjectKind& kind : ProjectFiles::kinds()) list << kind.extension;
  return list.join(u", "_s);
}

// Empty text when the suffix names a known kind; otherwise the refusal the parser shows.
QString projectFile(const QString& path) {
  return ProjectFiles::kindForExtension(QFileInfo(path).suffix())
             ? QString()
             : u"IN must be a project file ("_s + projectExtensions() + u')';
}

}  // namespace

ConvertCommand::ConvertCommand()
    : Command({u"convert"_s},
              u"Writes a project file again as the same kind of project file, CSV, TXT, an Excel workbook or (pins, boards, people) an HTML report."_s,
              {Argument::file(u"IN"_s, u"a project file: "_s + projectExtensions(), projectFile)},
              {Option{u"-o"_s, u"OUT"_s, u"the file to write, as its extension says: IN's kind, .csv, .txt, .html, .xlsx or .jsonl; - for standard output"_s, {}, true, {}},
               Option::flag(u"--feed"_s, u"with .html: the card feed instead of the interactive table"_s)}) {}

QString ConvertCommand::crossCheck(const ParsedArgs& args) const {
  const TableId table = ProjectFiles::kindForExtension(QFileInfo(args.argument(u"IN"_s)).suffix())->id;
  const QString target = args.value(u"-o"_s);
  if (!TableOutput::accepts(table, target)) return u"OUT must end in "_s + TableOutput::acceptedText(table);
  // The suffix is lowercased first, so OUT.HTML passes as well as out.html.
  if (args.isSet(u"--feed"_s) && QFileInfo(target).suffix().toLower() != u"html"_s)
    return u"--feed needs OUT to end in .html"_s;
  return {};
}

int ConvertCommand::run(const Context& c) const {
  const QString in = c.args.argument(u"IN"_s);
  const QString target = c.args.value(u"-o"_s);
  const ProjectKind& kind = *ProjectFiles::kindForExtension(QFileInfo(in).suffix());

  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(kind.id);
  const ProjectFiles::LoadResult loaded = ProjectFiles::load(grid, {in}, bench.catalogue(), port);
  if (!loaded.complete) {
    // Written only when the port has said nothing yet, so a reason already on standard error is
    // not followed by a second, vaguer line.
    if (!port.said) c.err << "tessaly-cli: could not read " << in << Qt::endl;
    return 1;
  }
  if (grid.cell(3, 1).isEmpty()) {
    c.err << "tessaly-cli: The table is empty" << Qt::endl;
    return 1;
  }
  if (!writeTable(grid, target, c.err, &bench.settings(), OutputOptions{c.args.isSet(u"--feed"_s)})) return 1;
  reportWritten(c.err, loaded.rowsLoaded, target);
  return 0;
}

}  // namespace tessaly::cli
