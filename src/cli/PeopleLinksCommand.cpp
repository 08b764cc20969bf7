/*
 * Turns a file of profile addresses, board addresses or user names into a people-links query: each
 * line is reduced to a user name, blank lines are dropped, unreadable and repeated names are
 * counted as skipped, and only the surviving lines go on as terms.
 */
#include "PeopleLinksCommand.h"

#include "TableCommand.h"
#include "ListInput.h"

#include "collectors/BoardLinks.h"
#include "collectors/UserLinks.h"
#include "tools/Workbench.h"

#include <QSet>


namespace tessaly::cli {

using namespace Qt::StringLiterals;

PeopleLinksCommand::PeopleLinksCommand()
    : TableCommand({u"people"_s, u"links"_s}, u"Collects the profiles of the accounts a file lists."_s,
                   {Argument::file(u"LINKS.txt"_s, u"one profile address, board address or user name per line"_s)},
                   {}, TableId::Users) {}

std::optional<Query> PeopleLinksCommand::query(const Context& c, Workbench& bench, int*) const {
  QStringList lines;
  if (!readListFile(c.args.argument(u"LINKS.txt"_s), &lines, c.err)) return std::nullopt;
  // An empty file stops here; a file of only blank lines passes this check and ends at the
  // no-valid-links check below.
  if (lines.isEmpty()) {
    c.err << "tessaly-cli: the file was empty" << Qt::endl;
    return std::nullopt;
  }
  // The list is read as the window's run reads typed lines, so a regional address or one with a
  // query names its user here as it does there.
  UserLinkLoad load;
  // Names are compared lower-cased, so "Alice" after "alice" counts as a repeat and is skipped.
  QSet<QString> seen;
  for (const QString& raw : std::as_const(lines)) {
    const QString line = raw.trimmed();
    if (line.isEmpty()) continue;
    const QString name = UserFromLine(line, bench.settings().hosts().pinterest);
    if (name.isEmpty()) {
      // A line with no user name is counted and also kept in refused so the note below can quote
      // it; a repeat is only counted.
      ++load.skipped;
      load.refused << line;
    } else if (seen.contains(name.toLower())) {
      ++load.skipped;
    } else {
      seen.insert(name.toLower());
      // The original line, not the name taken from it, becomes the term.
      load.added << line;
    }
  }
  if (load.skipped > 0)
    c.err << load.skipped << (load.skipped == 1 ? " line was" : " lines were")
          << " skipped: not a user link or user name, or listed before" << Qt::endl;
  if (!load.refused.isEmpty()) c.err << "tessaly-cli: " << SkippedLinesNote(load.refused, u"user"_s) << Qt::endl;
  if (load.added.isEmpty()) {
    c.err << "No valid Pinterest user links were found in the file. All links must be the correct format. Example: "
          << ExampleUserAddress() << Qt::endl;
    return std::nullopt;
  }
  return Query{.tool = QueryTool::PeopleLinks, .terms = load.added};
}

}  // namespace tessaly::cli
