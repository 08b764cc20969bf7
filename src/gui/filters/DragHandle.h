#pragma once
// A small picture that moves its borderless window when dragged: the filter windows have no
// title bar of their own.
#include <QLabel>
#include <QPoint>

namespace tessaly::gui {

class DragHandle : public QLabel {
  Q_OBJECT
public:
  explicit DragHandle(QWidget* window);

protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

private:
  QPoint dragOffset_;
};

}  // namespace tessaly::gui
