#pragma once
// The title row of a results table: bold titles, the header pictures ("checkbox", "search",
// "sort_down", "sort_up"), and clicks told apart into sorting clicks and picture clicks.
#include <QHeaderView>
#include <QPixmap>

namespace tessaly {
class ResultsTable;
}

namespace tessaly::gui {

class GridHeader : public QHeaderView {
  Q_OBJECT
public:
  static constexpr int kHeight = 25;
  static constexpr int kPictureSize = 16;

  explicit GridHeader(QWidget* parent = nullptr);

  // The picture a column's header shows now: "checkbox" on column 0, none on picture columns
  // (none and image types), otherwise the table's header picture.
  QString pictureFor(int col) const;
  // Where that picture sits in the header's own coordinates; empty when the column shows none.
  QRect pictureRect(int col) const;
  // The header pictures as artwork: the desktop theme's icon when it has one, else drawn.
  static QPixmap picture(const QString& name);

  bool isMouseDown() const { return mouseDown_; }

Q_SIGNALS:
  // A click on a column's title (not on its picture, not the end of a resize drag).
  void titleClicked(int col, bool shiftDown);
  // A click on a column's header picture; anchor is the column's left edge at the header's
  // bottom, in screen coordinates (where the filter dialogs and the check-box menu open).
  void pictureClicked(int col, const QPoint& anchor);
  // The mouse button went up; a resize drag, if any, is over.
  void mouseReleased();

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  QSize sectionSizeFromContents(int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

private:
  const ResultsTable* table() const;
  QRect pictureRectIn(const QRect& section, int col) const;
  void handleSectionClicked(int col);

  bool mouseDown_ = false;
  QPoint releasePos_;
  Qt::KeyboardModifiers releaseModifiers_;
};

}  // namespace tessaly::gui
