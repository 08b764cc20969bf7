#include "tracking/RunItemCounts.h"

#include "tracking/HistoryStore.h"

#include <QSqlQuery>
#include <QVariant>

namespace tessaly::tracking {

using namespace Qt::StringLiterals;

std::optional<QHash<qint64, int>> runItemCounts(HistoryStore& store, qint64 queryId) {
  if (!store.isOpen()) return std::nullopt;
  // A read of the observations' primary key by run: no write, so no claim or transaction.
  QSqlQuery q(store.database());
  q.setForwardOnly(true);
  q.prepare(u"SELECT o.run_id, COUNT(*) FROM observations o WHERE o.run_id IN "
            "(SELECT id FROM runs WHERE query_id = ?) GROUP BY o.run_id"_s);
  q.addBindValue(queryId);
  if (!q.exec()) return std::nullopt;
  QHash<qint64, int> counts;
  while (q.next()) counts.insert(q.value(0).toLongLong(), q.value(1).toInt());
  return counts;
}

}  // namespace tessaly::tracking
