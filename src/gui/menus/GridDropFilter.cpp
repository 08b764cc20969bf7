/*
 * Filters drag and drop events on a grid view's viewport so that files can be dropped only while
 * the view's table has text in cell (2,1). Accepted drags and drops are offered as copies. On a
 * drop, the dropped URLs are reduced to trimmed local file paths and handed to the stored callback
 * together with the view's table. install parents the filter to the view, so Qt deletes the filter
 * with the view.
 */
#include "menus/GridDropFilter.h"

#include "grid/GridView.h"
#include "table/ResultsTable.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace tessaly::gui {

GridDropFilter::GridDropFilter(GridView* view, FilesDropped handler)
    : QObject(view), view_(view), handler_(std::move(handler)) {}

// A null view gives nullptr and installs nothing. Both the view and its viewport must accept
// drops, because drag events arrive at the viewport, which is also where the filter is installed.
GridDropFilter* GridDropFilter::install(GridView* view, FilesDropped handler) {
  if (!view) return nullptr;
  auto* filter = new GridDropFilter(view, std::move(handler));
  view->setAcceptDrops(true);
  view->viewport()->setAcceptDrops(true);
  view->viewport()->installEventFilter(filter);
  return filter;
}

bool GridDropFilter::accepts() const {
  const ResultsTable* t = view_->table();
  // With no table, or an empty cell (2,1), every drag and drop is refused.
  return t && !t->cell(2, 1).isEmpty();
}

bool GridDropFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
      // Returning true consumes the event whether it was accepted or ignored.
      auto* e = static_cast<QDragMoveEvent*>(event);
      if (accepts()) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
      } else {
        e->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(event);
      if (!accepts()) {
        e->ignore();
        return true;
      }
      QStringList files;
      for (const QUrl& url : e->mimeData()->urls()) {
        // A non-local URL yields an empty name, so it is skipped along with blank paths.
        const QString name = (url.isLocalFile() ? url.toLocalFile() : QString()).trimmed();
        if (!name.isEmpty()) files.append(name);
      }
      e->setDropAction(Qt::CopyAction);
      e->accept();
      // The drop is accepted even when no local file remained, but the handler then is not called.
      if (!files.isEmpty() && handler_) handler_(*view_->table(), files);
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace tessaly::gui
