/*
 * Builds the browser window: a bookmark tree on the left, a web view in the middle and a panel of
 * collected links on the right. While live scraping is on and the window is active, a one-second
 * timer reads the page source through a script and appends new links of the chosen type to the
 * list. A second one-second timer runs a script that reroutes trend buttons and keeps links in
 * this view. The tree widget holds the bookmarks: it is turned into a BookmarkTree to save, and
 * rebuilt from one on load or structural change. The "Add" buttons pass new lines to a send target
 * and close the window.
 */
#include "browser/BrowserSearchForm.h"

#include "kit/NamedWidgets.h"
#include "kit/SendTargets.h"
#include "browser/BookmarkForm.h"
#include "browser/FolderNameForm.h"
#include "browser/NavigationRule.h"
#include "browser/PageSource.h"
#include "browser/WebPageView.h"
#include "core/AppSettings.h"
#include "core/SecretStore.h"
#include "core/UserPort.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace tessaly::gui {
namespace {

// Per-item data: the bookmark address under kLinkRole, and under kFolderRole whether the node is a
// folder; both are set in fillTree and read back in bookmarks().
constexpr int kLinkRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;

// A non-breaking space in a paragraph: the page loaded at start and after a cache clear on a
// non-web address.
const QString kBlankPage = QStringLiteral("<p>&nbsp;</p>");

// A null item counts as no folder, so callers may pass itemAt() results or a missing current item
// directly.
bool isFolder(const QTreeWidgetItem* item) { return item && item->data(0, kFolderRole).toBool(); }

// The bookmark tree keeps two levels: a node may be dropped onto a folder or between top-level
// entries, never onto a bookmark, and a folder never goes inside another folder.
class BookmarkTreeWidget : public QTreeWidget {
public:
  using QTreeWidget::QTreeWidget;
  // Called after a drop is accepted and the base class has moved the item; the form sets it to
  // save the tree.
  std::function<void()> dropped;

protected:
  // Only the selected items move under InternalMove, so each one is checked against the spot under
  // the cursor; one refused item refuses the whole drop.
  bool dropAllowed(QDropEvent* event) {
    const QList<QTreeWidgetItem*> moving = selectedItems();
    if (moving.isEmpty()) return false;
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    const DropIndicatorPosition where = dropIndicatorPosition();
    // Over empty space or the viewport is Empty, straight onto an item is OnNode, and above or
    // below an item is BesideNode.
    const Bookmarks::DropPlace place = !target || where == OnViewport ? Bookmarks::DropPlace::Empty
                                       : where == OnItem              ? Bookmarks::DropPlace::OnNode
                                                                      : Bookmarks::DropPlace::BesideNode;
    // Passes whether the moving item is a folder, the place, whether the target is a folder and
    // whether it sits at the top level; the rules themselves live in Bookmarks::dropAllowed.
    for (const QTreeWidgetItem* m : moving)
      if (!Bookmarks::dropAllowed(isFolder(m), place, isFolder(target), target && !target->parent())) return false;
    return true;
  }
  // The base call runs first so it can accept the move and draw the indicator; ignore() afterwards
  // still refuses the spot.
  void dragMoveEvent(QDragMoveEvent* event) override {
    QTreeWidget::dragMoveEvent(event);
    if (!dropAllowed(event)) event->ignore();
  }
  // Checked again at drop time, because the drop can come on a spot the last drag move never saw.
  void dropEvent(QDropEvent* event) override {
    if (!dropAllowed(event)) {
      event->ignore();
      return;
    }
    // The item is moved first and saved afterwards, so the file matches the tree as now shown.
    QTreeWidget::dropEvent(event);
    if (dropped) dropped();
  }
};

// Enter in the address box must not press a button of the window.
QPushButton* plainButton(const char* name, const QString& text, const char* icon, QWidget* parent) {
  // Without setAutoDefault(false), a push button in this window could become the default and take
  // the Enter key from the address box.
  QPushButton* b = namedButton(name, text, icon, parent);
  b->setAutoDefault(false);
  return b;
}

// Example: text a"b becomes ["a\"b"] as compact JSON; dropping the first and last characters
// leaves "a\"b", a quoted and escaped script literal.
QString jsString(const QString& text) {
  // A JSON string is a valid script string: the settings' hosts go into the script only this way.
  return QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

}  // namespace

// The settings, store, port and targets are held as references, so they must outlive the window.
BrowserSearchForm::BrowserSearchForm(AppSettings& settings, SecretStore& secrets, UserPort& port, SendTargets& targets,
                                     Services services, QWidget* parent)
    : QWidget(parent, Qt::Window),
      settings_(settings),
      secrets_(secrets),
      port_(port),
      targets_(targets),
      services_(std::move(services)) {
  setObjectName(QStringLiteral("BrowserSearchForm"));
  setWindowTitle(QStringLiteral("Browser"));
  setMinimumSize(800, 600);
  resize(1200, 800);
  // A replaceable hook for running modal dialogs; runDialog falls back to exec() when it is empty.
  execDialog = [](QDialog* d) { return d->exec(); };

  // Reads the page source once a second while live scraping runs; it is started and stopped by
  // setLiveScraping and by window activation.
  SourceCodeTimer = new QTimer(this);
  SourceCodeTimer->setObjectName(QStringLiteral("SourceCodeTimer"));
  SourceCodeTimer->setInterval(1000);
  connect(SourceCodeTimer, &QTimer::timeout, this, &BrowserSearchForm::SourceCodeTimerTimer);
  LinksTimer = new QTimer(this);
  LinksTimer->setObjectName(QStringLiteral("LinksTimer"));
  LinksTimer->setInterval(1000);
  connect(LinksTimer, &QTimer::timeout, this, &BrowserSearchForm::LinksTimerTimer);

  // Both dialogs are made once and reused; each use refills them through prepare() or setName().
  bookmarkForm_ = new BookmarkForm(port_, this);
  folderNameForm_ = new FolderNameForm(port_, this);

  buildControls();
  // Sets the button, label and timer to the "off" look and stops the source timer.
  setLiveScraping(false);
  // Set after the "off" call so that the first activation of the window, through FormActivate,
  // turns live scraping on.
  isLiveScraping_ = true;
  loadTree();
  // The user agent is set before the first page is loaded, so every page, the blank one included,
  // goes out with it.
  if (services_.userAgent) WebBrowser1->setUserAgent(services_.userAgent());
  WebBrowser1->loadHtml(kBlankPage);
}

BrowserSearchForm::~BrowserSearchForm() = default;

void BrowserSearchForm::buildControls() {
  auto* outer = new QVBoxLayout(this);

  auto* bar = new QHBoxLayout;
  BookmarkBtn = plainButton("BookmarkBtn", QStringLiteral("     Boomark"), "bookmark-new", this);
  BookmarkBtn->setToolTip(QStringLiteral("Bookmark this page"));
  UrlEdit = new QLineEdit(this);
  UrlEdit->setObjectName(QStringLiteral("UrlEdit"));
  UrlEdit->setPlaceholderText(QStringLiteral("Address"));
  auto* pasteGo = plainButton("PasteGoBtn", QStringLiteral("Paste && Go"), "edit-paste", this);
  auto* go = plainButton("GoBtn", QStringLiteral("Go"), "go-jump", this);
  auto* back = plainButton("BackBtn", QStringLiteral("Back"), "go-previous", this);
  auto* next = plainButton("NextBtn", QStringLiteral("Next"), "go-next", this);
  auto* stop = plainButton("StopBtn", QStringLiteral("Stop"), "process-stop", this);
  auto* refresh = plainButton("RefreshBtn", QStringLiteral("Refresh"), "view-refresh", this);
  auto* clearCache = plainButton("ClearCacheBtn", QStringLiteral("Clear Cache"), "edit-clear-history", this);
  auto* userPass = plainButton("UserPassBtn", QStringLiteral("User/Pass"), "dialog-password", this);
  // The menu hangs from the "User/Pass" button through setMenu, so a click on that button opens
  // it.
  UserPassPopup = new QMenu(userPass);
  UserPassPopup->setObjectName(QStringLiteral("UserPassPopup"));
  auto addItem = [](QMenu* menu, const char* name, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    return a;
  };
  connect(addItem(UserPassPopup, "CopyUserMI", QStringLiteral("Copy saved Pinterest username")), &QAction::triggered,
          this, &BrowserSearchForm::CopyUserMIClick);
  connect(addItem(UserPassPopup, "CopyPassMI", QStringLiteral("Copy saved Pinterest password")), &QAction::triggered,
          this, &BrowserSearchForm::CopyPassMIClick);
  connect(addItem(UserPassPopup, "MenuItem4", QStringLiteral("Pinterest Login")), &QAction::triggered, this,
          &BrowserSearchForm::MenuItem4Click);
  connect(addItem(UserPassPopup, "OpenSettingsMI", QStringLiteral("Open settings")), &QAction::triggered, this,
          &BrowserSearchForm::OpenSettingsMIClick);
  // The four actions are connected above before the menu is attached, so it is whole when the
  // button first opens it.
  userPass->setMenu(UserPassPopup);
  bar->addWidget(BookmarkBtn);
  bar->addWidget(UrlEdit, 1);
  bar->addWidget(pasteGo);
  bar->addWidget(go);
  bar->addSpacing(8);
  bar->addWidget(back);
  bar->addWidget(next);
  bar->addWidget(stop);
  bar->addWidget(refresh);
  bar->addSpacing(8);
  bar->addWidget(clearCache);
  bar->addWidget(userPass);
  outer->addLayout(bar);

  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName(QStringLiteral("BrowserSplitter"));
  splitter_->setChildrenCollapsible(false);

  // The bookmarks on the left.
  auto* treePanel = new QWidget(splitter_);
  auto* treeColumn = new QVBoxLayout(treePanel);
  treeColumn->setContentsMargins(0, 0, 0, 0);
  auto* controlsBtn = plainButton("AddBtn", QStringLiteral("Controls"), "bookmarks-organize", treePanel);
  // The specialised tree is kept in a local so its `dropped` hook can be set; elsewhere it is used
  // through LinksTV.
  auto* tree = new BookmarkTreeWidget(treePanel);
  LinksTV = tree;
  LinksTV->setObjectName(QStringLiteral("LinksTV"));
  LinksTV->setHeaderHidden(true);
  // InternalMove lets items be moved only within this tree; BookmarkTreeWidget narrows where they
  // may land.
  LinksTV->setDragDropMode(QAbstractItemView::InternalMove);
  LinksTV->setSelectionMode(QAbstractItemView::SingleSelection);
  LinksTV->setContextMenuPolicy(Qt::CustomContextMenu);
  // Only moves by drag are saved here; menu actions call saveTree themselves.
  tree->dropped = [this] { saveTree(); };
  treeColumn->addWidget(controlsBtn);
  treeColumn->addWidget(LinksTV, 1);
  treePanel->setMinimumWidth(160);

  // The cache folder comes from the settings, so this view keeps its pages and sign-in separate
  // from others made with a different name.
  WebBrowser1 = new WebPageView(settings_.BrowserCacheFolder, QStringLiteral("SearchBrowser"), splitter_);
  WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
  WebBrowser1->setMinimumWidth(300);

  // The collected links on the right.
  PinsLayout = new QWidget(splitter_);
  PinsLayout->setObjectName(QStringLiteral("PinsLayout"));
  PinsLayout->setMinimumWidth(200);
  auto* links = new QVBoxLayout(PinsLayout);
  links->setContentsMargins(0, 0, 0, 0);
  auto* typeRow = new QHBoxLayout;
  auto* typeLabel = new QLabel(QStringLiteral("Type:"), PinsLayout);
  PinTypeCBX = new QComboBox(PinsLayout);
  PinTypeCBX->setObjectName(QStringLiteral("PinTypeCBX"));
  // The combo box's index is what LinkKindText turns into the link kind for scraping, and openFor
  // sets it by number.
  PinTypeCBX->addItems(LinkKindCaptions());
  typeLabel->setBuddy(PinTypeCBX);
  typeRow->addWidget(typeLabel);
  typeRow->addWidget(PinTypeCBX, 1);
  LiveScrapingBtn = plainButton("LiveScrapingBtn", QStringLiteral("Start Live Scraping"), nullptr, PinsLayout);
  StatusLabel = new QLabel(PinsLayout);
  StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
  StatusLabel->setAlignment(Qt::AlignCenter);
  PinsMemo = new QPlainTextEdit(PinsLayout);
  PinsMemo->setObjectName(QStringLiteral("PinsMemo"));
  PinsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* countRow = new QHBoxLayout;
  TotalPinsLabel = new QLabel(QStringLiteral("Total: 0"), PinsLayout);
  TotalPinsLabel->setObjectName(QStringLiteral("TotalPinsLabel"));
  auto* clear = plainButton("Button2", QStringLiteral("Clear"), "edit-clear", PinsLayout);
  countRow->addWidget(TotalPinsLabel, 1);
  countRow->addWidget(clear);
  auto* addPins = plainButton("AddPinsBtn", QStringLiteral("    Add Pins"), "list-add", PinsLayout);
  auto* addBoards = plainButton("AddBoardsBtn", QStringLiteral("    Add Boards"), "list-add", PinsLayout);
  auto* addUsers = plainButton("AddUsersBtn", QStringLiteral("    Add Users"), "list-add", PinsLayout);
  links->addLayout(typeRow);
  links->addWidget(LiveScrapingBtn);
  links->addWidget(StatusLabel);
  links->addWidget(PinsMemo, 1);
  links->addLayout(countRow);
  links->addWidget(addPins);
  links->addWidget(addBoards);
  links->addWidget(addUsers);

  splitter_->addWidget(treePanel);
  splitter_->addWidget(WebBrowser1);
  splitter_->addWidget(PinsLayout);
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setStretchFactor(2, 0);
  // Wide enough for a whole pin address in the list.
  splitter_->setSizes({220, 660, 340});
  outer->addWidget(splitter_, 1);

  auto* bottom = new QHBoxLayout;
  OtherSitesCB = new QCheckBox(QStringLiteral("Open other sites here"), this);
  OtherSitesCB->setObjectName(QStringLiteral("OtherSitesCB"));
  OtherSitesCB->setToolTip(QStringLiteral(
      "Off: pages outside Pinterest open in your web browser. The browser engine built into this window is "
      "meant for Pinterest's own pages."));
  // The box starts from the saved setting and, through the toggled handler, writes each change
  // straight back.
  OtherSitesCB->setChecked(settings_.value(setting::BrowserAllowOtherSites));
  NoticeLabel = new QLabel(this);
  NoticeLabel->setObjectName(QStringLiteral("NoticeLabel"));
  // Plain text, so a host or scheme from a page is never read as markup.
  NoticeLabel->setTextFormat(Qt::PlainText);
  HideShowButton = plainButton("HideShowButton", QStringLiteral("Hide Pins"), nullptr, this);
  auto* close = plainButton("CloseBtn", QStringLiteral("Close"), "window-close", this);
  bottom->addWidget(OtherSitesCB);
  bottom->addSpacing(12);
  bottom->addWidget(NoticeLabel, 1);
  bottom->addWidget(HideShowButton);
  bottom->addWidget(close);
  outer->addLayout(bottom);

  buildBookmarkMenu();

  connect(BookmarkBtn, &QPushButton::clicked, this, &BrowserSearchForm::BookmarkBtnClick);
  // Enter in the address box and the Go button both run GoBtnClick.
  connect(UrlEdit, &QLineEdit::returnPressed, this, &BrowserSearchForm::GoBtnClick);
  connect(go, &QPushButton::clicked, this, &BrowserSearchForm::GoBtnClick);
  connect(pasteGo, &QPushButton::clicked, this, &BrowserSearchForm::PasteGoBtnClick);
  connect(back, &QPushButton::clicked, WebBrowser1, &WebPageView::back);
  connect(next, &QPushButton::clicked, WebBrowser1, &WebPageView::forward);
  connect(stop, &QPushButton::clicked, WebBrowser1, &WebPageView::stop);
  connect(refresh, &QPushButton::clicked, WebBrowser1, &WebPageView::reload);
  connect(clearCache, &QPushButton::clicked, this, &BrowserSearchForm::ClearCacheBtnClick);
  connect(LiveScrapingBtn, &QPushButton::clicked, this, &BrowserSearchForm::LiveScrapingBtnClick);
  connect(clear, &QPushButton::clicked, this, &BrowserSearchForm::Button2Click);
  // The count follows every change, whether it comes from scraping, typing or clearing.
  connect(PinsMemo, &QPlainTextEdit::textChanged, this, &BrowserSearchForm::refreshTotal);
  connect(addPins, &QPushButton::clicked, this, &BrowserSearchForm::AddPinsBtnClick);
  connect(addBoards, &QPushButton::clicked, this, &BrowserSearchForm::AddBoardsBtnClick);
  connect(addUsers, &QPushButton::clicked, this, &BrowserSearchForm::AddUsersBtnClick);
  connect(HideShowButton, &QPushButton::clicked, this, &BrowserSearchForm::HideShowButtonClick);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  // The "Controls" button opens the same bookmark menu as a right click, just below the button.
  connect(controlsBtn, &QPushButton::clicked, this,
          [this, controlsBtn] { LinksTVPopup->popup(controlsBtn->mapToGlobal(QPoint(0, controlsBtn->height()))); });
  connect(LinksTV, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { LinksTVPopup->popup(LinksTV->viewport()->mapToGlobal(pos)); });
  // Double clicks on folders or on bookmarks with an empty address do nothing.
  connect(LinksTV, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
    if (!item || isFolder(item)) return;
    const QString link = item->data(0, kLinkRole).toString().trimmed();
    if (!link.isEmpty()) navigateTo(link);
  });
  // Saved on every toggle, so the choice holds in later sessions.
  connect(OtherSitesCB, &QCheckBox::toggled, this, [this](bool on) {
    settings_.setValue(setting::BrowserAllowOtherSites, on);
  });
  // The hosts are read at each navigation, so a changed setting applies at once.
  WebBrowser1->setNavigationPolicy([this](const QUrl& url) {
    // PlaceForNavigation gets the URL, the Pinterest hosts built from the three configured roots,
    // and whether other sites may open here.
    const Hosts& h = settings_.hosts();
    return PlaceForNavigation(url, PinterestHosts::fromRoots({h.pinterest, h.trends, h.shortlinkPrefix}),
                              OtherSitesCB->isChecked());
  });
  connect(WebBrowser1, &WebPageView::navigationDiverted, this, [this](const QUrl& url, NavigationPlace place) {
    // Only the system-browser case names a host; any other diverted place reports the scheme, for
    // example "mailto:".
    NoticeLabel->setText(place == NavigationPlace::SystemBrowser
                             ? QStringLiteral("%1 is not a Pinterest page: opened in your web browser.").arg(url.host())
                             : QStringLiteral("This address cannot be opened: %1").arg(url.scheme() + QLatin1Char(':')));
  });
  connect(WebBrowser1, &WebPageView::navigationRequested, this, [this](const QUrl& url) {
    NoticeLabel->clear();
    const QString address = url.toString();
    // Only addresses containing "http" reach the address box; other schemes leave the box
    // unchanged.
    if (address.toLower().contains(QLatin1String("http"))) UrlEdit->setText(address);
  });
  // Pages that change their address by script (no navigation) still show where they are.
  connect(WebBrowser1, &WebPageView::urlChanged, this, [this](const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // Only http and https are shown, so internal addresses such as the blank page do not overwrite
    // what the user typed.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) UrlEdit->setText(url.toString());
  });
}

