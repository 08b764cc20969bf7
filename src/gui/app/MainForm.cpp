#include "MainForm.h"

#include "keychain/KeychainSecretStore.h"
#include "tracking/TrackSearch.h"
#include "keywords/KeywordsEverywhereForm.h"
#include "app/AboutForm.h"
#include "kit/ElidedLabel.h"
#include "app/UserGuideForm.h"
#include "app/HomePage.h"
#include "kit/WindowSizes.h"
#include "files/FileMenus.h"
#include "files/ProjectFiles.h"
#include "filters/FilterCommands.h"
#include "filters/FilterTextForm.h"
#include "table/GridLookup.h"
#include "table/TableRegistry.h"
#include "grid/GridView.h"
#include "menus/GridMenus.h"
#include "kit/MessageBoxPort.h"
#include "SettingsForm.h"
#include "kit/ResultsGrids.h"
#include "grid/GridCommands.h"
#include "kit/RunControls.h"
#include "kit/TabStatus.h"
#include "kit/TableHosts.h"
#include "kit/ToolInfo.h"
#include "browser/BrowserForm.h"
#include "browser/BrowserScraper.h"
#include "browser/BrowserSearchForm.h"
#include "browser/WebPageView.h"
#include "keywords/ToolsPopup.h"
#include "volume/VolumeDialogs.h"
#include "core/FallbackSecretStore.h"
#include "core/HttpFetcher.h"
#include "core/SecretFile.h"
#include "core/Shell.h"
#include "core/UserAgents.h"
#include "core/Texts.h"
#include "table/ResultsTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QHeaderView>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaly::gui {
namespace {

QWidget* namedPage(const QString& name, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(name);
  return page;
}

}  // namespace

const QString MainForm::saveQuestion = QStringLiteral(
    "Do you want to save your data? Click \"YES\" and use the File button to save the data, or click \"NO\" to "
    "close the software.");


const QString MainForm::runningQuestion = QStringLiteral("A search is running. Stop it and close?");

MainForm::MainForm(std::unique_ptr<SecretStore> secrets, QWidget* parent)
    : QMainWindow(parent), secrets_(std::move(secrets)) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(mainCaption());

  // Base opens addresses and files through whatever the window program hands it.
  setDesktopOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
  buildStatusBar();
  port_ = std::make_unique<MessageBoxPort>(this, StatusLabel1, StatusLabel2, StatusLabel3, ProgressLayout,
                                           ProgressBar1);
  port_->setTabStatus(tabStatus_.get());
  // The settings constructor lays out the folders; the stored working folder wins over the
  // documents folder when a settings file exists.
  bench_ = std::make_unique<Workbench>(*port_);
  settings().loadWorkingDir();
  // Without a keychain the secrets can go to a file in the data folder, once the user agrees.
  if (!secrets_)
    secrets_ = std::make_unique<FallbackSecretStore>(std::make_unique<KeychainSecretStore>(),
                                                     SecretFile::pathIn(settings().DataDir));
  runControls_ = new RunControls(engine(), *port_, ProgressLayout, HintTimer, this);
  runControls_->setTabStatus(tabStatus_.get());
  if (auto* abortBtn = ProgressLayout->findChild<QPushButton*>(QStringLiteral("AbortBtn")))
    connect(abortBtn, &QPushButton::clicked, runControls_, &RunControls::AbortBtnClick);

  buildTabs();
  buildToolBar();

  gridsNotEmpty_ = [] { return false; };
  saveGridCols_ = [] {};
  urlOpener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

  settingsForm_ = new SettingsForm(settings(), *secrets_, this);
  settingsForm_->setPort(port_.get());
  // An open Keywords Everywhere window takes a key applied here at once.
  connect(settingsForm_, &SettingsForm::secretsApplied, this, [this] {
    if (keForm_) keForm_->LoadAPI();
  });
  WindowSizes::keep(settingsForm_, settings(), QSize());
  grids_ = new ResultsGrids(*bench_, *port_,
                            GridsWindow{.window = this,
                                        .tabStatus = *tabStatus_,
                                        .gridHost = [this](const QString& name) { return gridHost(name); },
                                        .showHint = [this](const QString& text) { showHint(text); },
                                        .statusText = [this](int label) { return statusText(label); },
                                        .openWorkingDir = [this] { OpenWorkingDir(); },
                                        .openInstallFolder = [this] { OpenInstallFolder(); },
                                        .openDataFolder = [this] { OpenDataFolder(); }},
                            this);
  setGridsNotEmpty([this] { return grids_->anyNotEmpty(); });
  setSaveGridCols([this] { grids_->commands().saveColumns(); });
  connect(this, &MainForm::currentGridChanged, grids_, [this](const QString& grid, const QString&) {
    grids_->retargetFilterForm(grid);
    grids_->ResetGrid(grid);
  });
  buildTools();
  buildShortcuts();
  startUserAgentsFetch();

  auto* quit = new QAction(QStringLiteral("Quit"), this);
  quit->setObjectName(QStringLiteral("QuitAction"));
  // Platforms without a standard quit binding (Windows, a bare X session, offscreen) report none,
  // so Ctrl+Q stands in for it.
  QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
  if (quitKeys.isEmpty()) quitKeys << QKeySequence(Qt::CTRL | Qt::Key_Q);
  quit->setShortcuts(quitKeys);
  // Ctrl+Q should work from the tool windows too, not only when the main window has focus.
  quit->setShortcutContext(Qt::ApplicationShortcut);
  connect(quit, &QAction::triggered, this, &QWidget::close);
  addAction(quit);

  setMinimumSize(800, 600);
  // Large enough for a tool's controls and a useful number of result rows; the user's own size
  // and maximised state come back from the settings file.
  // On a laptop screen the frame, the status bar and Stop must all be on it.
  WindowSizes::place(this, WindowSizes::sizeFor(this, settings(), QSize(1100, 760)),
                     WindowSizes::availableArea(this).center());
  WindowSizes::keepOnScreen(this);
  if (settings().readString(WindowSizes::maximizedKey(this)) == QLatin1String("1"))
    setWindowState(windowState() | Qt::WindowMaximized);
}

