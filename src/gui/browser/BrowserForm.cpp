/*
 * An embedded browser dialog for signing in and for reading pages. Every completed load bumps a
 * page serial and starts a short single-shot timer; when it fires, a script reads the page source,
 * the cleaned text is stored, a signed-in marker sets the shared sign-in flag, sourceRead is
 * emitted, and the window may close itself. runSignIn opens the sign-in page modally and watches
 * its load, closing at once and recording the browser's error when the page cannot be used. The
 * buttons copy saved credentials, clear the cache and reload, or set the run's abort flag.
 */
#include "browser/BrowserForm.h"

#include "kit/NamedWidgets.h"
#include "browser/PageSource.h"
#include "browser/SignInState.h"
#include "browser/WebPageView.h"
#include "core/AppSettings.h"
#include "core/RunState.h"
#include "core/SecretStore.h"
#include "core/Shell.h"
#include "core/UserPort.h"
#include "tools/ToolState.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace tessaly::gui {
namespace {

// Opened through ShowWebpage from the notice's link.
const QString kHelpPage = QStringLiteral("https://help.pinterest.com/en/article/log-in-to-pinterest");

// Enter in the address box must not press a button of the window.
QPushButton* plainButton(const char* name, const QString& text, const char* icon, QWidget* parent) {
  // Turning off auto-default means Enter in the page never triggers one of these buttons.
  QPushButton* b = namedButton(name, text, icon, parent);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

BrowserForm::BrowserForm(AppSettings& settings, SecretStore& secrets, UserPort& port, RunState& run,
                         ToolState& state, std::function<void()> openSettings, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      secrets_(secrets),
      port_(port),
      run_(run),
      state_(state),
      openSettings_(std::move(openSettings)) {
  setObjectName(QStringLiteral("BrowserForm"));
  setWindowTitle(QStringLiteral("Data Extraction Browser"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setMinimumSize(600, 500);
  resize(900, 700);

  auto* outer = new QVBoxLayout(this);
  auto* text = new QLabel(this);
  text->setObjectName(QStringLiteral("TMSFMXHTMLText1"));
  text->setWordWrap(true);
  text->setTextFormat(Qt::RichText);
  text->setText(QStringLiteral(
      "To view certain data from Pinterest, you must login to your free Pinterest account. Sign in below once; "
      "the sign-in is kept for later sessions. <a href=\"%1\">Help with signing in</a>")
                    .arg(kHelpPage));
  // The link goes to the desktop's browser, never into this window.
  text->setOpenExternalLinks(false);
  // With external opening turned off, the link reaches only ShowWebpage.
  connect(text, &QLabel::linkActivated, this, [](const QString& link) { ShowWebpage(link); });
  outer->addWidget(text);

  auto* bar = new QHBoxLayout;
  auto* label3 = new QLabel(QStringLiteral("Click to copy username/password:"), this);
  label3->setObjectName(QStringLiteral("Label3"));
  auto* copyUser = plainButton("CopyUsernameBtn", QStringLiteral("Copy Saved Username"), "edit-copy", this);
  auto* copyPass = plainButton("CopyPasswordBtn", QStringLiteral("Copy Saved Password"), "edit-copy", this);
  auto* openSettingsBtn = plainButton("OpenSettingsBtn", QStringLiteral("Open Settings"), "preferences-system", this);
  auto* clearCache = plainButton("ClearCacheBtn", QStringLiteral("Clear Cache"), "edit-clear-history", this);
  auto* login = plainButton("LoginPageBtn", QStringLiteral("Login"), "go-home", this);
  login->setToolTip(QStringLiteral("Go to Pinterest login"));
  auto* abort = plainButton("AbortBtn", QStringLiteral("Abort"), "process-stop", this);
  AbortBtn = abort;
  bar->addWidget(label3);
  bar->addWidget(copyUser);
  bar->addWidget(copyPass);
  bar->addWidget(openSettingsBtn);
  bar->addStretch(1);
  bar->addWidget(login);
  bar->addWidget(clearCache);
  bar->addWidget(abort);
  outer->addLayout(bar);

  StateLabel = new QLabel(this);
  StateLabel->setObjectName(QStringLiteral("StateLabel"));
  StateLabel->setWordWrap(true);
  StateLabel->setTextFormat(Qt::PlainText);
  StateLabel->setStyleSheet(QStringLiteral("QLabel { color: #B00020; font-weight: bold; }"));
  StateLabel->hide();
  outer->addWidget(StateLabel);

  // The page view keeps its data under the browser cache folder from settings.
  WebBrowser2 = new WebPageView(settings_.BrowserCacheFolder, QStringLiteral("LoginBrowser"), this);
  WebBrowser2->setObjectName(QStringLiteral("WebBrowser2"));
  outer->addWidget(WebBrowser2, 1);

  auto* bottom = new QHBoxLayout;
  AutoCloseCB = new QCheckBox(QStringLiteral("Automatically close after login"), this);
  AutoCloseCB->setObjectName(QStringLiteral("AutoCloseCB"));
  // Starts from the saved setting; each toggle writes it back.
  AutoCloseCB->setChecked(settings_.value(setting::BrowserAutoClose));
  auto* close = plainButton("CloseBtn", QStringLiteral("Close"), "window-close", this);
  bottom->addWidget(AutoCloseCB);
  bottom->addStretch(1);
  bottom->addWidget(close);
  outer->addLayout(bottom);

  SourceTimer = new QTimer(this);
  SourceTimer->setObjectName(QStringLiteral("SourceTimer"));
  // A 450 ms single shot. It is started only when idle, so several loads within that time give a
  // single read.
  SourceTimer->setInterval(450);
  SourceTimer->setSingleShot(true);
  connect(SourceTimer, &QTimer::timeout, this, &BrowserForm::SourceTimerTimer);

  connect(copyUser, &QPushButton::clicked, this, &BrowserForm::CopyUsernameBtnClick);
  connect(copyPass, &QPushButton::clicked, this, &BrowserForm::CopyPasswordBtnClick);
  connect(openSettingsBtn, &QPushButton::clicked, this, &BrowserForm::OpenSettingsBtnClick);
  connect(clearCache, &QPushButton::clicked, this, &BrowserForm::ClearCacheBtnClick);
  connect(login, &QPushButton::clicked, this, &BrowserForm::LoginPageBtnClick);
  connect(abort, &QPushButton::clicked, this, &BrowserForm::AbortBtnClick);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(AutoCloseCB, &QCheckBox::toggled, this, [this](bool on) {
    settings_.setValue(setting::BrowserAutoClose, on);
  });
  connect(WebBrowser2, &WebPageView::loadFinished, this, [this](bool) { webBrowserNavigateComplete(); });

  // A blank non-web start page, so showForUser's scheme check sends the first showing to the
  // sign-in page.
  WebBrowser2->loadHtml(QStringLiteral("<p>&nbsp;</p>"));
}

BrowserForm::~BrowserForm() = default;

// Trailing slashes are removed from both roots, so roots with and without a final slash give the
// same address. The trends root gets exactly one slash and is percent-encoded so it travels as a
// single next value.
QUrl BrowserForm::loginUrl() const {
  QString root = settings_.hosts().pinterest;
  while (root.endsWith(QLatin1Char('/'))) root.chop(1);
  QString trends = settings_.hosts().trends;
  while (trends.endsWith(QLatin1Char('/'))) trends.chop(1);
  return QUrl(root + QStringLiteral("/login/?next=") +
              QString::fromLatin1(QUrl::toPercentEncoding(trends + QLatin1Char('/'))));
}

void BrowserForm::showEvent(QShowEvent* event) {
  // Abort is enabled again on every showing. The window is centered over its owner's top-level
  // window, or over the screen when it has no owner.
  AbortBtn->setEnabled(true);
  if (QWidget* owner = parentWidget()) move(owner->window()->geometry().center() - rect().center());
  else if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  QDialog::showEvent(event);
}

void BrowserForm::webBrowserNavigateComplete() {
  BrowserDone = true;
  // Lets a reading still in flight tell that a newer page has completed.
  ++pageSerial_;
  // Pages keep building themselves after the load completes; read a moment later.
  if (!SourceTimer->isActive()) SourceTimer->start();
}

void BrowserForm::SourceTimerTimer() {
  SourceTimer->stop();
  // The script reports back asynchronously, so the serial at the start of the read is kept for
  // comparison.
  const quint64 serial = pageSerial_;
  WebBrowser2->runScript(PageSourceScript(), [this, serial](const QString& result) {
    // A newer page completed meanwhile: its own reading follows.
    if (serial != pageSerial_ && SourceTimer->isActive()) return;
    // The result is dropped only when a newer page has completed and its read is still waiting on
    // the timer; otherwise it is stored even if it belongs to an older page.
    sourceCode = CleanPageSource(result);
    isDoneLoaded = true;
    // The check is case-insensitive. The flag is only ever set here, never cleared, and a
    // successful sign-in hides the state line.
    if (sourceCode.toLower().contains(QLatin1String("\"has_password\":"))) {
      state_.isPinterestLogin = true;
      showState(QString());
    }
    // Emitted for every kept reading, before any auto-close.
    Q_EMIT sourceRead();
    const QString address = WebBrowser2->url().toString().toLower();
    // Closes only when the option is on, the page is not the login page, the session is signed in
    // and the window is showing. The rejection also ends runSignIn's modal wait.
    if (AutoCloseCB->isChecked() && !address.contains(QLatin1String("/login/")) && state_.isPinterestLogin &&
        isVisible())
      reject();
  });
}

void BrowserForm::showForUser() {
  // A window already on a web page keeps it; only a non-web page is replaced by the sign-in page.
  const QString scheme = WebBrowser2->url().scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) WebBrowser2->navigate(loginUrl());
  show();
  raise();
  activateWindow();
}

void BrowserForm::showState(const QString& text) {
  StateLabel->setText(text);
  StateLabel->setVisible(!text.isEmpty());
}

void BrowserForm::runSignIn() {
  // Each run starts with no failure and no state line. A set hook replaces the navigation and the
  // modal wait entirely.
  signInFailure.clear();
  showState(QString());
  if (signInHook) {
    signInHook();
    return;
  }
  // The first load that ends after this navigation is the sign-in page's. A page that cannot be
  // shown (no connection, an error status) leaves nothing to sign in on, so the wait ends.
  const QMetaObject::Connection watch = connect(WebBrowser2, &WebPageView::loadFinished, this, [this](bool) {
    // Once a failure is recorded, later loads are ignored. Only a load judged unusable records the
    // browser's error and closes the window.
    if (!signInFailure.isEmpty()) return;
    if (SignInStateAfter(state_.isPinterestLogin, WebBrowser2->lastLoad()) != SignInState::SignInUnusable) return;
    signInFailure = PageLoadFailure(WebBrowser2->lastLoad());
    if (isVisible()) reject();
  });
  // The watch is connected before navigating, so the sign-in page's own load is seen.
  WebBrowser2->navigate(loginUrl());
  // The raise is deferred to the event loop that exec starts; the guarded pointer skips it if the
  // window is destroyed first.
  QPointer<BrowserForm> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->raise();
    self->activateWindow();
  });
  // Also when the help menu already shows it: the caller waits until the window closes.
  if (signInFailure.isEmpty()) exec();
  // Removed after the wait so that later loads cannot record a sign-in failure.
  disconnect(watch);
  // On failure the window is shown again without modality, with the reason in the state line.
  if (!signInFailure.isEmpty()) {
    showState(NotSignedInMessage(signInFailure));
    show();
    raise();
  }
}

void BrowserForm::CopyUsernameBtnClick() {
  // Requires a settings file and a non-blank username; otherwise the user is told to save one.
  const QString user = settings_.value(setting::PinterestUsername).trimmed();
  if (!settings_.iniExists() || user.isEmpty()) {
    port_.information(QStringLiteral(
        "There is no Pinterest username saved in the settings. Click the \"Open Settings\" button to save your "
        "Pinterest username and password in the software settings."));
    return;
  }
  QApplication::clipboard()->setText(user);
}

void BrowserForm::CopyPasswordBtnClick() {
  // The password comes from the secret store, not from the settings file.
  const QString password = secrets_.read(kPinterestPasswordAccount);
  if (password.isEmpty()) {
    port_.information(QStringLiteral(
        "There is no Pinterest password saved in the settings. Click the \"Open Settings\" button to save your "
        "Pinterest username and password in the software settings."));
    return;
  }
  QApplication::clipboard()->setText(password);
}

void BrowserForm::OpenSettingsBtnClick() {
  if (openSettings_) openSettings_();
}

void BrowserForm::ClearCacheBtnClick() {
  // The address is taken before clearing. One second later it is reloaded, but only when it was a
  // web address, and only if the window still exists.
  const QUrl address = WebBrowser2->url();
  WebBrowser2->clearCache();
  QPointer<BrowserForm> self(this);
  QTimer::singleShot(1000, this, [self, address] {
    if (!self) return;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) self->WebBrowser2->navigate(address);
  });
}

void BrowserForm::AbortBtnClick() {
  // Sets the run's abort flag and processes pending events before the window closes.
  run_.myabort = 1;
  port_.processEvents();
  reject();
}

void BrowserForm::LoginPageBtnClick() { WebBrowser2->navigate(loginUrl()); }

}  // namespace tessaly::gui
