#pragma once
// The one page view both browser windows use: a Chromium page in a persistent profile whose
// storage and cache live in the data folder, so a Pinterest sign-in survives restarts. Script
// results and page events arrive on the main thread. Page scripts run in an isolated world, so a
// page cannot replace what the program's own scripts call.
#include "browser/NavigationRule.h"
#include "browser/SignInState.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;
class QWebEngineProfile;
class QWebEngineView;

namespace tessaly::gui {

class WebPage;

class WebPageView : public QWidget {
  Q_OBJECT
public:
  // `cacheFolder` is the browsers' cache folder (BrowserCacheFolder); `cacheName` the folder
  // inside it that this view keeps its storage and cache in ("SearchBrowser", "LoginBrowser").
  WebPageView(const QString& cacheFolder, const QString& cacheName, QWidget* parent = nullptr);
  ~WebPageView() override;

  // To be called before the QApplication is made: the engine needs shared GL contexts, and as
  // root (CI, containers) Chromium refuses to start with its sandbox on.
  static void prepareEngine();
  // Why the engine cannot run here (its helper program is missing), or empty when it can. A view
  // made where it cannot shows the reason instead of a page and does nothing else.
  static QString engineProblem();

  void navigate(const QUrl& url);
  void back();
  void forward();
  void reload();
  void stop();
  // `baseUrl` is the address the page's relative links resolve against.
  void loadHtml(const QString& html, const QUrl& baseUrl = QUrl());
  // Runs the program's own script; `done` gets its result on the main thread, never after the
  // view is gone. A page that is torn down meanwhile gives an invalid result (an empty text).
  void runScript(const QString& script, std::function<void(const QString& result)> done);
  void setUserAgent(const QString& agent);
  // The user agent the view presents (the engine's own until one is set).
  QString userAgent() const;
  QUrl url() const;
  // The folder this view's storage and cache live in.
  QString storageFolder() const;
  // Empties the HTTP cache and the cookie store (which signs the user out) and forgets visited
  // links. The files go with the engine's own clean-up: it still has them open.
  void clearCache();
  // False where the engine cannot run at all (see engineProblem()).
  bool usable() const { return page_ != nullptr; }
  // Whether the page's renderer died; the view then shows why instead of the page.
  bool engineFailed() const { return failed_; }
  // How the last main-frame load ended (status code and the engine's error text included).
  const PageLoadResult& lastLoad() const { return lastLoad_; }
  // Decides where each main-frame navigation goes; unset, every web address is shown here.
  // Addresses for the desktop's browser go through the http/https-only opener.
  void setNavigationPolicy(std::function<NavigationPlace(const QUrl&)> policy) { policy_ = std::move(policy); }
  NavigationPlace placeFor(const QUrl& url) const;

Q_SIGNALS:
  // A main-frame navigation to `url` is about to start (links, scripts, the program).
  void navigationRequested(const QUrl& url);
  // A main-frame load completed (ok) or failed; loads cut short by another navigation are not told.
  void loadFinished(bool ok);
  void urlChanged(const QUrl& url);
  void engineStopped(const QString& why);
  // A navigation the policy sent to the desktop's browser (or refused) instead of this view.
  void navigationDiverted(const QUrl& url, NavigationPlace place);

private:
  void showFailure(const QString& why);

  QString folder_;
  QWebEngineProfile* profile_ = nullptr;
  WebPage* page_ = nullptr;
  QWebEngineView* view_ = nullptr;
  QLabel* failure_ = nullptr;
  QStackedLayout* stack_ = nullptr;
  bool failed_ = false;
  PageLoadResult lastLoad_;
  std::function<NavigationPlace(const QUrl&)> policy_;
};

}  // namespace tessaly::gui