MainForm::~MainForm() {
  // The tools and dialogs hold references to the settings, run state, port and engine below;
  // they must go before those members do, not afterwards with the widget's children.
  WindowSizes::release(this);
  bench_->trends().setPageLoader(nullptr);
  browserScraper_.reset();
  delete browserSearchForm_;
  browserSearchForm_ = nullptr;
  delete browserForm_;
  browserForm_ = nullptr;
  qDeleteAll(tools_);
  tools_.clear();
  delete keForm_;
  keForm_ = nullptr;
  delete centralWidget();  // the views, before the tables they show
  delete grids_;
}

void MainForm::buildTabs() {
  MainTabControl = new QTabWidget(this);
  MainTabControl->setObjectName(QStringLiteral("MainTabControl"));

  auto* home = namedPage(QStringLiteral("HomeTab"), MainTabControl);
  auto* homeLayout = new QVBoxLayout(home);
  homeLayout->setContentsMargins(0, 0, 0, 0);
  MainTabControl->addTab(home, QStringLiteral("Home  "));

  // Each tool page: the tool's controls on top (added by buildTools), its table filling the rest.
  for (const ToolInfo& t : toolInfos()) {
    QWidget* page = namedPage(t.pageName, MainTabControl);
    auto* layout = new QVBoxLayout(page);
    QHash<QString, QWidget*> hosts;
    layout->addWidget(buildTableHosts(t, page, hosts), 1);
    MainTabControl->addTab(page, t.caption);
    pages_ << page;
  }

  MainTabControl->setCurrentIndex(0);
  connect(MainTabControl, &QTabWidget::currentChanged, this, &MainForm::MainTabControlChange);
  setCentralWidget(MainTabControl);
}

