#pragma once
// How a saved search's schedule reads, the same in the window's list and `track list`.
#include "tracking/HistoryStore.h"

#include <QDateTime>
#include <QString>

namespace tessaly::tracking {

// Seconds as the shortest of "1d", "36h"; empty for a search run only on request (0).
QString intervalText(qint64 seconds);
// A time as the user's clock shows it ("2026-12-13 17:14"); empty when invalid.
QString localTimeText(const QDateTime& t);
// When the search is next due, after its last run (nullptr: never run): "running" while a run is
// on, "now", the local time, or "on request" for a search without an interval.
QString dueText(qint64 intervalSeconds, const RunInfo* last, const QDateTime& nowUtc);

}  // namespace tessaly::tracking
