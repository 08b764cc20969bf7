#pragma once
// The search-volume dialog's drop area: takes CSV files dragged onto it, and a click on it asks
// for files instead.
#include <QLabel>
#include <QStringList>

class QMimeData;

namespace tessaly::gui {

class CsvDropArea : public QLabel {
  Q_OBJECT
public:
  explicit CsvDropArea(const QString& text, QWidget* parent = nullptr);

  // A drag may drop here: it carries at least one local file whose name ends with ".csv".
  static bool carriesCsv(const QMimeData* mime);
  // The local file names a drop carries, trimmed, empty ones left out.
  static QStringList fileNames(const QMimeData* mime);

Q_SIGNALS:
  void filesDropped(const QStringList& fileNames);
  void clicked();

protected:
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

private:
  void setHovered(bool on);
};

}  // namespace tessaly::gui
