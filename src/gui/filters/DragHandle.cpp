/*
 * Shows a 16×16 standard icon under a move cursor; dragging it with the left button moves the
 * whole window it sits in.
 */
#include "filters/DragHandle.h"

#include <QMouseEvent>
#include <QStyle>

namespace tessaly::gui {

DragHandle::DragHandle(QWidget* window) : QLabel(window) {
  setObjectName(QStringLiteral("Image1"));
  setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(16, 16));
  setCursor(Qt::SizeAllCursor);
}

void DragHandle::mousePressEvent(QMouseEvent* e) {
  // The grab point relative to the window's frame corner, so that mouseMoveEvent keeps it under
  // the cursor and the window does not jump.
  dragOffset_ = e->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void DragHandle::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton) window()->move(e->globalPosition().toPoint() - dragOffset_);
}

}  // namespace tessaly::gui