void MainForm::buildTools() {
  targets_ = std::make_unique<SendTargets>();
  grids_->menus().setSendTargets(targets_.get());
  context_ = std::make_unique<ToolContext>(ToolContext{
      *bench_, *grids_, *port_, *runControls_, *targets_, this, [this](const QString& text) { showHint(text); },
      [this] { OpenWorkingDir(); }, [this] { OpenInstallFolder(); }, [this] { OpenDataFolder(); },
      [this](const QString& caption) {
        for (int i = 0; i < MainTabControl->count(); ++i)
          if (MainTabControl->tabText(i) == caption) MainTabControl->setCurrentIndex(i);
      }});
  context_->openBrowserSearch = [this](BrowserSearchKind kind) { browserSearchForm()->openFor(kind); };
  context_->secrets = secrets_.get();
  // Tracked Keywords Everywhere searches run without the window: they read the key it keeps.
  bench_->ke().apiKey = [this] { return secrets_->read(kKeywordsEverywhereAccount).trimmed(); };
  // What a run locks: the tool bar, every tool's controls and every table's command bar. "Stop"
  // sits in ProgressLayout, outside all of them.
  for (QWidget* b : std::as_const(toolBarButtons_)) runControls_->lockDuringRuns(b);
  const auto& tabs = toolInfos();
  for (size_t i = 0; i < tabs.size(); ++i) {
    ToolTab* tool = tabs[i].makeTab(*context_, this);
    QWidget* controls = tool->controls();
    auto* layout = static_cast<QVBoxLayout*>(pages_.at(int(i))->layout());
    controls->setParent(pages_.at(int(i)));
    layout->insertWidget(0, controls);
    runControls_->lockDuringRuns(controls);
    for (const auto& [id, bar] : toolTables(tabs[i]))
      runControls_->lockDuringRuns(
          pages_.at(int(i))->findChild<QWidget*>(tableInfo(id).gridName + QStringLiteral("CommandBar")));
    tools_ << tool;
  }
  // The search-volume dialog and the annotation viewer take their buttons, drops, menu item and
  // double clicks from here on.
  VolumeDialogs::of(*context_);
  // The trends site answers only a signed-in user: the window reads it through its signed-in
  // browser, which starts the web engine only when the first trends page is asked for.
  bench_->trends().setPageLoader(&browserScraper());
  // Items sent from any table join the Keywords Everywhere import list and start its import.
  targets_->add(QStringLiteral("KEImportMemo"),
                [this](const QStringList& items) { keywordsEverywhereForm()->deliver(items); });
  // Opening the window from a menu only shows it; the user types a key or sends keywords first.
  targets_->add(QStringLiteral("KEWindow"), [this](const QStringList&) { keywordsEverywhereForm()->showWindow(); });
  buildHomePage();
}

BrowserSearchForm* MainForm::browserSearchForm() {
  if (!browserSearchForm_) {
    BrowserSearchForm::Services services;
    services.openLoginSettings = [this] {
      settingsForm_->setPage(SettingsForm::PinterestLoginPage);
      settingsForm_->exec();
    };
    services.userAgent = [this] { return browserUserAgent(); };
    browserSearchForm_ = new BrowserSearchForm(settings(), *secrets_, *port_, *targets_, services, this);
    WindowSizes::keep(browserSearchForm_, settings(), QSize(1200, 800));
  }
  return browserSearchForm_;
}

QString MainForm::browserUserAgent() const {
  // A Linux Firefox agent from the fetched list; the engine's own while the list is still empty.
  return GetUserAgentFromList2(BrowserUserAgents, QStringLiteral("x11,linux i686,firefox"),
                               QStringLiteral("chrome,edg/"));
}

BrowserForm* MainForm::browserForm() {
  if (!browserForm_) {
    browserForm_ = new BrowserForm(settings(), *secrets_, *port_, runState(), toolState(),
                                   [this] { settingsForm_->exec(); }, this);
    // Both browsers present the same agent, so the sign-in is made by the browser the site sees later.
    browserForm_->view()->setUserAgent(browserUserAgent());
    WindowSizes::keep(browserForm_, settings(), QSize(900, 700));
  }
  return browserForm_;
}

BrowserScraper& MainForm::browserScraper() {
  if (!browserScraper_)
    browserScraper_ = std::make_unique<BrowserScraper>([this]() -> BrowserForm& { return *browserForm(); },
                                                       runState(), toolState());
  return *browserScraper_;
}

void MainForm::OpenBrowserMIClick() {
  browserForm()->showForUser();
}

KeywordsEverywhereForm* MainForm::keywordsEverywhereForm() {
  if (!keForm_) {
    keForm_ = new KeywordsEverywhereForm(*bench_, *secrets_, *grids_, this);
    WindowSizes::keepOnScreen(keForm_);
    keForm_->addSearchButton(
        trackSearchButton(*context_, [form = keForm_] { return form->currentQuery(); }, "TrackKeSearchBtn", keForm_));
  }
  return keForm_;
}

