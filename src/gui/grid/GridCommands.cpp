#include "grid/GridCommands.h"

#include "grid/ColumnsForm.h"
#include "grid/GridView.h"
#include "table/GridCatalogue.h"
#include "table/ResultsTable.h"

#include <QWidget>

namespace tessaly::gui {

GridCommands::GridCommands(GridCatalogue& catalogue, TableSet& tables, const AppSettings& settings, QObject* parent)
    : QObject(parent), catalogue_(catalogue), tables_(tables), settings_(settings) {}

ColumnsForm* GridCommands::showColumnsForm(ResultsTable& grid, QWidget* button) {
  if (!columnsForm_) {
    // Owned by the button's window so it stays on top of it and goes with it.
    columnsForm_ = new ColumnsForm(catalogue_, tables_, settings_, button ? button->window() : nullptr);
  }
  columnsForm_->openBelow(&grid, button);
  return columnsForm_;
}

ColumnsForm* GridCommands::columnsForm() const { return columnsForm_.data(); }

void GridCommands::resetColumnWidths(ResultsTable& grid) { ResetColumnWidths(grid, catalogue_, tables_, settings_); }

void GridCommands::autoFitColumnWidths(GridView& view) {
  ResultsTable& t = *view.table();
  // Measured over the rows in view and up to 1000 others (Qt's resizeContentsPrecision), which
  // keeps this quick on very long tables.
  QList<QPair<int, int>> widths;
  for (int c = 1; c < t.colCount(); ++c) {
    if (t.colWidth(c) <= 0 || t.colTag(c) == TagNone) continue;  // hidden stays hidden
    const int content = view.contentWidth(c);
    widths.append({c, content + 5});
  }
  t.beginUpdate();
  for (const auto& [c, w] : widths) t.setColWidth(c, w);
  t.endUpdate();
}

void GridCommands::wrapTextInCells(ResultsTable& grid, bool on) { WrapTextInCells(grid, on); }

QString GridCommands::setPictureSize(ResultsTable& grid, double value) { return SetPictureSize(grid, value); }

void GridCommands::saveColumns() { catalogue_.SaveGridCols(tables_, settings_); }

}  // namespace tessaly::gui
