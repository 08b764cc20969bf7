#pragma once
// The search-volume dialog and the annotation viewer, wired once into the window: the "Search
// Volume" buttons and the "Get Search Volume" menu item open the dialog, CSV files dropped on the
// keyword and trends tables are imported, and a double click on a pin's "Annotations" or a board's
// "Related Interests" opens the viewer.
#include "table/TableRegistry.h"

#include <QObject>
#include <QPointer>

class QPoint;

namespace tessaly {
class ResultsTable;
}

namespace tessaly::gui {

class AnnotationForm;
class SearchDataForm;
struct ToolContext;

// KeywordSearchVolumeBtnClick for `table` (TableId::Keywords or TableId::Trends): warns "There are
// no keywords in the grid" when the table holds none, else shows "Get Keyword Search Data" aimed
// at it. Other tables are ignored.
void openSearchVolume(ToolContext& context, TableId table);

class VolumeDialogs : public QObject {
  Q_OBJECT
public:
  // The one instance of the window `context` belongs to, wired on first use; `context` must
  // outlive the window.
  static VolumeDialogs& of(ToolContext& context);

  void KeywordSearchVolumeBtnClick(TableId table);
  // Files dropped on KeywordGrid or TrendGrid.
  void importDropped(ResultsTable& grid, const QStringList& fileNames);
  // PinGridDblClick on a viewer cell.
  void openAnnotationViewer(ResultsTable* grid, int row, const QPoint& globalPos);

  SearchDataForm* searchDataForm();
  AnnotationForm* annotationForm();

private:
  explicit VolumeDialogs(ToolContext& context);
  void wire();

  ToolContext& ctx_;
  QPointer<SearchDataForm> searchData_;
  QPointer<AnnotationForm> annotation_;
};

}  // namespace tessaly::gui
