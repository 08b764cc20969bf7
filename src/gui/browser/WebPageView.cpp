#include "browser/WebPageView.h"

#include "browser/EngineSandbox.h"
#include "core/Shell.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace tessaly::gui {

// Keeps navigation inside the view to web addresses and hands pages that want a new window to
// the desktop's browser (http and https only).
class WebPage : public QWebEnginePage {
public:
  WebPage(QWebEngineProfile* profile, WebPageView* owner) : QWebEnginePage(profile, owner), owner_(owner) {
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [](QWebEngineNewWindowRequest& request) { ShowWebpage(request.requestedUrl().toString()); });
  }

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    const QString scheme = url.scheme().toLower();
    static const QStringList allowed = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("about"),
                                        QStringLiteral("data"), QStringLiteral("blob")};
    if (!allowed.contains(scheme)) return false;
    if (isMainFrame) {
      // Redirects too: a Pinterest link that bounces to another site leaves the view here.
      const NavigationPlace place = owner_->placeFor(url);
      if (place != NavigationPlace::Here) {
        if (place == NavigationPlace::SystemBrowser) ShowWebpage(url.toString());
        Q_EMIT owner_->navigationDiverted(url, place);
        return false;
      }
      Q_EMIT owner_->navigationRequested(url);
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
  }

private:
  WebPageView* owner_;
};

void WebPageView::prepareEngine() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The pages shown are the web's: the sandbox is given up only where Chromium will not start
  // with it (as root), never because the environment asked for it.
  const EngineEnvironment env = EngineEnvironmentFor(::geteuid() == 0, qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"));
  if (env.disableSandbox) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  else qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
  QByteArray flags = env.chromiumFlags;
  // Without a display server (offscreen, Xvfb without GL) the engine draws in software.
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if ((platform == "offscreen" || platform == "minimal") && !flags.contains("--disable-gpu"))
    flags = (flags + " --disable-gpu").trimmed();
  if (flags.isEmpty()) qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  else qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

QString WebPageView::engineProblem() {
  QString helper = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
  if (helper.isEmpty())
    helper = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
  if (QFileInfo(helper).isExecutable()) return {};
  return QStringLiteral("The web browser engine is not installed (%1 is missing), so pages cannot be shown here. "
                        "Install the Qt WebEngine package; the rest of the program works without it.")
      .arg(helper);
}

WebPageView::WebPageView(const QString& cacheFolder, const QString& cacheName, QWidget* parent) : QWidget(parent) {
  QString root = cacheFolder;
  while (root.endsWith(QLatin1Char('/'))) root.chop(1);
  folder_ = root + QLatin1Char('/') + cacheName;

  failure_ = new QLabel(this);
  failure_->setObjectName(QStringLiteral("EngineFailureLabel"));
  failure_->setAlignment(Qt::AlignCenter);
  failure_->setWordWrap(true);
  failure_->setTextFormat(Qt::PlainText);
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  stack_->addWidget(failure_);
  if (const QString problem = engineProblem(); !problem.isEmpty()) {
    failed_ = true;
    failure_->setText(problem);
    return;
  }
  QDir().mkpath(folder_);

  profile_ = new QWebEngineProfile(cacheName, this);
  profile_->setPersistentStoragePath(folder_);
  profile_->setCachePath(folder_ + QStringLiteral("/Cache"));
  profile_->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
  // Session cookies too: the sign-in must outlive the program.
  profile_->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);

  view_ = new QWebEngineView(this);
  page_ = new WebPage(profile_, this);
  view_->setPage(page_);
  page_->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  page_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);

  stack_->addWidget(view_);
  stack_->setCurrentWidget(view_);

  // A load replaced by the next navigation ends as "stopped": only loads that really completed
  // count, so a reader never takes the source of the page it navigated away from.
  connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    const bool succeeded = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
    if (!succeeded && info.status() != QWebEngineLoadingInfo::LoadFailedStatus) return;
    lastLoad_ = PageLoadResult{};
    lastLoad_.ok = succeeded;
    // The engine files the answer's status code under its own domain, even for a 200.
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) lastLoad_.httpStatus = info.errorCode();
    else if (!succeeded) lastLoad_.engineError = info.errorString();
    Q_EMIT loadFinished(succeeded);
  });
  connect(page_, &QWebEnginePage::urlChanged, this, &WebPageView::urlChanged);
  connect(page_, &QWebEnginePage::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
            if (status == QWebEnginePage::NormalTerminationStatus) return;
            showFailure(QStringLiteral("The web browser engine stopped (exit code %1). Pages cannot be shown; "
                                       "the rest of the program works as before. Click \"Refresh\" to try again.")
                            .arg(exitCode));
          });
}

WebPageView::~WebPageView() {
  if (!page_) return;
  // The page must go before its profile, or the engine keeps the profile's files open.
  view_->setPage(nullptr);
  delete page_;
  page_ = nullptr;
}

void WebPageView::showFailure(const QString& why) {
  failed_ = true;
  failure_->setText(why);
  stack_->setCurrentWidget(failure_);
  Q_EMIT engineStopped(why);
}

void WebPageView::navigate(const QUrl& url) {
  if (!page_) return;
  if (failed_) {
    failed_ = false;
    stack_->setCurrentWidget(view_);
  }
  page_->load(url);
}

void WebPageView::back() {
  if (page_) page_->triggerAction(QWebEnginePage::Back);
}

void WebPageView::forward() {
  if (page_) page_->triggerAction(QWebEnginePage::Forward);
}

void WebPageView::reload() {
  if (!page_) return;
  if (failed_) {
    failed_ = false;
    stack_->setCurrentWidget(view_);
  }
  page_->triggerAction(QWebEnginePage::Reload);
}

void WebPageView::stop() {
  if (page_) page_->triggerAction(QWebEnginePage::Stop);
}

void WebPageView::loadHtml(const QString& html, const QUrl& baseUrl) {
  if (page_) page_->setHtml(html, baseUrl);
}

void WebPageView::runScript(const QString& script, std::function<void(const QString&)> done) {
  if (!page_) return;
  QPointer<WebPageView> self(this);
  page_->runJavaScript(script, QWebEngineScript::ApplicationWorld, [self, done = std::move(done)](const QVariant& r) {
    if (self && done) done(r.toString());
  });
}

void WebPageView::setUserAgent(const QString& agent) {
  if (profile_ && !agent.trimmed().isEmpty()) profile_->setHttpUserAgent(agent.trimmed());
}

NavigationPlace WebPageView::placeFor(const QUrl& url) const {
  return policy_ ? policy_(url) : NavigationPlace::Here;
}

QString WebPageView::userAgent() const { return profile_ ? profile_->httpUserAgent() : QString(); }

QUrl WebPageView::url() const { return page_ ? page_->url() : QUrl(); }

QString WebPageView::storageFolder() const { return folder_; }

void WebPageView::clearCache() {
  if (!profile_) return;
  profile_->clearHttpCache();
  profile_->cookieStore()->deleteAllCookies();
  profile_->clearAllVisitedLinks();
}

}  // namespace tessaly::gui