void BrowserSearchForm::buildBookmarkMenu() {
  // The bookmark menu; it opens from both the "Controls" button and the tree's context menu.
  LinksTVPopup = new QMenu(this);
  LinksTVPopup->setObjectName(QStringLiteral("LinksTVPopup"));
  auto item = [this](const char* name, const QString& text, void (BrowserSearchForm::*slot)()) {
    QAction* a = LinksTVPopup->addAction(text);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  item("CreateBookmarkMI", QStringLiteral("Create bookmark"), &BrowserSearchForm::CreateBookmarkMIClick);
  QAction* edit = item("EditBookmarkMI", QStringLiteral("Edit bookmark"), &BrowserSearchForm::EditBookmarkMIClick);
  QAction* del = item("DeleteBookmarkMI", QStringLiteral("Delete bookmark"), &BrowserSearchForm::DeleteBookmarkMIClick);
  LinksTVPopup->addSeparator();
  item("CreateFolderMI", QStringLiteral("Create folder"), &BrowserSearchForm::CreateFolderMIClick);
  QAction* rename = item("RenameFolderMI", QStringLiteral("Rename folder"), &BrowserSearchForm::RenameFolderMIClick);
  QAction* delFolder = item("DeleteFolderMI", QStringLiteral("Delete folder"), &BrowserSearchForm::DeleteFolderMIClick);
  LinksTVPopup->addSeparator();
  item("ExpandAllMI", QStringLiteral("Expand All"), &BrowserSearchForm::ExpandAllMIClick);
  item("CollapseAllMI", QStringLiteral("Collapse all"), &BrowserSearchForm::CollapseAllMIClick);
  LinksTVPopup->addSeparator();
  item("DefaultMI", QStringLiteral("Default"), &BrowserSearchForm::DefaultMIClick);
  // Items that need a focused node of the right sort are only offered with one.
  connect(LinksTVPopup, &QMenu::aboutToShow, this, [this, edit, del, rename, delFolder] {
    // Edit and delete need a bookmark; rename takes any node; folder delete takes only a top-level
    // folder, matching the checks in the handlers.
    QTreeWidgetItem* current = LinksTV->currentItem();
    edit->setEnabled(current && !isFolder(current));
    del->setEnabled(current && !isFolder(current));
    rename->setEnabled(current != nullptr);
    delFolder->setEnabled(current && isFolder(current) && !current->parent());
  });
}

// Boards uses entry 3 and Users entry 4; Pins keeps any current entry below 3 and otherwise falls
// back to entry 1.
void BrowserSearchForm::openFor(BrowserSearchKind kind) {
  switch (kind) {
    case BrowserSearchKind::Pins:
      if (PinTypeCBX->currentIndex() >= 3) PinTypeCBX->setCurrentIndex(1);
      break;
    case BrowserSearchKind::Boards: PinTypeCBX->setCurrentIndex(3); break;
    case BrowserSearchKind::Users: PinTypeCBX->setCurrentIndex(4); break;
  }
  // raise() and activateWindow() bring the window to the front when it is already open, which also
  // starts the timers through FormActivate.
  show();
  raise();
  activateWindow();
}

// True only while the source timer is running; it stops whenever the window is not active.
bool BrowserSearchForm::sourceTimerActive() const { return SourceCodeTimer->isActive(); }

// Activation changes drive the timers; the base class still handles the event afterwards.
void BrowserSearchForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) FormActivate();
    else FormDeactivate();
  }
  QWidget::changeEvent(event);
}

