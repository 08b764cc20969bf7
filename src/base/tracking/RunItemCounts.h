#pragma once
// How many items each run of a tracked search kept: what a person choosing two runs to compare
// wants to see beside each run's time and outcome.
#include <QHash>

#include <optional>

namespace tessaly::tracking {

class HistoryStore;

// Run id → items stored for it, over every run of the query; a run that kept none is absent.
// std::nullopt when the store could not be read.
std::optional<QHash<qint64, int>> runItemCounts(HistoryStore& store, qint64 queryId);

}  // namespace tessaly::tracking
