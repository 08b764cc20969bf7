#include "engine/RunSummary.h"

#include <QStringList>

namespace tessaly {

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
  QString out = stopped ? QStringLiteral("Stopped: filled %1 of %2 %3").arg(filled).arg(queued).arg(rows)
                        : QStringLiteral("Filled %1 of %2 %3").arg(filled).arg(queued).arg(rows);
  if (kept > 0) out += QStringLiteral("; kept %1 with missing values").arg(kept);
  if (removed == 0) return out + QLatin1Char('.');
  QStringList why;
  auto add = [&why](int n, const char* text) {
    if (n > 0) why << QString::number(n) + QLatin1Char(' ') + QLatin1String(text);
  };
  add(pageNotFound, "page not found");
  add(noPicture, "without a picture");
  add(pictureFailed, "picture not loaded");
  add(badAnswer, "unreadable answer");
  add(requestFailed, "request failed");
  add(rateLimited, "refused: Pinterest asked to slow down");
  add(notReached, "not reached because of \"Stop\"");
  add(otherRows, "unfilled from before");
  out += QStringLiteral("; removed %1").arg(removed);
  if (!why.isEmpty()) out += QStringLiteral(": ") + why.join(QStringLiteral(", "));
  return out + QLatin1Char('.');
}

}  // namespace tessaly