// If scraping is wanted but not running it is switched fully on; if already running only the
// stopped timer is restarted. The patch timer runs on every activation.
void BrowserSearchForm::FormActivate() {
  if (isLiveScraping_) {
    if (!running_) setLiveScraping(true);
    else if (!SourceCodeTimer->isActive()) SourceCodeTimer->start();
  }
  LinksTimer->start();
}

// Both timers stop while another window is active, but the scraping flags stay as they are, so
// activation resumes them.
void BrowserSearchForm::FormDeactivate() {
  SourceCodeTimer->stop();
  LinksTimer->stop();
}

// running_ and isLiveScraping_ are always set together here; they differ only after the
// constructor sets isLiveScraping_ alone.
void BrowserSearchForm::setLiveScraping(bool on) {
  running_ = on;
  isLiveScraping_ = on;
  LiveScrapingBtn->setText(on ? QStringLiteral("Stop Live Scraping") : QStringLiteral("Start Live Scraping"));
  LiveScrapingBtn->setStyleSheet(
      on ? QStringLiteral("QPushButton { background-color: #11B80D; color: white; padding: 6px; }"
                          "QPushButton:hover { background-color: #35D831; }")
         : QStringLiteral("QPushButton { background-color: #CC2127; color: white; padding: 6px; }"
                          "QPushButton:hover { background-color: #DF6065; }"));
  StatusLabel->setText(on ? QStringLiteral("Scraping Running") : QStringLiteral("Scraping Not Running"));
  // Turning scraping off clears isLiveScraping_, so later activations do not turn it back on.
  if (on) SourceCodeTimer->start();
  else SourceCodeTimer->stop();
}

