#pragma once
// How many items each run of a tracked search kept: what a person choosing two runs to compare
// wants to see beside each run's time and outcome.
#include <QHash>
#include <QList>

#include <optional>

namespace tessaly::tracking {

class HistoryStore;

// Run id → items stored for it, for the runs named; a run that kept none is absent. A run's items
// are written once, when it ends, so a caller may keep the counts of ended runs. std::nullopt
// when the store could not be read.
std::optional<QHash<qint64, int>> runItemCounts(HistoryStore& store, const QList<qint64>& runIds);

}  // namespace tessaly::tracking
