#include "TableSet.h"

#include "table/ResultsTable.h"

#include <QStringList>

namespace tessaly {

QStringList TableSet::gridNames() {
  return {QStringLiteral("PinGrid"),    QStringLiteral("BoardGrid"), QStringLiteral("UserGrid"),
          QStringLiteral("KeywordGrid"), QStringLiteral("TrendGrid"), QStringLiteral("KEGrid"),
          QStringLiteral("AnnotationGrid")};
}

TableSet::TableSet() {
  for (const QString& name : gridNames()) {
    auto table = std::make_unique<ResultsTable>(name);
    if (name == QLatin1String("AnnotationGrid")) table->setHasPictureStore(false);
    tables_.push_back(std::move(table));
  }
}

TableSet::~TableSet() = default;

ResultsTable* TableSet::GetGridObjectByName(const QString& name) const {
  for (const auto& t : tables_)
    if (t->name() == name) return t.get();
  return nullptr;
}

QList<ResultsTable*> TableSet::all() const {
  QList<ResultsTable*> out;
  out.reserve(qsizetype(tables_.size()));
  for (const auto& t : tables_) out.append(t.get());
  return out;
}

}  // namespace tessaly