void BrowserSearchForm::LiveScrapingBtnClick() { setLiveScraping(!running_); }

void BrowserSearchForm::SourceCodeTimerTimer() {
  // A slow page must not pile up readings: the next one waits for the last answer.
  if (sourcePending_) return;
  // The flag is cleared only in the callback, so a script that never answers stops all further
  // readings.
  sourcePending_ = true;
  WebBrowser1->runScript(PageSourceScript(), [this](const QString& result) {
    sourcePending_ = false;
    GetResponse(result);
  });
}

void BrowserSearchForm::GetResponse(const QString& scriptResult) {
  // An empty cleaned source means nothing to read; the list is left untouched.
  SourceCode = CleanPageSource(scriptResult);
  if (SourceCode.isEmpty()) return;
  QStringList lines = PinsMemo->toPlainText().split(QLatin1Char('\n'));
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  const int before = int(lines.size());
  if (CollectPageLinks(SourceCode, LinkKindText(PinTypeCBX->currentIndex()), settings_.hosts().pinterest, lines) == 0)
    return;
  // Only the new lines are appended, so the user's cursor and scroll position stay put.
  const QStringList fresh = lines.mid(before);
  PinsMemo->appendPlainText(fresh.join(QLatin1Char('\n')));
  refreshTotal();
}

