#pragma once
// The annotation viewer: a pin's annotations (or a board's related interests) one per line, with
// Pinterest's search count of each on request, written back into the row; the lines can go to
// the Annotations tool or the clipboard. A small borderless window that closes when it loses focus.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace tessaly {
class AnnotationCountLookup;
class ResultsTable;
}

namespace tessaly::gui {

struct ToolContext;

class AnnotationForm : public QWidget {
  Q_OBJECT
public:
  // `context` must outlive the viewer.
  explicit AnnotationForm(ToolContext& context, QWidget* parent = nullptr);
  ~AnnotationForm() override;

  // The double click on a viewer cell: fills the memo from the cell of `row`, places the viewer at
  // `globalPos` (kept on the screen) and shows it. Ignored while a lookup is still winding down.
  void showFor(ResultsTable* grid, int row, const QPoint& globalPos);

  QPlainTextEdit* memo() const { return ContentMemo; }
  QLabel* topLabel() const { return TopLabel; }
  QPushButton* controlsButton() const { return ControlsBtn; }
  QMenu* popupMenu() const { return PopupMenu; }
  ResultsTable* sourceGrid() const { return aGrid; }
  int sourceRow() const { return aRow; }
  bool lookingUp() const;

public Q_SLOTS:
  void SearchVolumeMIClick();
  void SendMIClick();
  void CopyMIClick();
  void ControlsBtnClick();
  // Ends a lookup after the request in flight.
  void stopLookup();

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  QStringList memoLines() const;

  ToolContext& ctx_;
  QLabel* TopLabel = nullptr;
  QPlainTextEdit* ContentMemo = nullptr;
  QPushButton* ControlsBtn = nullptr;
  QPushButton* StopBtn = nullptr;
  QMenu* PopupMenu = nullptr;
  QPointer<ResultsTable> aGrid;
  int aRow = -1;
  QString openedWith_;  // the cell's text when the viewer opened
  std::unique_ptr<AnnotationCountLookup> lookup_;
};

}  // namespace tessaly::gui
