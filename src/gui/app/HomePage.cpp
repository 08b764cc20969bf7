/*
 * Builds the Home page inside a scroll area: a heading and an introduction, a grid with a start
 * button and a one-line description per tool, and a list of recent project files taken from the
 * settings. Each tool button passes its tool's caption to the showTab callback. Each recent item
 * keeps its full path, which openItem hands to openFile on a queued call. The recent list is
 * refilled at construction, each time the page is shown, and after each open.
 */
#include "app/HomePage.h"
#include "kit/ToolInfo.h"

#include "core/RecentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessaly::gui {

namespace {
// Makes a bold label whose font is the default one scaled by `scale`: 1.6 for the welcome line and
// 1.15 for the section headings.
QLabel* heading(const QString& text, double scale, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * scale);
  l->setFont(f);
  return l;
}
}  // namespace

QList<HomePage::Tool> HomePage::describeTools(const QStringList& availableCaptions) {
  QList<Tool> tools;
  // One entry per toolInfos() entry, in that order; a tool counts as available only when its
  // caption is in availableCaptions (a case-sensitive match).
  for (const ToolInfo& t : toolInfos()) tools.append({t.caption, t.homeLine, availableCaptions.contains(t.caption)});
  return tools;
}

HomePage::HomePage(const AppSettings& settings, QList<Tool> tools, std::function<void(const QString&)> showTab,
                   std::function<void(const QString&)> openFile, QWidget* parent)
    : QWidget(parent), settings_(settings), openFile_(std::move(openFile)) {
  setObjectName(QStringLiteral("HomeContent"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  // The page widens with the scroll area, so scroll bars appear only when the content is taller
  // than the view.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);
  auto* page = new QWidget(scroll);
  scroll->setWidget(page);

  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(24, 18, 24, 18);
  layout->setSpacing(10);
  layout->addWidget(heading(QStringLiteral("Welcome to Tessaly"), 1.6, page));
  auto* intro = new QLabel(QStringLiteral("Pick a tool to start. Every tool fills a table that you can sort, "
                                          "filter, save as a project file and export to CSV."),
                           page);
  intro->setWordWrap(true);
  layout->addWidget(intro);

  layout->addWidget(heading(QStringLiteral("Tools"), 1.15, page));
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(14);
  grid->setVerticalSpacing(6);
  // The description column takes all the spare width, while the button column stays as wide as its
  // buttons.
  grid->setColumnStretch(1, 1);
  int row = 0;
  for (const Tool& t : tools) {
    auto* start = new QPushButton(t.caption, page);
    // For example, the caption "Pins" gives the name "StartPinsBtn".
    start->setObjectName(QStringLiteral("Start") + t.caption + QStringLiteral("Btn"));
    // Every button gets the same minimum width, the width of the text "Annotations" plus 32
    // pixels, so the column lines up.
    start->setMinimumWidth(start->fontMetrics().horizontalAdvance(QStringLiteral("Annotations")) + 32);
    auto* line = new QLabel(t.available ? t.description
                                        : t.description + QStringLiteral(" (not available in this version yet)"),
                            page);
    line->setWordWrap(true);
    // An unavailable tool has both its line and its button disabled, and its line also carries the
    // notice added above.
    line->setEnabled(t.available);
    start->setEnabled(t.available);
    const QString caption = t.caption;
    // The caption is copied because `t` refers into the loop; an empty showTab makes the click do
    // nothing.
    connect(start, &QPushButton::clicked, this, [showTab, caption] {
      if (showTab) showTab(caption);
    });
    grid->addWidget(start, row, 0);
    grid->addWidget(line, row, 1);
    ++row;
  }
  layout->addLayout(grid);

  layout->addWidget(heading(QStringLiteral("Recent project files"), 1.15, page));
  recentList_ = new QListWidget(page);
  recentList_->setObjectName(QStringLiteral("RecentFilesList"));
  // The list is at least five text lines high.
  recentList_->setMinimumHeight(recentList_->fontMetrics().height() * 5);
  recentList_->setToolTip(QStringLiteral("Click a file to open it into its table"));
  connect(recentList_, &QListWidget::itemActivated, this, &HomePage::openItem);
  connect(recentList_, &QListWidget::itemClicked, this, &HomePage::openItem);
  layout->addWidget(recentList_, 1);
  refreshRecentFiles();
}

void HomePage::refreshRecentFiles() {
  recentList_->clear();
  const QStringList names = RecentFiles::list(settings_);
  for (const QString& name : names) {
    const QFileInfo info(name);
    auto* item = new QListWidgetItem(info.fileName() + QStringLiteral("  —  ") + QDir::toNativeSeparators(info.absolutePath()),
                                     recentList_);
    // The shown text is the file name and its folder, while the full path is kept under
    // Qt::UserRole for openItem.
    item->setData(Qt::UserRole, name);
    item->setToolTip(QDir::toNativeSeparators(name));
  }
  if (names.isEmpty()) {
    auto* none = new QListWidgetItem(QStringLiteral("No project files yet: files you save or load appear here."),
                                     recentList_);
    // The placeholder carries no flags and no path, so it cannot be selected and openItem ignores
    // it.
    none->setFlags(Qt::NoItemFlags);
  }
}

void HomePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Files saved or loaded while another tab was in front appear when Home comes back.
  refreshRecentFiles();
}

void HomePage::openItem(QListWidgetItem* item) {
  // A null item gives an empty name and returns at once.
  const QString name = item ? item->data(Qt::UserRole).toString() : QString();
  // A click both clicks and, on single-click desktops, activates: one open per gesture.
  if (name.isEmpty() || !openFile_ || opening_) return;
  opening_ = true;
  // The list is refilled by the open; the item must not be touched afterwards.
  QMetaObject::invokeMethod(
      this,
      [this, name] {
        openFile_(name);
        opening_ = false;
        refreshRecentFiles();
      },
      Qt::QueuedConnection);
}

}  // namespace tessaly::gui