// The trends host is taken from the configured trends root, and the pin search address from the
// Pinterest root with trailing slashes removed.
QString BrowserSearchForm::patchScript() const {
  QString trendsHost = QUrl(settings_.hosts().trends).host();
  QString pinSearch = settings_.hosts().pinterest;
  while (pinSearch.endsWith(QLatin1Char('/'))) pinSearch.chop(1);
  pinSearch += QStringLiteral("/search/pins/?q=");
  // The script marks each patched button so the once-a-second run adds no second listener. On the
  // trends host, with "&terms=" in the address, a click takes the text after the last "=" in the
  // query and opens the pin search for it. Every link is set to open in this view.
  return QStringLiteral(
             "(function(){"
             "var trendsHost=%1,pinSearch=%2;"
             "document.querySelectorAll(\"div[role='button']\").forEach(function(el){"
             "if(el.getAttribute('aria-label')==='Add related trend button'||el.__tessalyPatched)return;"
             "el.__tessalyPatched=true;"
             "el.addEventListener('click',function(ev){"
             "var href=window.location.href;"
             "if(window.location.hostname!==trendsHost||href.indexOf('&terms=')<0)return;"
             "var q=window.location.search;var term=q.substring(q.lastIndexOf('=')+1);"
             "ev.preventDefault();ev.stopPropagation();"
             "window.location.href=pinSearch+term;},true);});"
             "document.querySelectorAll('a').forEach(function(a){a.setAttribute('target','_self');});"
             "})();")
      .arg(jsString(trendsHost), jsString(pinSearch));
}

