#pragma once
// Owns the seven results tables of the program and finds them by id or, where a name comes from
// a file, the settings or a widget, by name.
#include "table/TableRegistry.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace tessaly {

class ResultsTable;

class TableSet {
public:
  // Creates PinGrid, BoardGrid, UserGrid, KeywordGrid, TrendGrid, KEGrid and AnnotationGrid
  // (catalogue order); AnnotationGrid shows no pictures and so has no picture store.
  TableSet();
  ~TableSet();
  TableSet(const TableSet&) = delete;
  TableSet& operator=(const TableSet&) = delete;

  ResultsTable& table(TableId id) const;
  // nullptr when no table has that name (exact name).
  ResultsTable* GetGridObjectByName(const QString& name) const;
  // In catalogue order.
  QList<ResultsTable*> all() const;
  static QStringList gridNames();

private:
  std::vector<std::unique_ptr<ResultsTable>> tables_;
};

}  // namespace tessaly
