#pragma once
// The on-screen results table: a QTableView over one ResultsTable with the shared handlers of
// the tool tables (check boxes and row colours, sorting by header clicks, status texts, copy,
// double-click rules, column widths kept in the table and saved when the user sizes one).
#include "grid/GridPictureCache.h"

#include <QTableView>
#include <QTimer>
#include <functional>

namespace tessaly {
class GridModel;
class ResultsTable;
}

namespace tessaly::gui {

class GridDelegate;
class GridHeader;

// What a view asks of the window that holds it. Every member may stay empty.
struct GridViewHooks {
  std::function<bool()> isRunning;                             // a tool is collecting: no sorting
  std::function<void(int label, const QString& text)> status;  // StatusLabel1..3
  std::function<QString(int label)> statusText;                // a status label's present text
  std::function<void()> saveColumns;                           // the user sized a column (SaveGridCols)
};

class GridView : public QTableView {
  Q_OBJECT
public:
  static constexpr int kCheckColumnWidth = 25;
  static constexpr int kSortPictureMs = 2000;

  // The view takes the table's name as its objectName ("PinGrid", ...); the table must outlive it.
  explicit GridView(ResultsTable* table, QWidget* parent = nullptr);
  ~GridView() override;

  ResultsTable* table() const { return table_; }
  GridModel* gridModel() const { return model_; }
  GridHeader* gridHeader() const { return header_; }
  GridPictureCache& pictureCache() { return pictures_; }
  QTimer* sortTimer() { return &SortTimer; }
  void setHooks(GridViewHooks hooks) { hooks_ = std::move(hooks); }

  // The table row under a viewport point, or -1.
  int tableRowAt(const QPoint& viewportPos) const;
  // Table rows holding at least one selected cell, in view order ("HIGHLIGHTED" rows).
  QList<int> highlightedTableRows() const;
  // The selected cells' visible texts, tab between cells, newline between rows, in view order.
  // The check-box column and picture columns carry no text a user sees and are left out.
  QString selectedCellsText() const;
  void copySelection() const;

  // The check box of a table row flips, the row is coloured by it, "Selected rows: n" follows.
  void toggleCheck(int tableRow);
  // The header click: sorts through the table's rules; true when the table was sorted.
  bool headerClick(int col, bool shiftDown);
  // Widths, hidden columns, sizing rules and row heights from the table again.
  void applyLayout();
  // The width a column's widest text needs (its title included), measured over the rows in
  // view and up to resizeContentsPrecision() others.
  int contentWidth(int col) const;

Q_SIGNALS:
  void statusTextChanged(int label, const QString& text);
  // Header picture click: column 0 always (the check-box menu); other columns only when a
  // filter may be opened (no run, a filterable column, a filled or filtered table).
  void headerPictureClicked(int col, const QPoint& globalPos);
  // Double click on "Annotations" (PinGrid) or "Related Interests" (BoardGrid): the viewer opens.
  void annotationViewerRequested(int tableRow, int col, const QPoint& globalPos);
  // Double click on a "Chart" cell: the trend chart opens for that row.
  void chartRequested(int tableRow);
  void rowCheckToggled(int tableRow, bool checked);
  // A column was sized by mouse; its width is already in the table.
  void columnSized(int col, int width);
  void sorted(int col);

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles = QList<int>()) override;

private:
  bool running() const { return hooks_.isRunning && hooks_.isRunning(); }
  bool filled() const;
  void setStatus(int label, const QString& text);
  void updateTotalItems(bool force = false);
  void applyColumnWidths();
  void applyRowHeights();
  void applyRowHeightsIn(int firstViewRow, int lastViewRow);
  int defaultRowHeight() const;
  void handleCellClicked(const QModelIndex& index);
  void handleSectionResized(int col, int oldSize, int newSize);
  void handlePictureClicked(int col, const QPoint& anchor);
  void SortTimerTimer();

  ResultsTable* table_;
  GridModel* model_;
  GridHeader* header_;
  GridDelegate* delegate_;
  GridPictureCache pictures_;
  GridViewHooks hooks_;
  QTimer SortTimer;
  int baseRowHeight_ = 0;
  bool applying_ = false;
  bool pendingSave_ = false;
  QString lastTotal_;
  QString label3_;  // the last text this view put in StatusLabel3, when the window does not say
};

// Puts a GridView for `table` into `host` (its layout, or a new zero-margin one) and wires the
// hooks; the main window calls this once per results table.
GridView* installGridView(QWidget* host, ResultsTable* table, const GridViewHooks& hooks = {});

}  // namespace tessaly::gui
