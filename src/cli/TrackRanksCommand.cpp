/*
 * Runs `track ranks`: it opens the history store where the settings point, gathers the named
 * tracked searches (or every one when none is named), reads their rank rows with readRanks, and
 * writes them into a fresh ranks table for writeTable to send to the -o target. Each failure (the
 * store not opening, an unknown name, a failed read or write) prints one line on standard error
 * and returns 1. When no row comes back, a hint says whether no MyUsernames or MyDomains rules are
 * set or whether no finished run simply listed a matching item.
 */
#include "TrackRanksCommand.h"

#include "OutputSession.h"
#include "StderrPort.h"
#include "TableOutput.h"
#include "UserSecrets.h"

#include "table/ResultsTable.h"
#include "tools/Workbench.h"
#include "tracking/MineRules.h"
#include "tracking/Ranks.h"

#include <QSet>

namespace tessaly::cli {

using namespace Qt::StringLiterals;
using namespace tessaly::tracking;

TrackRanksCommand::TrackRanksCommand()
    : Command({u"track"_s, u"ranks"_s},
              u"Where my pins, boards and profiles ranked in each run of tracked searches: their rank, \"not in "
              "results\" or \"not seen\" (a failed or stopped run), per search and keyword."_s,
              {Argument{u"NAME"_s, u"a tracked search (default: every one)"_s, false, true, false, {}}},
              {Option::output(TableId::Ranks)}) {}

int TrackRanksCommand::run(const Context& c) const {
  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  HistoryStore store;
  const std::unique_ptr<SecretStore> secrets = userSecrets(bench.settings().DataDir);
  if (!store.openConfigured(bench.settings(), secrets.get())) {
    c.err << "tessaly-cli: " << store.error() << Qt::endl;
    return 1;
  }
  QList<SavedQuery> queries;
  const QStringList names = c.args.arguments(u"NAME"_s);
  if (names.isEmpty()) {
    queries = store.queries();
    // An empty list is an error only when the store also reports one; a store with no tracked
    // searches goes on and writes an empty table.
    if (queries.isEmpty() && !store.error().isEmpty()) {
      c.err << "tessaly-cli: " << store.error() << Qt::endl;
      return 1;
    }
  } else {
    QSet<QString> listed;
    for (const QString& name : names) {
      // A name given twice is read once, so `track ranks a a` yields the rows of "a" a single
      // time; an unknown name stops the command before any output is written.
      if (listed.contains(name)) continue;
      listed.insert(name);
      const std::optional<SavedQuery> q = store.query(name);
      if (!q) {
        c.err << "tessaly-cli: no tracked search is named \"" << name << "\" in " << store.shownLocation()
              << " (tessaly-cli track list shows them)" << Qt::endl;
        return 1;
      }
      queries << *q;
    }
  }

  QString error;
  // readRanks signals failure by returning std::nullopt and leaves its reason in error.
  const std::optional<QList<RankRow>> rows = readRanks(store, queries, &error);
  if (!rows) {
    c.err << "tessaly-cli: " << error << Qt::endl;
    return 1;
  }
  ResultsTable& table = bench.freshTable(TableId::Ranks);
  writeRanks(*rows, table);
  const QString target = c.args.value(u"-o"_s);
  // writeTable is given c.err, so a false return only needs the exit status 1 here.
  if (!writeTable(table, target, c.err, &bench.settings())) return 1;

  // An empty table is an answer too, but say why it may be empty.
  if (rows->isEmpty() && !OutputSession::current().quiet) {
    if (MineRules::fromSettings(bench.settings()).isEmpty())
      c.err << "tessaly-cli: no usernames or domains of yours are set (the MyUsernames and MyDomains settings, on "
               "the Settings window's Tracking page), so no run marked an item as yours"
            << Qt::endl;
    else
      c.err << "tessaly-cli: no finished run of " << (queries.size() == 1 ? "this search" : "these searches")
            << " listed an item of yours" << Qt::endl;
  }
  // The count is reported even when it is zero.
  reportWritten(c.err, rows->size(), target);
  return 0;
}

}  // namespace tessaly::cli
