#include "MainForm.h"

#include "KeychainSecretStore.h"
#include "MessageBoxPort.h"
#include "SettingsForm.h"
#include "app/ResultsGrids.h"
#include "collectors/PinsTab.h"
#include "core/HttpFetcher.h"
#include "core/UserAgents.h"
#include "core/Texts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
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

QWidget* makeToolFrame(const QString& name, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  return frame;
}

QWidget* makeGridHost(const QString& gridName, QWidget* parent) {
  auto* host = new QWidget(parent);
  host->setObjectName(gridName + QStringLiteral("Host"));
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  return host;
}

// A tool tab: its controls on top, its results grid filling the rest.
QWidget* makeToolPage(QWidget* top, const QString& gridName, QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  top->setParent(page);
  layout->addWidget(top);
  layout->addWidget(makeGridHost(gridName, page), 1);
  return page;
}

QWidget* namedPage(const QString& name, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(name);
  return page;
}

}  // namespace

const QString MainForm::saveQuestion = QStringLiteral(
    "Do you want to save your data? Click \"YES\" and use the File button to save the data, or click \"NO\" to "
    "close the software.");

MainForm::MainForm(std::unique_ptr<SecretStore> secrets, QWidget* parent)
    : QMainWindow(parent), secrets_(std::move(secrets)) {
  if (!secrets_) secrets_ = std::make_unique<KeychainSecretStore>();
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(mainCaption());

  // The settings constructor has laid out the folders; the stored working folder wins over the
  // documents folder when a settings file exists.
  settings_.loadWorkingDir();

  buildTabs();
  buildToolBar();
  buildStatusBar();
  port_ = std::make_unique<MessageBoxPort>(this, StatusLabel1, StatusLabel2, StatusLabel3, ProgressLayout,
                                           ProgressBar1);
  fetcher_ = std::make_unique<HttpFetcher>(settings_.hosts(), run_);
  engine_ = std::make_unique<RunEngine>(run_, *fetcher_, *port_);

  SearchExt << QString();
  for (char c = 'a'; c <= 'z'; ++c) SearchExt << QString(QLatin1Char(c));
  for (char c = '0'; c <= '9'; ++c) SearchExt << QString(QLatin1Char(c));

  gridsNotEmpty_ = [] { return false; };
  saveGridCols_ = [] {};
  urlOpener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

  settingsForm_ = new SettingsForm(settings_, *secrets_, this);
  grids_ = new ResultsGrids(*this);
  pinsTool_ = new PinsTab(*this, *grids_);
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
  resize(800, 600);
  if (QScreen* s = screen()) move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

MainForm::~MainForm() {
  // The tools and dialogs hold references to the settings, run state, port and engine below;
  // they must go before those members do, not afterwards with the widget's children.
  delete pinsTool_;
  delete centralWidget();  // the views, before the tables they show
  delete grids_;
}

void MainForm::buildTabs() {
  MainTabControl = new QTabWidget(this);
  MainTabControl->setObjectName(QStringLiteral("MainTabControl"));

  auto* home = namedPage(QStringLiteral("HomeTab"), MainTabControl);
  auto* homeLayout = new QVBoxLayout(home);
  homeLayout->addWidget(namedPage(QStringLiteral("HomeContent"), home), 1);
  MainTabControl->addTab(home, QStringLiteral("Home  "));

  MainTabControl->addTab(makeToolPage(makeToolFrame(QStringLiteral("KeywordToolFrame"), nullptr),
                                      QStringLiteral("KeywordGrid"),
                                      namedPage(QStringLiteral("KeywordsTab"), MainTabControl)),
                         QStringLiteral("Keywords"));
  MainTabControl->addTab(makeToolPage(makeToolFrame(QStringLiteral("TrendToolFrame"), nullptr),
                                      QStringLiteral("TrendGrid"), namedPage(QStringLiteral("TrendsTab"), MainTabControl)),
                         QStringLiteral("Trends"));

  TabControl2 = new QTabWidget;
  TabControl2->setObjectName(QStringLiteral("TabControl2"));
  TabControl2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  TabControl2->addTab(makeToolFrame(QStringLiteral("PinSearchFrame"), TabControl2), QStringLiteral("Search"));
  TabControl2->addTab(makeToolFrame(QStringLiteral("PinCategoryFrame"), TabControl2), QStringLiteral("Category"));
  TabControl2->addTab(makeToolFrame(QStringLiteral("PinBrowseFrame"), TabControl2), QStringLiteral("Browse && Scrape"));
  MainTabControl->addTab(
      makeToolPage(TabControl2, QStringLiteral("PinGrid"), namedPage(QStringLiteral("PinsTab"), MainTabControl)),
      QStringLiteral("Pins"));

  MainTabControl->addTab(makeToolPage(makeToolFrame(QStringLiteral("BoardToolFrame"), nullptr),
                                      QStringLiteral("BoardGrid"), namedPage(QStringLiteral("BoardsTab"), MainTabControl)),
                         QStringLiteral("Boards"));
  MainTabControl->addTab(makeToolPage(makeToolFrame(QStringLiteral("UserToolFrame"), nullptr),
                                      QStringLiteral("UserGrid"), namedPage(QStringLiteral("PeopleTab"), MainTabControl)),
                         QStringLiteral("People"));

  AnnotationsTabControl = new QTabWidget;
  AnnotationsTabControl->setObjectName(QStringLiteral("AnnotationsTabControl"));
  AnnotationsTabControl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  AnnotationsTabControl->addTab(makeToolFrame(QStringLiteral("AnnotationSearchFrame"), AnnotationsTabControl),
                                QStringLiteral("Search"));
  AnnotationsTabControl->addTab(makeToolFrame(QStringLiteral("AnnotationPinsLinksFrame"), AnnotationsTabControl),
                                QStringLiteral("Pins Links"));
  AnnotationsTabControl->addTab(makeToolFrame(QStringLiteral("AnnotationKeywordsFrame"), AnnotationsTabControl),
                                QStringLiteral("Keywords"));
  MainTabControl->addTab(makeToolPage(AnnotationsTabControl, QStringLiteral("AnnotationGrid"),
                                      namedPage(QStringLiteral("AnnotationsTab"), MainTabControl)),
                         QStringLiteral("Annotations"));

  MainTabControl->setCurrentIndex(0);
  TabControl2->setCurrentIndex(0);
  AnnotationsTabControl->setCurrentIndex(0);
  connect(MainTabControl, &QTabWidget::currentChanged, this, &MainForm::MainTabControlChange);
  setCentralWidget(MainTabControl);
}

void MainForm::buildToolBar() {
  auto* bar = addToolBar(QStringLiteral("Tools"));
  bar->setObjectName(QStringLiteral("MainToolBar"));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto button = [bar](const char* name, const QString& text, const char* icon) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addWidget(b);
    return b;
  };
  auto* settingsBtn = button("SettingsBtn", QStringLiteral("Settings"), "preferences-system");
  // Messages, Help and Info belong to the maker's services, which have no behaviour here.
  button("MessagesBtn", QStringLiteral("Messages"), "mail-unread");
  button("HelpBtn", QStringLiteral("Help"), "help-contents");
  button("InfoBtn", QStringLiteral("Info"), "help-about");
  auto* spacer = new QWidget(bar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  bar->addWidget(spacer);
  auto* closeBtn = button("CloseBtn", QStringLiteral("Close"), "application-exit");
  connect(settingsBtn, &QToolButton::clicked, this, &MainForm::SettingsBtnClick);
  connect(closeBtn, &QToolButton::clicked, this, &MainForm::CloseBtnClick);
}

void MainForm::buildStatusBar() {
  auto label = [this](const char* name) {
    auto* l = new QLabel(this);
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
  connect(abortBtn, &QPushButton::clicked, this, [this] { run_.myabort = 1; });
  progressRow->addWidget(ProgressBar1, 1);
  progressRow->addWidget(abortBtn);
  ProgressLayout->hide();

  QStatusBar* bar = statusBar();
  bar->addWidget(StatusLabel1);
  bar->addWidget(StatusLabel2);
  bar->addWidget(StatusLabel3, 1);
  bar->addPermanentWidget(ProgressLayout);

  HintTimer = new QTimer(this);
  HintTimer->setObjectName(QStringLiteral("HintTimer"));
  HintTimer->setInterval(3000);
  HintTimer->setSingleShot(true);
  connect(HintTimer, &QTimer::timeout, this, &MainForm::HintTimerTimer);
}

QStringList MainForm::gridNames() {
  return {QStringLiteral("KeywordGrid"), QStringLiteral("TrendGrid"), QStringLiteral("PinGrid"),
          QStringLiteral("BoardGrid"),   QStringLiteral("UserGrid"),  QStringLiteral("AnnotationGrid")};
}

QString MainForm::gridNameForTab(int tabIndex) {
  const QStringList names = gridNames();
  return tabIndex >= 1 && tabIndex <= names.size() ? names.at(tabIndex - 1) : QString();
}

QWidget* MainForm::gridHost(const QString& gridName) const {
  if (!gridNames().contains(gridName)) return nullptr;
  return findChild<QWidget*>(gridName + QStringLiteral("Host"));
}

int MainForm::GetNumThreads() const { return settings_.GetNumThreads(); }

void MainForm::setGridsNotEmpty(std::function<bool()> test) {
  gridsNotEmpty_ = test ? std::move(test) : [] { return false; };
}

void MainForm::setSaveGridCols(std::function<void()> save) {
  saveGridCols_ = save ? std::move(save) : [] {};
}

void MainForm::setUrlOpener(std::function<bool(const QUrl&)> opener) {
  urlOpener_ = opener ? std::move(opener) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void MainForm::SaveWorkingDir() { settings_.SaveWorkingDir(); }

void MainForm::openFolder(const QString& folder) { urlOpener_(QUrl::fromLocalFile(folder)); }

void MainForm::OpenWorkingDir() { openFolder(settings_.lastWorkingFolder()); }

void MainForm::OpenInstallFolder() { openFolder(settings_.CurDir); }

void MainForm::OpenDataFolder() { openFolder(settings_.DataDir); }

void MainForm::SettingsBtnClick() { settingsForm_->exec(); }

void MainForm::CloseBtnClick() { close(); }

void MainForm::showHint(const QString& text) {
  StatusLabel3->setText(text);
  HintTimer->start();
}

void MainForm::HintTimerTimer() {
  HintTimer->stop();
  StatusLabel3->clear();
}

void MainForm::MainTabControlChange(int index) {
  if (index <= 0) return;
  Q_EMIT currentGridChanged(gridNameForTab(index), MainTabControl->tabText(index));
}

void MainForm::closeEvent(QCloseEvent* event) {
  if (gridsNotEmpty_() && port_->confirm(saveQuestion)) {
    event->ignore();
    return;
  }
  // A run still going would keep writing into grids that are about to go.
  run_.myabort = 1;
  SaveWorkingDir();
  saveGridCols_();
  event->accept();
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
  const QString url = settings_.hosts().userAgents;
  QPointer<MainForm> self(this);
  QThreadPool::globalInstance()->start([self, url] {
    QStringList agents;
    GetUserAgents2(agents, [&url] { return QString::fromUtf8(HttpFetcher::fetchBytes(url)); });
    // Back on the main thread through the application object, which outlives this window.
    QMetaObject::invokeMethod(
        qApp, [self, agents] {
          if (self) self->BrowserUserAgents = agents;
        },
        Qt::QueuedConnection);
  });
}

}  // namespace tessaly::gui