void BrowserSearchForm::LinksTimerTimer() {
  // The empty callback discards the script's result; this timer is started only on activation, not
  // by live scraping.
  WebBrowser1->runScript(patchScript(), {});
}

void BrowserSearchForm::navigateTo(const QString& typed) {
  // NavigableAddress may refuse the text; an empty result leaves both the box and the page as they
  // are.
  const QString address = NavigableAddress(typed);
  if (address.isEmpty()) return;
  UrlEdit->setText(address);
  WebBrowser1->navigate(QUrl::fromUserInput(address));
}

void BrowserSearchForm::GoBtnClick() { navigateTo(UrlEdit->text()); }

void BrowserSearchForm::PasteGoBtnClick() {
  // An empty or whitespace-only clipboard does nothing.
  const QString text = QApplication::clipboard()->text().trimmed();
  if (text.isEmpty()) return;
  navigateTo(text);
}

void BrowserSearchForm::MenuItem4Click() {
  // Trailing slashes are removed so the login path is joined with one slash.
  QString root = settings_.hosts().pinterest;
  while (root.endsWith(QLatin1Char('/'))) root.chop(1);
  navigateTo(root + QStringLiteral("/login/"));
}

void BrowserSearchForm::ClearCacheBtnClick() {
  // The address is taken before the cache is cleared, so the same page can be reloaded afterwards.
  const QString address = WebBrowser1->url().toString();
  WebBrowser1->clearCache();
  // The engine finishes its clean-up in the background; the page comes back a second later.
  QPointer<BrowserSearchForm> self(this);
  // The QPointer check lets the delayed reload skip a window that is gone.
  QTimer::singleShot(1000, this, [self, address] {
    if (!self) return;
    const QString scheme = QUrl(address).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
      self->WebBrowser1->loadHtml(kBlankPage);
      return;
    }
    self->UrlEdit->setText(address);
    self->WebBrowser1->navigate(QUrl(address));
  });
}

void BrowserSearchForm::CopyUserMIClick() {
  // Both the settings file and a non-empty username are needed; otherwise the user is told where
  // to save it and the clipboard is unchanged.
  const QString user = settings_.value(setting::PinterestUsername).trimmed();
  if (!settings_.iniExists() || user.isEmpty()) {
    port_.information(QStringLiteral(
        "There is no Pinterest username saved in the settings. Click \"Open Settings\" to save your Pinterest "
        "username and password in the software settings."));
    return;
  }
  QApplication::clipboard()->setText(user);
}

void BrowserSearchForm::CopyPassMIClick() {
  // The password comes from the secret store, not the settings file; an empty value gets the same
  // advice as a missing username.
  const QString password = secrets_.read(kPinterestPasswordAccount);
  if (password.isEmpty()) {
    port_.information(QStringLiteral(
        "There is no Pinterest password saved in the settings. Click \"Open Settings\" to save your Pinterest "
        "username and password in the software settings."));
    return;
  }
  QApplication::clipboard()->setText(password);
}

void BrowserSearchForm::OpenSettingsMIClick() {
  if (services_.openLoginSettings) services_.openLoginSettings();
}

// The list is cleared only after the user confirms.
void BrowserSearchForm::Button2Click() {
  if (port_.confirm(QStringLiteral("Clear all pin links?"))) PinsMemo->clear();
}

