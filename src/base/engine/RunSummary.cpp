/*
 * Adds each row outcome to its reason counter and turns the counters into the one-line summary.
 * count() changes at most one counter per call; text() reads them all, so the sentence reflects
 * every outcome counted before it.
 */
#include "engine/RunSummary.h"

#include <QStringList>

namespace tessaly {

// Filled changes no counter here; only the reasons a row was lost are tallied.
void RunSummary::count(RowOutcome outcome) {
  switch (outcome) {
    case RowOutcome::Filled: break;
    case RowOutcome::PageNotFound: ++pageNotFound; break;
    case RowOutcome::NoPicture: ++noPicture; break;
    case RowOutcome::PictureFailed: ++pictureFailed; break;
    case RowOutcome::BadAnswer: ++badAnswer; break;
    case RowOutcome::RequestFailed: ++requestFailed; break;
    case RowOutcome::RateLimited: ++rateLimited; break;
    case RowOutcome::NotReached: ++notReached; break;
  }
}

QString RunSummary::text() const {
  const QString rows = queued == 1 ? QStringLiteral("row") : QStringLiteral("rows");
  // E.g. stopped, filled 2, queued 5, removed 3 with notReached 3 gives "Stopped: filled 2 of 5
  // rows; removed 3: 3 not reached because of "Stop"."
  QString out = stopped ? QStringLiteral("Stopped: filled %1 of %2 %3").arg(filled).arg(queued).arg(rows)
                        : QStringLiteral("Filled %1 of %2 %3").arg(filled).arg(queued).arg(rows);
  if (kept > 0) out += QStringLiteral("; kept %1 with missing values").arg(kept);
  // With nothing removed, the reason counters are never listed, even if some are non-zero.
  if (removed == 0) return out + QLatin1Char('.');
  QStringList why;
  // Adds a reason only for a positive count, singular when it is exactly 1.
  auto add = [&why](int n, const char* one, const char* many) {
    if (n > 0) why << QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
  };
  add(pageNotFound, "page not found", "pages not found");
  add(noPicture, "without a picture", "without a picture");
  add(pictureFailed, "picture not loaded", "pictures not loaded");
  add(badAnswer, "unreadable answer", "unreadable answers");
  add(requestFailed, "request failed", "requests failed");
  add(rateLimited, "refused: Pinterest asked to slow down", "refused: Pinterest asked to slow down");
  add(notReached, "not reached because of \"Stop\"", "not reached because of \"Stop\"");
  add(otherRows, "unfilled from before", "unfilled from before");
  out += QStringLiteral("; removed %1").arg(removed);
  // If rows were removed but every reason count is zero, the text ends at "removed N".
  if (!why.isEmpty()) out += QStringLiteral(": ") + why.join(QStringLiteral(", "));
  return out + QLatin1Char('.');
}

}  // namespace tessaly