void MainForm::buildHomePage() {
  QStringList available;
  const auto& tabs = toolInfos();
  for (size_t i = 0; i < tabs.size(); ++i)
    if (!dynamic_cast<PlaceholderTab*>(tools_.value(int(i)))) available << tabs[i].caption;
  auto* home = MainTabControl->widget(0);
  homePage_ = new HomePage(
      settings(), HomePage::describeTools(available), [this](const QString& caption) { context_->showTab(caption); },
      [this](const QString& fileName) {
        if (ResultsTable* grid = grids_->files().openProjectFile(fileName)) {
          const QStringList names = gridNames();
          const int at = int(names.indexOf(grid->name()));
          if (at >= 0) MainTabControl->setCurrentIndex(at + 1);
        }
      },
      home);
  home->layout()->addWidget(homePage_);
}

void MainForm::HelpBtnClick() {
  if (!userGuideForm_) {
    userGuideForm_ = new UserGuideForm(this);
    // Large enough to read beside its contents; a laptop screen bounds it.
    WindowSizes::keep(userGuideForm_, settings(), QSize(1040, 760));
  }
  userGuideForm_->show();
  userGuideForm_->raise();
  userGuideForm_->activateWindow();
}

void MainForm::InfoBtnClick() {
  if (!aboutForm_) {
    aboutForm_ = new AboutForm(this);
    WindowSizes::keep(aboutForm_, settings(), QSize(560, 440));
  }
  aboutForm_->show();
  aboutForm_->raise();
  aboutForm_->activateWindow();
}

void MainForm::buildToolBar() {
  auto* bar = addToolBar(QStringLiteral("Tools"));
  bar->setObjectName(QStringLiteral("MainToolBar"));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto button = [this, bar](const char* name, const QString& text, const char* icon) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addWidget(b);
    toolBarButtons_ << b;
    return b;
  };
  auto* settingsBtn = button("SettingsBtn", QStringLiteral("Settings"), "preferences-system");
  // Messages would read the maker's online inbox, which this program never contacts: the button
  // exists for the layout's sake but is not shown.
  auto* messagesBtn = button("MessagesBtn", QStringLiteral("Messages"), "mail-unread");
  for (QAction* a : bar->actions())
    if (bar->widgetForAction(a) == messagesBtn) a->setVisible(false);
  auto* toolsBtn = button("ToolsBtn", QStringLiteral("Tools"), "applications-utilities");
  auto* toolsPopup = new ToolsPopup([this]() -> const SendTargets* { return targets_.get(); }, this);
  connect(toolsBtn, &QToolButton::clicked, this,
          [toolsBtn, toolsPopup] { toolsPopup->popup(toolsBtn->mapToGlobal(QPoint(0, toolsBtn->height()))); });
  auto* keBtn = button("KeywordsEverywhereBtn", QStringLiteral("Keywords Everywhere"), "edit-find");
  connect(keBtn, &QToolButton::clicked, this, [this] { keywordsEverywhereForm()->showWindow(); });
  auto* helpBtn = button("HelpBtn", QStringLiteral("Help"), "help-contents");
  auto* infoBtn = button("InfoBtn", QStringLiteral("Info"), "help-about");
  helpBtn->setShortcut(QKeySequence::HelpContents);
  connect(helpBtn, &QToolButton::clicked, this, &MainForm::HelpBtnClick);
  // A click still opens the guide; the arrow offers the rest of the help menu.
  auto* helpMenu = new QMenu(helpBtn);
  helpMenu->setObjectName(QStringLiteral("HelpPopup"));
  QAction* guide = helpMenu->addAction(QStringLiteral("User Guide"));
  guide->setObjectName(QStringLiteral("UserGuideMI"));
  connect(guide, &QAction::triggered, this, &MainForm::HelpBtnClick);
  QAction* openBrowser = helpMenu->addAction(QStringLiteral("Open Data Extraction Browser"));
  openBrowser->setObjectName(QStringLiteral("OpenBrowserMI"));
  connect(openBrowser, &QAction::triggered, this, &MainForm::OpenBrowserMIClick);
  helpBtn->setMenu(helpMenu);
  helpBtn->setPopupMode(QToolButton::MenuButtonPopup);
  connect(infoBtn, &QToolButton::clicked, this, &MainForm::InfoBtnClick);
  auto* spacer = new QWidget(bar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  bar->addWidget(spacer);
  auto* closeBtn = button("CloseBtn", QStringLiteral("Close"), "application-exit");
  connect(settingsBtn, &QToolButton::clicked, this, &MainForm::SettingsBtnClick);
  connect(closeBtn, &QToolButton::clicked, this, &MainForm::CloseBtnClick);
}

