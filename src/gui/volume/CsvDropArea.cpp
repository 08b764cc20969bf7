/*
 * A label that accepts drags only when they carry a local .csv file, shows a solid border while
 * such a drag hovers, and emits the dropped file names, or a click, for its owner to act on.
 */
#include "volume/CsvDropArea.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace tessaly::gui {

CsvDropArea::CsvDropArea(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setAcceptDrops(true);
  setAlignment(Qt::AlignCenter);
  setWordWrap(true);
  setCursor(Qt::PointingHandCursor);
  setFrameShape(QFrame::StyledPanel);
  setMinimumHeight(56);
  // Starts with the dashed idle border.
  setHovered(false);
}

bool CsvDropArea::carriesCsv(const QMimeData* mime) {
  if (!mime) return false;
  // Case-insensitive, so "DATA.CSV" counts; remote URLs never do, because fileNames keeps only
  // local files.
  for (const QString& name : fileNames(mime))
    if (name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) return true;
  return false;
}

QStringList CsvDropArea::fileNames(const QMimeData* mime) {
  QStringList out;
  if (!mime) return out;
  for (const QUrl& url : mime->urls()) {
    const QString name = url.isLocalFile() ? url.toLocalFile().trimmed() : QString();
    if (!name.isEmpty()) out.append(name);
  }
  return out;
}

void CsvDropArea::setHovered(bool on) {
  // A dashed border says "drop here"; it turns solid while a usable drag is over it.
  setStyleSheet(on ? QStringLiteral("QLabel { border: 2px solid palette(highlight); border-radius: 6px; padding: 6px; }")
                   : QStringLiteral("QLabel { border: 2px dashed palette(mid); border-radius: 6px; padding: 6px; }"));
}

void CsvDropArea::dragEnterEvent(QDragEnterEvent* e) {
  // Drags without a CSV are refused here, so no drop is offered and the border stays dashed.
  if (!carriesCsv(e->mimeData())) {
    e->ignore();
    return;
  }
  e->setDropAction(Qt::CopyAction);
  e->accept();
  setHovered(true);
}

void CsvDropArea::dragMoveEvent(QDragMoveEvent* e) {
  if (!carriesCsv(e->mimeData())) {
    e->ignore();
    return;
  }
  e->setDropAction(Qt::CopyAction);
  e->accept();
}

void CsvDropArea::dragLeaveEvent(QDragLeaveEvent* e) {
  // Restores the dashed border whether or not the drag was accepted.
  setHovered(false);
  QLabel::dragLeaveEvent(e);
}

void CsvDropArea::dropEvent(QDropEvent* e) {
  setHovered(false);
  if (!carriesCsv(e->mimeData())) {
    e->ignore();
    return;
  }
  e->setDropAction(Qt::CopyAction);
  e->accept();
  // Every local file of the drop is emitted, not only the .csv ones, once at least one is a CSV.
  Q_EMIT filesDropped(fileNames(e->mimeData()));
}

void CsvDropArea::mouseReleaseEvent(QMouseEvent* e) {
  // A click counts only when the left button is released inside the label, so pressing and
  // dragging off cancels it.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT clicked();
  QLabel::mouseReleaseEvent(e);
}

}  // namespace tessaly::gui