void BrowserSearchForm::refreshTotal() {
  // CountLinkLines decides which lines count, so the total may differ from the raw number of
  // lines.
  TotalPinsLabel->setText(QStringLiteral("Total: ") + QString::number(CountLinkLines(PinsMemo->toPlainText())));
}

// An empty or whitespace-only list shows the warning given by the caller and sends nothing.
void BrowserSearchForm::addLinksTo(const QString& target, const QString& emptyWarning) {
  if (PinsMemo->toPlainText().trimmed().isEmpty()) {
    port_.warning(emptyWarning);
    return;
  }
  // NewLinkLines gets the target's current text and the list's lines, and its result is all that
  // is sent.
  const QStringList fresh = NewLinkLines(targets_.read(target), PinsMemo->toPlainText().split(QLatin1Char('\n')));
  if (fresh.isEmpty()) return;
  // When no line is new, the window stays open; otherwise it closes before the lines are sent.
  close();
  targets_.send(target, fresh);
}

void BrowserSearchForm::AddPinsBtnClick() {
  addLinksTo(QStringLiteral("PinsMemo"),
             QStringLiteral("No pin links are in the pins list. Click the \"Start Live Scraping\" button to get pin "
                            "links."));
}

void BrowserSearchForm::AddBoardsBtnClick() {
  addLinksTo(QStringLiteral("BoardsImportMemo"),
             QStringLiteral("No board links are in the list. Click the \"Start Live Scraping\" button to get board "
                            "links."));
}

void BrowserSearchForm::AddUsersBtnClick() {
  addLinksTo(QStringLiteral("UsersImportMemo"),
             QStringLiteral("No user links are in the list. Click the \"Start Live Scraping\" button to get user "
                            "links."));
}

void BrowserSearchForm::HideShowButtonClick() {
  // The panel's current visibility decides the new state, so each click flips it.
  const bool hide = PinsLayout->isVisible();
  PinsLayout->setVisible(!hide);
  HideShowButton->setText(hide ? QStringLiteral("Show") : QStringLiteral("Hide"));
}

// Bookmarks.

void BrowserSearchForm::loadTree() {
  // Bookmarks::load gets the defaults built from the current hosts to use as its fallback.
  fillTree(Bookmarks::load(settings_.BookmarksFile,
                           Bookmarks::defaults(settings_.hosts().pinterest, settings_.hosts().trends)));
}

// Rebuilds the whole tree, so items taken from it earlier no longer exist afterwards.
void BrowserSearchForm::fillTree(const BookmarkTree& tree) {
  LinksTV->clear();
  const QIcon folderIcon = QIcon::fromTheme(QStringLiteral("folder"));
  const QIcon linkIcon = QIcon::fromTheme(QStringLiteral("text-html"));
  auto make = [&](const BookmarkNode& node) {
    auto* item = new QTreeWidgetItem(QStringList{node.text});
    item->setData(0, kFolderRole, node.folder);
    item->setData(0, kLinkRole, node.link);
    item->setIcon(0, node.folder ? folderIcon : linkIcon);
    if (!node.folder) item->setToolTip(0, node.link);
    // Bookmarks take no children; only folders and the top level accept drops.
    item->setFlags(node.folder ? item->flags() | Qt::ItemIsDropEnabled : item->flags() & ~Qt::ItemIsDropEnabled);
    return item;
  };
  // Only two levels are built: top-level nodes and their direct children.
  for (const BookmarkNode& node : tree) {
    QTreeWidgetItem* top = make(node);
    // Children are added before the top node joins the tree.
    for (const BookmarkNode& child : node.children) top->addChild(make(child));
    LinksTV->addTopLevelItem(top);
  }
  LinksTV->expandAll();
}

BookmarkTree BrowserSearchForm::bookmarks() const {
  BookmarkTree tree;
  // Folders are saved with an empty link, whatever their item data holds.
  auto node = [](const QTreeWidgetItem* item) {
    BookmarkNode n;
    n.text = item->text(0);
    n.folder = isFolder(item);
    // The link is read from item data, not from the shown text, so a renamed bookmark keeps its
    // address.
    n.link = n.folder ? QString() : item->data(0, kLinkRole).toString();
    return n;
  };
  for (int i = 0; i < LinksTV->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* top = LinksTV->topLevelItem(i);
    BookmarkNode n = node(top);
    for (int j = 0; j < top->childCount(); ++j) n.children << node(top->child(j));
    tree << n;
  }
  return tree;
}

// Writes the whole tree as shown; a failed write only reports an error and the tree stays as it
// is.
void BrowserSearchForm::saveTree() {
  if (!Bookmarks::save(settings_.BookmarksFile, bookmarks()))
    port_.error(QStringLiteral("The bookmarks could not be saved to ") + settings_.BookmarksFile);
}

// Used by every dialog here so the execDialog hook can take the place of exec().
int BrowserSearchForm::runDialog(QDialog* dialog) { return execDialog ? execDialog(dialog) : dialog->exec(); }

// A selected top-level folder gives its own name, a child gives its parent's name, and a top-level
// bookmark or no selection gives an empty name.
QString BrowserSearchForm::proposedFolder() const {
  const QTreeWidgetItem* current = LinksTV->currentItem();
  if (!current) return {};
  if (!current->parent()) return isFolder(current) ? current->text(0) : QString();
  return current->parent()->text(0);
}