void MainForm::buildStatusBar() {
  auto label = [this](const char* name) {
    auto* l = new ElidedLabel(this);
    l->setObjectName(QLatin1String(name));
    return l;
  };
  StatusLabel1 = label("StatusLabel1");
  StatusLabel2 = label("StatusLabel2");
  StatusLabel3 = label("StatusLabel3");

  ProgressLayout = new QWidget(this);
  ProgressLayout->setObjectName(QStringLiteral("ProgressLayout"));
  auto* progressRow = new QHBoxLayout(ProgressLayout);
  progressRow->setContentsMargins(0, 0, 0, 0);
  ProgressBar1 = new QProgressBar(ProgressLayout);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  auto* abortBtn = new QPushButton(QIcon::fromTheme(QStringLiteral("process-stop")), QStringLiteral("Stop"),
                                   ProgressLayout);
  abortBtn->setObjectName(QStringLiteral("AbortBtn"));
  progressRow->addWidget(ProgressBar1, 1);
  progressRow->addWidget(abortBtn);
  ProgressLayout->hide();

  QStatusBar* bar = statusBar();
  bar->addWidget(StatusLabel1);
  bar->addWidget(StatusLabel2);
  bar->addWidget(StatusLabel3, 1);
  bar->addPermanentWidget(ProgressLayout);

  tabStatus_ = std::make_unique<TabStatus>([this](int label, const QString& text) {
    setStatusText(label == 1 ? StatusLabel1 : label == 2 ? StatusLabel2 : StatusLabel3, text);
  });

  HintTimer = new QTimer(this);
  HintTimer->setObjectName(QStringLiteral("HintTimer"));
  HintTimer->setInterval(3000);
  HintTimer->setSingleShot(true);
  connect(HintTimer, &QTimer::timeout, this, &MainForm::HintTimerTimer);
}

QStringList MainForm::gridNames() { return toolGridNames(); }

QString MainForm::gridNameForTab(int tabIndex) {
  const QStringList names = gridNames();
  return tabIndex >= 1 && tabIndex <= names.size() ? names.at(tabIndex - 1) : QString();
}

int MainForm::tabForGrid(const QString& gridName) { return toolTabIndex(gridName); }

QWidget* MainForm::gridHost(const QString& gridName) const {
  if (toolTabIndex(gridName) < 0) return nullptr;
  return findChild<QWidget*>(gridName + QStringLiteral("Host"));
}

int MainForm::GetNumThreads() const { return bench_->settings().GetNumThreads(); }

void MainForm::setGridsNotEmpty(std::function<bool()> test) {
  gridsNotEmpty_ = test ? std::move(test) : [] { return false; };
}

void MainForm::setSaveGridCols(std::function<void()> save) {
  saveGridCols_ = save ? std::move(save) : [] {};
}

