#pragma once
// What became of the rows of one detail run: how many were filled and, of those removed at its
// end, why. Shown beside "Done" so a partial run is never taken for a complete one.
#include <QString>

namespace tessaly {

// What one queued row came to. The insert routines answer with it; the engine adds the rest.
enum class RowOutcome {
  Filled,         // the answer was written into the row
  PageNotFound,   // the item's page no longer exists (a 404, or the parser said "page-not-found")
  NoPicture,      // the answer named no picture; the row is removed as picture-less
  PictureFailed,  // the picture did not download or was not an image; the row is left unfilled
  BadAnswer,      // the answer was not the expected JSON (HTML, truncated, empty)
  RequestFailed,  // the detail request itself failed (500, refused, time-out, ...)
  RateLimited,    // Pinterest still asked to slow down (429, 503) after the retries
  NotReached,     // never requested because "Stop" was pressed first
};

struct RunSummary {
  QString noun;          // the kind's noun ("Pin")
  int queued = 0;        // rows queued when the run started
  int filled = 0;        // of those, rows filled and kept
  // Queued rows the clean-up kept although their routine did not call them filled (an answer
  // without an id, say): they stay in the table, so they are counted, not hidden.
  int kept = 0;
  int removed = 0;       // rows removed (or, for a lone row, emptied) by the end-of-run clean-up
  int pageNotFound = 0;
  int noPicture = 0;
  int pictureFailed = 0;
  int badAnswer = 0;
  int requestFailed = 0;
  int rateLimited = 0;
  int notReached = 0;
  int otherRows = 0;     // removed rows that were not part of this run (left unfilled before it)
  bool stopped = false;  // "Stop" ended the run early

  // Every queued row was filled and the run was not stopped.
  bool complete() const { return !stopped && queued > 0 && filled == queued; }
  void count(RowOutcome outcome);
  // E.g. "Filled 37 of 40 rows; removed 3: 1 page not found, 1 without a picture, 1 request failed."
  // Kept rows read "Filled 4 of 6 rows; kept 1 with missing values; removed 1: …", so that
  // filled + kept + removed is every queued row.
  // Rows lost to "slow down" answers read "2 refused: Pinterest asked to slow down".
  QString text() const;
};

}  // namespace tessaly
