#pragma once
// The pins table's "Download SELECTED images/videos": asks for a folder, runs the download with
// the window's progress area and "Stop", and opens the folder when every file was tried.
#include <QObject>
#include <QString>
#include <optional>

namespace tessaly {
struct MediaSummary;
}

namespace tessaly::gui {

struct ToolContext;

class MediaDownloadMenu : public QObject {
  Q_OBJECT
public:
  // Wires the menu item of the window's GridPopup; `context` must outlive this object.
  MediaDownloadMenu(ToolContext& context, QObject* parent = nullptr);

  // Test hook in place of the folder picker: the next choice answers `folder` (empty: cancelled).
  void setNextFolder(const QString& folder) { nextFolder_ = folder; }
  // Where the last picker opened.
  QString lastPickerStart() const { return lastPickerStart_; }

public Q_SLOTS:
  void DownloadMIClick();

private:
  QString pickFolder(const QString& start);
  void handleFinished(const tessaly::MediaSummary& summary, const QString& folder);

  ToolContext& ctx_;
  std::optional<QString> nextFolder_;
  QString lastPickerStart_;
};

}  // namespace tessaly::gui
