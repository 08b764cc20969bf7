/*
 * Joins the grid menu's "DownloadMI" action to the workbench's media download. A click hands the
 * download the Pins table, a folder picker and the thread count. When a download finishes without
 * being stopped, its folder becomes the saved working folder, which is then opened.
 */
#include "collectors/MediaDownloadMenu.h"

#include "kit/ResultsGrids.h"
#include "kit/ToolContext.h"
#include "kit/MessageBoxPort.h"
#include "collectors/MediaDownload.h"
#include "menus/GridMenus.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>

namespace tessaly::gui {

MediaDownloadMenu::MediaDownloadMenu(ToolContext& context, QObject* parent) : QObject(parent), ctx_(context) {
  setObjectName(QStringLiteral("MediaDownloadMenu"));
  // Without that action, nothing is connected for clicks, but finished downloads are still
  // handled.
  if (QAction* item = ctx_.grids.menus().action(QStringLiteral("DownloadMI"))) {
    item->setEnabled(true);
    connect(item, &QAction::triggered, this, &MediaDownloadMenu::DownloadMIClick);
  }
  connect(&ctx_.bench.pins().media, &MediaDownload::finished, this, &MediaDownloadMenu::handleFinished);
}

void MediaDownloadMenu::DownloadMIClick() {
  ResultsTable* grid = &ctx_.grids.table(TableId::Pins);
  if (!grid) return;
  ctx_.bench.pins().media.DownloadMIClick(
      *grid, [this](const QString& start) { return pickFolder(start); }, ctx_.bench.numThreads());
}

QString MediaDownloadMenu::pickFolder(const QString& start) {
  lastPickerStart_ = start;
  // A folder set in nextFolder_ is used once instead of the dialog and then cleared.
  if (nextFolder_) {
    const QString folder = *nextFolder_;
    nextFolder_.reset();
    return folder;
  }
  return QFileDialog::getExistingDirectory(ctx_.window, QStringLiteral("Select a directory"), start);
}

void MediaDownloadMenu::handleFinished(const MediaSummary& summary, const QString& folder) {
  // After "Stop" the folder is neither remembered nor opened.
  if (summary.stopped) return;
  AppSettings& settings = ctx_.bench.settings();
  // Stored as an absolute path with native separators and a trailing separator; on Windows,
  // "C:/data/out" becomes "C:\data\out\".
  settings.WorkingDir = QDir::toNativeSeparators(QDir(folder).absolutePath() + QLatin1Char('/'));
  settings.SaveWorkingDir();
  ctx_.openWorkingDir();
}

}  // namespace tessaly::gui
