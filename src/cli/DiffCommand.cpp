/*
 * Loads two project files of one kind into fresh tables and takes a snapshot of each under the
 * mine rules read from the settings. It then compares the two snapshots with diffRuns and writes
 * the changes into a fresh changes table, which goes to OUT like any other table. A one-line count
 * of new, gone and kept items follows. Both files are read before anything is written, and if
 * either fails to load the command ends with status 1.
 */
#include "DiffCommand.h"

#include "OutputSession.h"
#include "StderrPort.h"
#include "TableOutput.h"

#include "files/ProjectFiles.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"
#include "tools/Workbench.h"
#include "tracking/MineRules.h"
#include "tracking/TableSnapshot.h"

#include <QFileInfo>

namespace tessaly::cli {

using namespace Qt::StringLiterals;
using namespace tessaly::tracking;

namespace {

// Null for an extension no project kind claims. The argument checks and crossCheck test for null;
// run takes OLD's kind without a test, relying on those checks having passed.
const ProjectKind* kindOf(const QString& path) { return ProjectFiles::kindForExtension(QFileInfo(path).suffix()); }

QString projectExtensions() {
  QStringList list;
  for (const ProjectKind& kind : ProjectFiles::kinds()) list << kind.extension;
  return list.join(u", "_s);
}

QString projectFile(const QString& name, const QString& path) {
  return kindOf(path) ? QString() : name + u" must be a project file ("_s + projectExtensions() + u')';
}


}  // namespace

DiffCommand::DiffCommand()
    : Command({u"diff"_s},
              u"Compares two project files of one kind: new and gone items, rank moves and each figure's change."_s,
              {Argument::file(u"OLD"_s, u"the earlier project file"_s,
                              [](const QString& v) { return projectFile(u"OLD"_s, v); }),
               Argument::file(u"NEW"_s, u"the later project file, of the same kind"_s,
                              [](const QString& v) { return projectFile(u"NEW"_s, v); })},
              {Option::output(TableId::Changes)}) {}

QString DiffCommand::crossCheck(const ParsedArgs& args) const {
  const ProjectKind* older = kindOf(args.argument(u"OLD"_s));
  const ProjectKind* newer = kindOf(args.argument(u"NEW"_s));
  // Compared only when both kinds are known: an unknown one is already refused by its own argument
  // check, so no second message is added.
  if (older && newer && older->gridName != newer->gridName)
    return u"OLD and NEW must be project files of the same kind (."_s + older->extension + u" and ."_s +
           newer->extension + u')';
  return {};
}

int DiffCommand::run(const Context& c) const {
  const QString paths[2] = {c.args.argument(u"OLD"_s), c.args.argument(u"NEW"_s)};
  const QString target = c.args.value(u"-o"_s);
  const ProjectKind& kind = *kindOf(paths[0]);
  const TableId id = kind.id;

  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  // Read once, so both snapshots are taken under the same rules.
  const MineRules mine = MineRules::fromSettings(bench.settings());
  Snapshot runs[2];
  for (int i = 0; i < 2; ++i) {
    // A fresh table for each file, so NEW's rows never mix with OLD's.
    ResultsTable& grid = bench.freshTable(id);
    const ProjectFiles::LoadResult loaded = ProjectFiles::load(grid, {paths[i]}, bench.catalogue(), port);
    if (!loaded.complete) {
      if (!port.said) c.err << "tessaly-cli: could not read " << paths[i] << Qt::endl;
      return 1;
    }
    runs[i] = snapshotOfTable(grid, id, mine);
  }
  const QList<ItemChange> changes = diffRuns(runs[0], runs[1]);
  ResultsTable& out = bench.freshTable(TableId::Changes);
  writeChanges(changes, out);
  if (!writeTable(out, target, c.err, &bench.settings())) return 1;

  const ChangeCounts n = countChanges(changes);
  // With "-" standard output carries the table alone, so the account goes with the other notes.
  QTextStream& account = isStandardOutput(target) ? c.err : c.out;
  account << n.added << " new, " << n.gone << " gone, " << n.kept << " kept; " << changes.size()
          << " rows written to " << (isStandardOutput(target) ? u"standard output"_s : target) << Qt::endl;
  return 0;
}

}  // namespace tessaly::cli
