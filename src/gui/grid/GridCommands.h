#pragma once
// The column commands of the tool tables as the main window calls them: the Columns dialog,
// "Reset column widths", "Auto-fit column widths", "Wrap text in cells", the picture-size slider.
#include <QObject>
#include <QPointer>
#include <QString>

namespace tessaly {
class AppSettings;
class GridCatalogue;
class ResultsTable;
class TableSet;
}

namespace tessaly::gui {

class ColumnsForm;
class GridView;

class GridCommands : public QObject {
  Q_OBJECT
public:
  GridCommands(GridCatalogue& catalogue, TableSet& tables, const AppSettings& settings, QObject* parent = nullptr);

  // "Columns" buttons: the one Columns dialog opens below `button` for `grid`.
  ColumnsForm* showColumnsForm(ResultsTable& grid, QWidget* button);
  ColumnsForm* columnsForm() const;  // nullptr until first shown

  // Context menu "Reset column widths".
  void resetColumnWidths(ResultsTable& grid);
  // Context menu "Auto-fit column widths": every shown column that can be sized takes the width
  // of its widest text (title included) plus 5 pixels. Saved with the next catalogue save.
  void autoFitColumnWidths(GridView& view);
  // "Wrap text in cells" check boxes.
  void wrapTextInCells(ResultsTable& grid, bool on);
  // Picture-size sliders; returns the label text, e.g. "25 px".
  QString setPictureSize(ResultsTable& grid, double value);
  // SaveGridCols: the hook a GridView calls after the user sized a column, and the close hook.
  void saveColumns();

private:
  GridCatalogue& catalogue_;
  TableSet& tables_;
  const AppSettings& settings_;
  QPointer<ColumnsForm> columnsForm_;
};

}  // namespace tessaly::gui
