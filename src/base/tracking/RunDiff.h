#pragma once
// What changed between two runs of one search. A pure function of the two snapshots so the same
// rules serve the history store, two project files and the tests.
//
// The rules:
// - an item in both runs is kept; its rank move is old rank minus new rank (positive: it climbed)
//   and each figure present in both gets its change and, when the old value is not zero, the
//   change in percent of it;
// - an item only in the later run is new, and one only in the earlier run is gone, but only when
//   the run it is missing from was complete. A failed or stopped run never reached some items,
//   so an item missing from it is "not seen" there: neither new nor gone;
// - items are keyed by kind and id; a repeated item within one run counts at its best rank.
#include "tracking/TrackingTypes.h"

namespace tessaly::tracking {

enum class Change {
  New,            // only in the later run, and the earlier run was complete
  Gone,           // only in the earlier run, and the later run was complete
  Kept,           // in both runs
  NotSeenBefore,  // only in the later run, and the earlier run was incomplete
  NotSeenNow,     // only in the earlier run, and the later run was incomplete
};
QString changeText(Change c);  // "new", "gone", "kept", "not seen before", "not seen"

struct FigureChange {
  std::optional<double> before, after;
  std::optional<double> delta;    // after - before, when both are known
  std::optional<double> percent;  // delta / before * 100, when before is known and not zero
};

struct ItemChange {
  ItemKind kind = ItemKind::Pin;
  QString key;
  QString label;  // the later run's, or the earlier one's for an item only there
  Change change = Change::Kept;
  std::optional<int> oldRank, newRank;
  std::optional<int> rankMove;  // old - new: positive when the item climbed
  std::array<FigureChange, kFigureCount> figures{};
  bool mine = false;  // mine in either run
};

// Items of the later run in its rank order, then those only in the earlier run in theirs.
QList<ItemChange> diffRuns(const Snapshot& before, const Snapshot& after);

// How many changes of each sort a diff holds; "not seen" counts both directions.
struct ChangeCounts {
  int added = 0, gone = 0, kept = 0, notSeen = 0;
};
ChangeCounts countChanges(const QList<ItemChange>& changes);

}  // namespace tessaly::tracking
