/*
 * Builds one ResultsTable per registry entry and hands them out by TableId, by exact name or all
 * at once. The constructor walks allTables(), so a table's position in tables_ equals its id's
 * value, which table() and all() rely on.
 */
#include "TableSet.h"

#include "table/ResultsTable.h"

#include <QStringList>

namespace tessaly {

QStringList TableSet::gridNames() {
  QStringList names;
  for (TableId id : allTables()) names.append(tableInfo(id).gridName);
  return names;
}

TableSet::TableSet() {
  // Created in catalogue order, so tables_ is indexed by TableId.
  for (TableId id : allTables()) {
    const TableInfo& info = tableInfo(id);
    auto table = std::make_unique<ResultsTable>(info.gridName);
    // Tables whose info says they keep no pictures lose their picture store at creation.
    if (!info.hasPictures) table->setHasPictureStore(false);
    tables_.push_back(std::move(table));
  }
}

TableSet::~TableSet() = default;

ResultsTable& TableSet::table(TableId id) const { return *tables_[size_t(id)]; }

ResultsTable* TableSet::GetGridObjectByName(const QString& name) const {
  const std::optional<TableId> id = tableIdByName(name);
  return id ? &table(*id) : nullptr;
}

QList<ResultsTable*> TableSet::all() const {
  QList<ResultsTable*> out;
  out.reserve(qsizetype(tables_.size()));
  for (const auto& t : tables_) out.append(t.get());
  return out;
}

}  // namespace tessaly
