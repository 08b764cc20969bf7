#pragma once
// One tracked item over the runs of its search, written the one way both `track history` and the
// window's history chart save it: CSV (a line per run) or JSON Lines (an object per run), every
// run listed, with "seen" telling the runs that did not list the item from those that did.
#include "tracking/HistoryStore.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace tessaly {
enum class TableId;
}

namespace tessaly::tracking {

// The figures a table of that kind carries, in its column order; none for an untracked table.
QList<Figure> trackedFigures(TableId id);

// A figure as the files write it: counts as whole numbers, the rest with up to ten significant
// digits; JSON null for an unknown value.
QString figureText(Figure f, double value);
QJsonValue figureJson(Figure f, const std::optional<double>& value);

struct ItemHistory {
  QString key;            // the item's id as its table shows it
  QList<Figure> figures;  // the figure columns written, in this order
  QList<HistoryPoint> points;
};

// "Item,Run,Started,Status,Seen,Rank,Mine," then the figures' captions; CR LF after each line.
// `byteOrderMark`: a UTF-8 mark first, as the table exports write for spreadsheets (not for a
// pipe). `formulaGuard`: a key a spreadsheet would run as a formula is defused.
QByteArray historyCsv(const ItemHistory& history, bool formulaGuard, bool byteOrderMark);
// {"item", "run", "started", "status", "seen", "rank", "mine", then each figure's store column}.
QByteArray historyJsonLines(const ItemHistory& history);

}  // namespace tessaly::tracking
