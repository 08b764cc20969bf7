#include "browser/BrowserScraper.h"

#include "browser/BrowserForm.h"
#include "browser/SignInState.h"
#include "browser/WebPageView.h"
#include "core/RunState.h"
#include "tools/ToolState.h"

#include <QEventLoop>
#include <QTimer>
#include <QUrl>

namespace tessaly::gui {
namespace {

const QString kStopped = QStringLiteral("Stopped");

}  // namespace

BrowserScraper::BrowserScraper(BrowserForm& form, RunState& run, ToolState& state, int timeLimitMs)
    : BrowserScraper([&form]() -> BrowserForm& { return form; }, run, state, timeLimitMs) {}

BrowserScraper::BrowserScraper(std::function<BrowserForm&()> form, RunState& run, ToolState& state, int timeLimitMs)
    : formOf_(std::move(form)), run_(run), state_(state), timeLimitMs_(timeLimitMs) {}

TrendsPage BrowserScraper::load(const QString& url) {
  TrendsPage page;
  if (run_.myabort) {
    page.message = kStopped;
    return page;
  }
  BrowserForm& form = formOf_();
  if (!form.view()->usable()) {
    page.message = WebPageView::engineProblem();
    return page;
  }
  // The waits below run the event loop; a second caller would steal the first one's page.
  if (busy_) {
    page.message = QStringLiteral("The Data Extraction Browser is still reading another page.");
    return page;
  }
  busy_ = true;
  struct Release {
    bool& flag;
    ~Release() { flag = false; }
  } release{busy_};

  for (;;) {
    form.isDoneLoaded = false;
    form.sourceCode.clear();
    form.view()->navigate(QUrl(url));

    bool timedOut = false;
    QEventLoop wait;
    QObject::connect(&form, &BrowserForm::sourceRead, &wait, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &wait, [&] {
      timedOut = true;
      wait.quit();
    });
    // The stop flag is raised from outside (the run's "Stop", "Abort"), so it is polled.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
      if (run_.myabort) wait.quit();
    });
    deadline.start(timeLimitMs_);
    poll.start(50);
    if (!form.isDoneLoaded && !run_.myabort) wait.exec();
    page.text = form.sourceCode;

    if (run_.myabort) {
      form.view()->stop();
      page.message = kStopped;
      return page;
    }
    if (timedOut && !form.isDoneLoaded) {
      form.view()->stop();
      page.message = QStringLiteral("The page did not load within %1 seconds: %2").arg(timeLimitMs_ / 1000).arg(url);
      return page;
    }
    if (state_.isPinterestLogin) {
      page.ok = true;
      return page;
    }
    form.runSignIn();
    if (run_.myabort) {
      page.message = kStopped;
      return page;
    }
    // No sign-in came (the sign-in page failed, or the window was closed without one): every
    // later page would ask again, so the run ends here with the state that says what to do.
    if (!state_.isPinterestLogin) {
      page.message = NotSignedInMessage(form.signInFailure);
      page.endsRun = true;
      return page;
    }
  }
}

}  // namespace tessaly::gui
