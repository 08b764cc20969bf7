#include "table/RowOperations.h"

#include "core/Texts.h"
#include "core/UserPort.h"
#include "table/CellColors.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

namespace tessaly {

QSet<int> HighlightedRows(const ResultsTable& grid, const HighlightedCells& cells, int firstCol) {
  QSet<int> rows;
  for (const QPoint& p : cells)
    if (p.x() >= firstCol && p.x() < grid.colCount() && p.y() >= 1 && p.y() < grid.rowCount()) rows.insert(p.y());
  return rows;
}

QList<int> DisplayedRows(const ResultsTable& grid) {
  QList<int> rows;
  rows.reserve(grid.rowCount());
  for (int r = 1; r < grid.rowCount(); ++r)
    if (!grid.isRowHidden(r)) rows.append(r);
  return rows;
}

QList<int> ChosenRows(const ResultsTable& grid, const QString& word, const HighlightedCells& highlighted) {
  QList<int> rows;
  if (word == QLatin1String("ALL")) return DisplayedRows(grid);
  if (word == QLatin1String("SELECTED") || word == QLatin1String("UNSELECTED")) {
    const bool want = word == QLatin1String("SELECTED");
    for (int r : DisplayedRows(grid))
      if (grid.isChecked(r) == want) rows.append(r);
  } else if (word == QLatin1String("HIGHLIGHTED")) {
    const QSet<int> hl = HighlightedRows(grid, highlighted);
    for (int r : DisplayedRows(grid))
      if (hl.contains(r)) rows.append(r);
  }
  return rows;
}

int GetSelectedRows(const ResultsTable& grid) { return int(ChosenRows(grid, QStringLiteral("SELECTED")).size()); }
int GetNumSelected(const ResultsTable& grid) { return GetSelectedRows(grid); }

QString KeyColumnTitle(const QString& gridName) {
  const TableInfo* info = tableInfoByName(gridName);
  return info ? info->keyColumn : QString();
}

void DoCheckboxesHighlighted(ResultsTable& grid, bool state, const HighlightedCells& highlighted, UserPort& port) {
  grid.beginUpdate();
  for (int r : ChosenRows(grid, QStringLiteral("HIGHLIGHTED"), highlighted)) {
    grid.setChecked(r, state);
    ToggleGridRowColor(grid, r, myLightRed);
  }
  grid.endUpdate();
  port.status(3, QStringLiteral("Selected rows: ") + QString::number(GetSelectedRows(grid)));
}

void DoCheckboxes(ResultsTable& grid, bool state, UserPort& port) {
  const QList<int> rows = DisplayedRows(grid);
  grid.beginUpdate();
  for (int r : rows) {
    grid.setChecked(r, state);
    ToggleGridRowColor(grid, r, myLightRed);
  }
  grid.endUpdate();
  port.status(3, QStringLiteral("Selected rows: ") + QString::number(state ? rows.size() : 0));
}

int DeleteGridRows(ResultsTable& grid, const QString& keyTitle, const QString& kind,
                   const HighlightedCells& highlighted, UserPort& port, const RebuildGrid& rebuild) {
  Q_UNUSED(keyTitle);
  if (isGridEmpty(grid)) {
    rebuild(grid);
    return 0;
  }
  const QList<int> chosen = ChosenRows(grid, kind, highlighted);
  if (chosen.isEmpty()) {
    if (kind == QLatin1String("SELECTED"))
      port.warning(QStringLiteral("No rows are selected. You must select the checkbox for at least one row."));
    else if (kind == QLatin1String("HIGHLIGHTED"))
      port.warning(QStringLiteral("No rows are highlighted. You must highlight at least one cell in a row."));
    return 0;
  }
  FilterEngine& filter = FilterEngine::of(grid);
  const bool filtered = !filter.isEmpty();
  if (!filtered && chosen.size() == grid.rowCount() - 1) {
    rebuild(grid);
    return int(chosen.size());
  }
  grid.beginUpdate();
  if (filtered)
    for (int r = 1; r < grid.rowCount(); ++r) grid.setRowHidden(r, false);
  grid.removeRows(chosen);
  grid.endUpdate();
  if (grid.rowCount() <= 1) rebuild(grid);
  else if (filtered) filter.apply();
  return int(chosen.size());
}

}  // namespace tessaly