void MainForm::setUrlOpener(std::function<bool(const QUrl&)> opener) {
  urlOpener_ = opener ? std::move(opener) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void MainForm::SaveWorkingDir() { settings().SaveWorkingDir(); }

void MainForm::openFolder(const QString& folder) { urlOpener_(QUrl::fromLocalFile(folder)); }

void MainForm::OpenWorkingDir() { openFolder(settings().lastWorkingFolder()); }

void MainForm::OpenInstallFolder() { openFolder(settings().CurDir); }

void MainForm::OpenDataFolder() { openFolder(settings().DataDir); }

void MainForm::SettingsBtnClick() { settingsForm_->exec(); }

void MainForm::CloseBtnClick() { close(); }

void MainForm::showHint(const QString& text) {
  hintTab_ = tabStatus_->owner();
  tabStatus_->write(hintTab_, 3, text);
  HintTimer->start();
}

void MainForm::HintTimerTimer() {
  HintTimer->stop();
  tabStatus_->write(hintTab_ >= 0 ? hintTab_ : tabStatus_->owner(), 3, QString());
}

void MainForm::MainTabControlChange(int index) {
  tabStatus_->setShownTab(index);
  if (index <= 0) return;
  Q_EMIT currentGridChanged(gridNameForTab(index), MainTabControl->tabText(index));
}

bool MainForm::runInProgress() const {
  return bench_->run().isRunning || bench_->engine().isActive() || tabStatus_->running();
}

void MainForm::closeEvent(QCloseEvent* event) {
  // The save question alone would leave the run writing into the tables behind it.
  if (runInProgress()) {
    if (!port_->confirm(runningQuestion)) {
      event->ignore();
      return;
    }
    runControls_->AbortBtnClick();
  }
  if (gridsNotEmpty_() && port_->confirmKeeping(saveQuestion)) {
    event->ignore();
    showTableToSave();
    return;
  }
  // A run still going would keep writing into grids that are about to go.
  runState().myabort = 1;
  WindowSizes::save(this, settings());
  WindowSizes::saveOpen(this);
  SaveWorkingDir();
  saveGridCols_();
  event->accept();
}

void MainForm::buildShortcuts() {
  const auto add = [this](const char* name, const QString& text, const QKeySequence& keys, bool (MainForm::*run)()) {
    auto* a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
    addAction(a);
  };
  add("SaveProjectAction", QStringLiteral("Save to project file"), QKeySequence(Qt::CTRL | Qt::Key_S),
      &MainForm::SaveProjectKeyPress);
  add("OpenProjectAction", QStringLiteral("Load project file"), QKeySequence(Qt::CTRL | Qt::Key_O),
      &MainForm::OpenProjectKeyPress);
  add("ExportAction", QStringLiteral("Save to CSV"), QKeySequence(Qt::CTRL | Qt::Key_E), &MainForm::ExportKeyPress);
  add("FindAction", QStringLiteral("Search text"), QKeySequence(Qt::CTRL | Qt::Key_F), &MainForm::FindKeyPress);
  add("RunSearchAction", QStringLiteral("Run the search"), QKeySequence(Qt::Key_F5), &MainForm::RunSearchKeyPress);
  connect(&grids_->filters(), &FilterCommands::textSearchRequested, this, [this](const QString& grid) {
    const int tab = tabForGrid(grid);
    if (tab > 0) MainTabControl->setCurrentIndex(tab);
    FindKeyPress();
  });
  // The search buttons tell of F5 where the mouse rests.
  for (const ToolInfo& t : toolInfos())
    for (const QString& name : t.searchButtons)
      if (auto* b = findChild<QAbstractButton*>(name)) {
        const QString tip = b->toolTip();
        b->setToolTip(tip.isEmpty() ? QStringLiteral("Start (F5)") : tip + QStringLiteral(" (F5)"));
      }
}

ResultsTable* MainForm::tableForKeys() {
  const QString name = gridNameForTab(MainTabControl->currentIndex());
  if (name.isEmpty()) return nullptr;
  if (runInProgress()) {
    showHint(QStringLiteral("A run is going: wait for it to end, or press Stop"));
    return nullptr;
  }
  // A tab with side tables shows one of its tables at a time: the keys act on the one in front.
  const int tool = MainTabControl->currentIndex() - 1;
  if (tool >= 0 && tool < int(toolInfos().size()))
    for (const SideTable& side : toolInfos()[size_t(tool)].sideTables)
      if (const GridView* view = grids_->view(side.table); view && view->isVisible())
        return &grids_->table(side.table);
  return grids_->tableNamed(name);
}

bool MainForm::SaveProjectKeyPress() {
  ResultsTable* grid = tableForKeys();
  return grid && grids_->files().SaveToFileMIClick(grid->name(), QStringLiteral("SaveToProjectFileMI"));
}

bool MainForm::ExportKeyPress() {
  ResultsTable* grid = tableForKeys();
  return grid && grids_->files().SaveToFileMIClick(grid->name(), QStringLiteral("PI_SaveToCSVMI"));
}

bool MainForm::OpenProjectKeyPress() {
  if (MainTabControl->currentIndex() > 0) {
    ResultsTable* grid = tableForKeys();
    return grid && grids_->files().LoadFileMIClick(grid->name()).filesLoaded > 0;
  }
  if (runInProgress()) return false;
  // On Home any kind of project file: it goes to its own table, whose tab comes to the front.
  QStringList patterns;
  for (const ProjectKind& kind : ProjectFiles::kinds()) patterns << QStringLiteral("*.") + kind.extension.toUpper();
  const QString filter = QStringLiteral("Tessaly Project Files (%1)|%2")
                             .arg(patterns.join(QLatin1Char(' ')).toLower(), patterns.join(QLatin1Char(';')));
  bool any = false;
  for (const QString& name : grids_->files().chooseFiles(false, filter, QString())) {
    if (ResultsTable* grid = grids_->files().openProjectFile(name)) {
      MainTabControl->setCurrentIndex(tabForGrid(grid->name()));
      any = true;
    }
  }
  return any;
}

bool MainForm::FindKeyPress() {
  ResultsTable* grid = tableForKeys();
  GridView* view = grid ? grids_->viewNamed(grid->name()) : nullptr;
  if (!view) return false;
  // The column of the current cell when it holds text, else the table's search column, else the
  // first text column on show.
  const auto searchable = [grid](int c) { return c > 0 && c < grid->colCount() && grid->colTag(c) == TagText && grid->colWidth(c) > 0; };
  int col = view->currentIndex().isValid() ? view->currentIndex().column() : -1;
  if (!searchable(col)) {
    const TableInfo* info = tableInfoByName(grid->name());
    col = info ? GetColIndex(*grid, info->searchColumn) : -1;
  }
  for (int c = 1; !searchable(col) && c < grid->colCount(); ++c)
    if (searchable(c)) col = c;
  if (!searchable(col)) return false;
  if (grid->cell(3, 1).isEmpty() && !grid->hasActiveFilter()) {
    showHint(QStringLiteral("The table is empty: nothing to search"));
    return false;
  }
  // The search box opens under its column's title, brought into view first.
  QHeaderView* header = view->horizontalHeader();
  if (view->model()->rowCount() > 0) view->scrollTo(view->model()->index(0, col), QAbstractItemView::EnsureVisible);
  const int x = std::max(0, header->sectionViewportPosition(col));
  const QPoint at = header->viewport()->mapToGlobal(QPoint(x, header->height()));
  if (!grids_->filters().openFilterDialogFor(view, col, at, runState().isRunning)) return false;
  if (FilterTextForm* search = grids_->filters().filterTextForm()) search->searchEdit()->setFocus();
  return true;
}

bool MainForm::RunSearchKeyPress() {
  const int index = MainTabControl->currentIndex();
  QWidget* page = index > 0 ? MainTabControl->widget(index) : nullptr;
  if (!page || size_t(index - 1) >= toolInfos().size()) return false;
  for (const QString& name : toolInfos().at(size_t(index - 1)).searchButtons) {
    auto* b = page->findChild<QAbstractButton*>(name);
    // Only the button of the inner tab on show; a locked one means a run is going.
    if (!b || !b->isVisibleTo(page)) continue;
    if (!b->isEnabled()) return false;
    b->click();
    return true;
  }
  return false;
}

void MainForm::showTableToSave() {
  if (!grids_) return;
  const QString grid = grids_->tableToSave(gridNameForTab(MainTabControl->currentIndex()));
  const int tab = tabForGrid(grid);
  if (tab < 0) return;
  MainTabControl->setCurrentIndex(tab);
  if (QWidget* view = grids_->viewNamed(grid)) view->setFocus();
  tabStatus_->write(tab, 3, QStringLiteral("Unsaved data: save it with File, Save to project file (Ctrl+S)"));
}

QString MainForm::statusText(int label) const {
  switch (label) {
    case 1: return StatusLabel1->text();
    case 2: return StatusLabel2->text();
    case 3: return StatusLabel3->text();
    default: return {};
  }
}

void MainForm::startUserAgentsFetch() {
  const QString url = settings().hosts().userAgents;
  // Through the fetcher like every other request: its proxy and time-outs apply.
  const HttpSession session = workbench().fetcher().session();
  QPointer<MainForm> self(this);
  QThreadPool::globalInstance()->start([self, url, session] {
    QStringList agents;
    GetUserAgents2(agents, [&url, &session] { return QString::fromUtf8(session.getBytes(url)); });
    // Back on the main thread through the application object, which outlives this window.
    QMetaObject::invokeMethod(
        qApp, [self, agents] {
          if (self) self->BrowserUserAgents = agents;
        },
        Qt::QueuedConnection);
  });
}

}  // namespace tessaly::gui
