#pragma once
// Where my items ranked: for each tracked search (its keyword is its terms) and each finished run
// of it, the place of every item a run marked mine. The rules follow the diff's honesty: a complete
// (ok) run that did not list an item of mine had it "not in results"; a failed or stopped run
// never reached some items, so one missing from it is "not seen" there, not absent.
//
// An item is mine for a search when any run of that search marked it so: the mark is taken when
// the run is stored, and later runs still show where it went.
#include "tracking/HistoryStore.h"

#include <optional>

namespace tessaly {
class ResultsTable;
}

namespace tessaly::tracking {

enum class Placing {
  Ranked,        // the run listed it: rank holds its place
  NotInResults,  // a complete run did not list it
  NotSeen,       // an incomplete run did not list it: it may have been there
};
QString placingText(Placing p);  // "ranked", "not in results", "not seen"

struct RankRow {
  QString search;   // the tracked search's name
  QString keyword;  // its terms, joined with "; "
  RunInfo run;
  ItemKind kind = ItemKind::Pin;
  QString key;
  QString label;  // the latest title it had; its key when it never had one
  Placing placing = Placing::NotSeen;
  std::optional<int> rank;
  // Its rank in the last run that listed it minus this one: positive when it climbed. None when
  // no earlier run listed it, or a complete run since did not (it came back); a failed or
  // stopped run that did not reach it is passed over.
  std::optional<int> rankMove;
};

// One finished run as the rank rules read it: what it listed (every item, or only the ones that
// are mine in some run of the search).
struct RankedRun {
  RunInfo info;
  QList<Observation> items;
};

// The rows of one search: its runs oldest first, and in each run its items of mine by rank, then
// those it did not list in the order they were first seen. Runs still running are skipped.
QList<RankRow> rankRows(const QString& search, const QString& keyword, const QList<RankedRun>& runs);

// The search's keyword: its terms as saved, joined with "; " (empty for a search without terms).
QString searchKeyword(const SavedQuery& query);

// The rows of each search in turn; std::nullopt with `error` naming the store when it could not
// be read. Reads only the observations of items that are mine, so a long history costs little.
std::optional<QList<RankRow>> readRanks(HistoryStore& store, const QList<SavedQuery>& queries, QString* error);

// Fills `table` (laid out by the ranks table's catalogue) with one row per RankRow.
void writeRanks(const QList<RankRow>& rows, ResultsTable& table);

}  // namespace tessaly::tracking
