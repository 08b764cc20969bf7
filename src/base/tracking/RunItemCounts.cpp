#include "tracking/RunItemCounts.h"

#include "tracking/HistoryStore.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace tessaly::tracking {

using namespace Qt::StringLiterals;

namespace {

// Well under the smallest limit on bound values of the engines the store runs on.
constexpr qsizetype kIdsPerQuery = 500;

}  // namespace

std::optional<QHash<qint64, int>> runItemCounts(HistoryStore& store, const QList<qint64>& runIds) {
  if (!store.isOpen()) return std::nullopt;
  QHash<qint64, int> counts;
  // A read of the observations' primary key by run: no write, so no claim or transaction.
  for (qsizetype from = 0; from < runIds.size(); from += kIdsPerQuery) {
    const QList<qint64> ids = runIds.mid(from, kIdsPerQuery);
    QStringList marks;
    marks.fill(u"?"_s, ids.size());
    QSqlQuery q(store.database());
    q.setForwardOnly(true);
    q.prepare(u"SELECT run_id, COUNT(*) FROM observations WHERE run_id IN ("_s + marks.join(u',') +
              u") GROUP BY run_id"_s);
    for (const qint64 id : ids) q.addBindValue(id);
    if (!q.exec()) return std::nullopt;
    while (q.next()) counts.insert(q.value(0).toLongLong(), q.value(1).toInt());
  }
  return counts;
}

}  // namespace tessaly::tracking