void BrowserSearchForm::openBookmarkDialog(const QString& label, const QString& link) {
  const QString folder = proposedFolder();
  // The callback adds the bookmark to a fresh copy of the tree, then rebuilds and saves it.
  bookmarkForm_->prepare(BookmarkForm::Mode::Create, label, link, folder, Bookmarks::topLevelTexts(bookmarks()),
                         [this](const QString& l, const QString& u, const QString& f) {
                           BookmarkTree tree = bookmarks();
                           Bookmarks::addBookmark(tree, l, u, f);
                           fillTree(tree);
                           saveTree();
                         });
  runDialog(bookmarkForm_);
}

// The label comes from the last page source that scraping read, and the address from the address
// box.
void BrowserSearchForm::BookmarkBtnClick() { openBookmarkDialog(PageTitleLabel(SourceCode), UrlEdit->text().trimmed()); }

void BrowserSearchForm::CreateBookmarkMIClick() { openBookmarkDialog(QString(), QString()); }

void BrowserSearchForm::EditBookmarkMIClick() {
  QTreeWidgetItem* current = LinksTV->currentItem();
  if (!current || isFolder(current)) return;
  // The current parent's name is passed as the folder, but the callback ignores it, so an edit
  // never moves a bookmark.
  bookmarkForm_->prepare(BookmarkForm::Mode::Edit, current->text(0).trimmed(),
                         current->data(0, kLinkRole).toString().trimmed(),
                         current->parent() ? current->parent()->text(0) : QString(),
                         Bookmarks::topLevelTexts(bookmarks()),
                         [this, current](const QString& l, const QString& u, const QString&) {
                           current->setText(0, l);
                           current->setData(0, kLinkRole, u);
                           current->setToolTip(0, u);
                           saveTree();
                         });
  runDialog(bookmarkForm_);
}

void BrowserSearchForm::DeleteBookmarkMIClick() {
  QTreeWidgetItem* current = LinksTV->currentItem();
  if (!current || isFolder(current)) return;
  if (!port_.confirm(QStringLiteral("Delete bookmark?"))) return;
  // Deleting the item also takes it out of the tree before saving.
  delete current;
  saveTree();
}

void BrowserSearchForm::CreateFolderMIClick() {
  folderNameForm_->setName(QString());
  // The dialog is shown again after each taken name until a new name is entered or the dialog is
  // closed without finishing.
  for (;;) {
    runDialog(folderNameForm_);
    if (!folderNameForm_->done()) return;
    const QString name = folderNameForm_->name();
    // The check runs against the tree as it is now, so a name already in use is refused before
    // anything changes.
    if (Bookmarks::nameTaken(bookmarks(), name)) {
      port_.warning(QStringLiteral("A folder named \"") + name +
                    QStringLiteral("\" already exists. Enter a different folder name."));
      continue;
    }
    BookmarkTree tree = bookmarks();
    tree << BookmarkNode::makeFolder(name);
    fillTree(tree);
    saveTree();
    return;
  }
}

void BrowserSearchForm::RenameFolderMIClick() {
  QTreeWidgetItem* current = LinksTV->currentItem();
  if (!current) return;
  // A top-level node passes its own index so its current name does not count as taken; a child
  // passes -1.
  const int own = current->parent() ? -1 : LinksTV->indexOfTopLevelItem(current);
  folderNameForm_->setName(current->text(0));
  for (;;) {
    runDialog(folderNameForm_);
    if (!folderNameForm_->done()) return;
    const QString name = folderNameForm_->name();
    // The name typed last stays in the dialog, so the user edits it instead of starting over.
    if (Bookmarks::nameTaken(bookmarks(), name, own)) {
      port_.warning(QStringLiteral("A folder named \"") + name +
                    QStringLiteral("\" already exists. Enter a different folder name."));
      continue;
    }
    current->setText(0, name);
    saveTree();
    return;
  }
}

void BrowserSearchForm::DeleteFolderMIClick() {
  QTreeWidgetItem* current = LinksTV->currentItem();
  // Only top-level folders can be deleted here, matching the menu, which offers the action only
  // then.
  if (!current || current->parent() || !isFolder(current)) return;
  if (!port_.confirm(QStringLiteral("Delete folder and all bookmarks inside? This cannot be undone."))) return;
  // Deleting the folder item also deletes its child bookmarks.
  delete current;
  saveTree();
}

void BrowserSearchForm::ExpandAllMIClick() { LinksTV->expandAll(); }

void BrowserSearchForm::CollapseAllMIClick() { LinksTV->collapseAll(); }

void BrowserSearchForm::DefaultMIClick() {
  if (!port_.confirm(QStringLiteral("Restore bookmarks to defaults? This cannot be undone."))) return;
  const BookmarkTree defaults = Bookmarks::defaults(settings_.hosts().pinterest, settings_.hosts().trends);
  // The defaults are written to the file and then read back, so the tree shows the file's content;
  // the save result is not checked here.
  Bookmarks::save(settings_.BookmarksFile, defaults);
  loadTree();
}

}  // namespace tessaly::gui
