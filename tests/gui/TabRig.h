#pragma once
// One tool tab on its own: the tab its descriptor makes, on a workbench with the real results
// grids, message port, run controls and send targets, in a small window of its own; no main
// window. Its message boxes are recorded instead of shown.
#include "kit/MessageBoxPort.h"
#include "menus/GridMenus.h"
#include "kit/ResultsGrids.h"
#include "kit/RunControls.h"
#include "kit/SendTargets.h"
#include "kit/TabStatus.h"
#include "kit/TableHosts.h"
#include "kit/ToolContext.h"
#include "kit/ToolInfo.h"

#include "tools/Workbench.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace tessaly::test {

class TabRig : public QWidget {
public:
  // `alsoShown`: other tools' tables to show beside it (for sends between tables); their tabs are
  // not made.
  explicit TabRig(TableId table, QList<TableId> alsoShown = {}) : info_(*gui::toolForTable(table)) {
    QApplication::setQuitOnLastWindowClosed(false);
    setObjectName(QStringLiteral("TabRig"));
    auto* outer = new QVBoxLayout(this);
    // Home and the tool's page, as the window shows them, so a send that brings the tool to the
    // front can be seen.
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("MainTabControl"));
    tabs_->addTab(new QWidget(tabs_), QStringLiteral("Home  "));
    auto* page = new QWidget(tabs_);
    page->setObjectName(info_.pageName);
    tabs_->addTab(page, info_.caption);
    outer->addWidget(tabs_, 1);
    auto* layout = new QVBoxLayout(page);
    for (QLabel*& l : labels_) l = new QLabel(this);
    labels_[0]->setObjectName(QStringLiteral("StatusLabel1"));
    labels_[1]->setObjectName(QStringLiteral("StatusLabel2"));
    labels_[2]->setObjectName(QStringLiteral("StatusLabel3"));
    progressArea_ = new QWidget(this);
    progressArea_->setObjectName(QStringLiteral("ProgressLayout"));
    new QHBoxLayout(progressArea_);
    progressBar_ = new QProgressBar(progressArea_);
    progressArea_->layout()->addWidget(progressBar_);
    auto* stop = new QPushButton(QStringLiteral("Stop"), progressArea_);
    progressArea_->layout()->addWidget(stop);
    stop->setObjectName(QStringLiteral("AbortBtn"));
    hintTimer_ = new QTimer(this);
    hintTimer_->setSingleShot(true);
    port_ = std::make_unique<gui::MessageBoxPort>(this, labels_[0], labels_[1], labels_[2], progressArea_,
                                                  progressBar_);
    port_->setBoxesSuppressed(true);
    bench_ = std::make_unique<Workbench>(*port_);
    // The tab is tab 1, as the first tool after the Home page would be.
    tabStatus_ = std::make_unique<gui::TabStatus>([this](int label, const QString& text) {
      if (label >= 1 && label <= 3) labels_[label - 1]->setText(text);
    });
    tabStatus_->setShownTab(gui::toolTabIndex(gridName()));
    port_->setTabStatus(tabStatus_.get());
    runs_ = new gui::RunControls(bench_->engine(), *port_, progressArea_, hintTimer_, this);
    runs_->setTabStatus(tabStatus_.get());
    QObject::connect(stop, &QPushButton::clicked, runs_, &gui::RunControls::AbortBtnClick);

    // The tool's own table and its side tables, laid out as the window lays them out.
    tables_ = gui::buildTableHosts(info_, this, hosts_);
    host_ = hosts_.value(gridName());
    for (TableId other : alsoShown) {
      const gui::ToolInfo& tool = *gui::toolForTable(other);
      auto* extra = new QWidget(tabs_);
      extra->setObjectName(tableInfo(other).gridName + QStringLiteral("Host"));
      new QVBoxLayout(extra);
      tabs_->addTab(extra, tool.caption);
      hosts_.insert(tableInfo(other).gridName, extra);
    }
    grids_ = new gui::ResultsGrids(
        *bench_, *port_,
        gui::GridsWindow{.window = this,
                         .tabStatus = *tabStatus_,
                         .gridHost = [this](const QString& name) { return hosts_.value(name); },
                         .showHint = [this](const QString& text) { labels_[2]->setText(text); },
                         .statusText = [this](int label) { return labels_[qBound(1, label, 3) - 1]->text(); },
                         .openWorkingDir = {},
                         .openInstallFolder = {},
                         .openDataFolder = {}},
        this);
    grids_->menus().setSendTargets(&targets_);
    context_ = std::make_unique<gui::ToolContext>(gui::ToolContext{
        *bench_, *grids_, *port_, *runs_, targets_, this, [this](const QString& text) { labels_[2]->setText(text); },
        [] {}, [] {}, [] {}, [this](const QString& caption) {
          for (int i = 0; i < tabs_->count(); ++i)
            if (tabs_->tabText(i) == caption) tabs_->setCurrentIndex(i);
        }});
    context_->openBrowserSearch = [this](gui::BrowserSearchKind kind) { browserSearches << kind; };
    tab_ = info_.makeTab(*context_, this);
    QWidget* controls = tab_->controls();
    controls->setParent(this);
    layout->addWidget(controls);
    layout->addWidget(tables_, 1);
    for (QLabel* l : labels_) outer->addWidget(l);
    outer->addWidget(progressArea_);
    progressArea_->hide();
    tabs_->setCurrentIndex(1);
    runs_->lockDuringRuns(controls);
    for (const auto& [id, bar] : gui::toolTables(info_))
      runs_->lockDuringRuns(tables_->findChild<QWidget*>(tableInfo(id).gridName + QStringLiteral("CommandBar")));
    resize(1200, 800);
  }
  ~TabRig() override {
    // Everything made on the workbench goes before it: the tab first, then the grids' views and
    // menus, which hold its tables.
    delete tab_;
    QList<QPointer<QObject>> kids;
    for (QObject* child : children()) kids << child;
    for (const QPointer<QObject>& child : kids) delete child.data();
  }

  // The browser search windows the tab asked for.
  QList<gui::BrowserSearchKind> browserSearches;

  QString gridName() const { return tableInfo(info_.table).gridName; }
  gui::ToolTab& tab() { return *tab_; }
  Workbench& workbench() { return *bench_; }
  AppSettings& settings() { return bench_->settings(); }
  RunEngine& engine() { return bench_->engine(); }
  gui::MessageBoxPort& port() { return *port_; }
  gui::ResultsGrids& grids() { return *grids_; }
  gui::SendTargets& sendTargets() { return targets_; }
  QString statusText(int label) const { return labels_[qBound(1, label, 3) - 1]->text(); }
  // A short notice where the window shows its hints.
  void showHint(const QString& text) { labels_[2]->setText(text); }

private:
  const gui::ToolInfo& info_;
  QTabWidget* tabs_ = nullptr;
  QLabel* labels_[3] = {};
  QWidget* progressArea_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QTimer* hintTimer_ = nullptr;
  std::unique_ptr<gui::MessageBoxPort> port_;
  std::unique_ptr<Workbench> bench_;
  std::unique_ptr<gui::TabStatus> tabStatus_;
  gui::RunControls* runs_ = nullptr;
  QWidget* host_ = nullptr;
  QWidget* tables_ = nullptr;
  QHash<QString, QWidget*> hosts_;
  gui::ResultsGrids* grids_ = nullptr;
  gui::SendTargets targets_;
  std::unique_ptr<gui::ToolContext> context_;
  gui::ToolTab* tab_ = nullptr;
};

}  // namespace tessaly::test
