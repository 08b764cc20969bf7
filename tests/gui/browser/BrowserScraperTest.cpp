/*
 * Drives BrowserScraper::load against a local FakeServer and a BrowserForm, checking what a
 * TrendsPage reports in several cases: signed-in and signed-out pages, a sign-in the user answers,
 * a sign-in page that fails to load, a server that never answers, and a missing engine helper.
 * Each test builds a ScraperRig, whose form the scraper borrows together with the rig's RunState
 * and ToolState. The form's signInHook counts how often the scraper asks for a sign-in and lets a
 * case act out the user's answer. Tests that need a working engine skip themselves through
 * SKIP_WITHOUT_BROWSER_ENGINE, and one test checks that the form's auto-close choice is stored as
 * soon as it changes.
 */
#include "EngineProbe.h"

#include "FakeServer.h"
#include "LoopbackListener.h"
#include "RecordingPort.h"
#include "browser/BrowserForm.h"
#include "browser/BrowserScraper.h"
#include "browser/WebPageView.h"
#include "core/AppSettings.h"
#include "core/RunState.h"
#include "core/SecretStore.h"
#include "tools/ToolState.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTimer>

#include <unistd.h>

using namespace tessaly;
using namespace tessaly::gui;

namespace {

// Turns a UTF-8 literal into a QString so expectations compare against the QString results the
// scraper and form return.
QString u(const char* s) { return QString::fromUtf8(s); }

// The trends pages: one a signed-in user gets (its data carries the account marker), one a
// signed-out visitor gets.
const std::string kSignedIn =
    "<html><head><title>Trends</title></head><body><div id=\"terms\">cats 12</div>"
    "<script id=\"__PWS_DATA__\" type=\"application/json\">{\"viewer\":{\"has_password\":true}}</script></body></html>";
// Loaded first, this page makes the scraper ask for a sign-in; loaded after a signed-in page, the
// first test expects it back at once with no sign-in.
const std::string kSignedOut = "<html><body><div id=\"terms\">dogs 7</div><a href=\"/login/\">Log in</a></body></html>";

// Holds everything one BrowserForm needs; form is declared last, so it is destroyed before the
// settings, store and data directory it was built on.
struct ScraperRig {
  test::EngineDataDir dir;
  test::RecordingPort port;
  MemorySecretStore secrets;
  AppSettings settings;
  RunState run;
  ToolState state;
  std::unique_ptr<BrowserForm> form;
  // Counts calls to the form's signInHook, which each test sets to increment it.
  int signIns = 0;

  ScraperRig() { form = std::make_unique<BrowserForm>(settings, secrets, port, run, state, [] {}); }
};

}  // namespace

// One scraper loads the signed-in page, then the signed-out page, then the signed-in page again;
// all three must succeed without a single sign-in request.
TEST(BrowserScraper, ReturnsThePageOnceSignedInAndAnyLaterPageAtOnce) {
  SKIP_WITHOUT_BROWSER_ENGINE();
  test::FakeServer server;
  server.route("/signed-in", test::FakeResponse::text(kSignedIn, "text/html; charset=utf-8"));
  server.route("/signed-out", test::FakeResponse::text(kSignedOut, "text/html; charset=utf-8"));
  ScraperRig rig;
  rig.form->signInHook = [&] { ++rig.signIns; };
  BrowserScraper scraper(*rig.form, rig.run, rig.state);

  struct Step {
    const char* path;
    const char* mustHold;
  } steps[] = {{"/signed-in", "cats 12"}, {"/signed-out", "dogs 7"}, {"/signed-in", "cats 12"}};
  // Each result must contain the terms div markup, so text holds the page source and not only what
  // a script produced.
  for (const Step& s : steps) {
    const TrendsPage page = scraper.load(server.url(u(s.path)));
    EXPECT_TRUE(page.ok) << s.path << ": " << page.message.toStdString();
    EXPECT_TRUE(page.text.contains(u(s.mustHold))) << s.path;
    EXPECT_TRUE(page.text.contains(u("<div id=\"terms\">"))) << "cleaned source, not script text";
  }
  // The signed-in data on the first page sets the flag, and the signed-out page loaded in between
  // does not clear it.
  EXPECT_TRUE(rig.state.isPinterestLogin);
  EXPECT_EQ(rig.signIns, 0);
}

// Each case acts out one user answer inside signInHook: signing in sets the login flag, aborting
// clicks the form's abort button, closing the window does neither.
TEST(BrowserScraper, NotSignedInAsksForASignInAndEndsWithTheUsersAnswer) {
  SKIP_WITHOUT_BROWSER_ENGINE();
  test::FakeServer server;
  server.route("/trends", test::FakeResponse::text(kSignedOut, "text/html; charset=utf-8"));

  enum class Answer { SignsIn, ClosesWindow, Aborts };
  struct Case {
    const char* name;
    Answer answer;
    bool ok;
    int requests;  // the page is loaded again after a sign-in
  } cases[] = {
      {"signs in", Answer::SignsIn, true, 2},
      {"closes the window", Answer::ClosesWindow, false, 1},
      {"aborts", Answer::Aborts, false, 1},
  };
  for (const Case& c : cases) {
    // The one server serves every case, so its counters are reset to make requestCount per case.
    server.resetCounters();
    ScraperRig rig;
    rig.form->signInHook = [&] {
      ++rig.signIns;
      if (c.answer == Answer::SignsIn) rig.state.isPinterestLogin = true;
      if (c.answer == Answer::Aborts) rig.form->AbortBtnClick();
    };
    BrowserScraper scraper(*rig.form, rig.run, rig.state);
    const TrendsPage page = scraper.load(server.url(u("/trends")));
    EXPECT_EQ(page.ok, c.ok) << c.name;
    EXPECT_EQ(rig.signIns, 1) << c.name;
    EXPECT_EQ(server.requestCount("/trends"), c.requests) << c.name;
    // Even a failed case returns the signed-out page text it had already loaded.
    EXPECT_TRUE(page.text.contains(u("dogs 7"))) << c.name;
    if (!c.ok) {
      EXPECT_FALSE(page.message.isEmpty()) << c.name;
    }
    // Only the abort answer leaves myabort at 1; closing the window ends this load without
    // stopping the run.
    EXPECT_EQ(rig.run.myabort.load(), c.answer == Answer::Aborts ? 1 : 0) << c.name;
  }
}

// The sign-in site is taken from TESSALY_PINTEREST_URL while the rig's form is built; each case
// points it at either a server whose /login/ answers 404 or a closed port.
TEST(BrowserScraper, ASignInPageThatDoesNotLoadEndsTheRunAtOnceWithTheBrowsersError) {
  SKIP_WITHOUT_BROWSER_ENGINE();
  // Keeps the application from quitting when the form, possibly the last visible window, is hidden
  // or closed during the loop.
  QApplication::setQuitOnLastWindowClosed(false);
  test::FakeServer server;
  server.route("/trends", test::FakeResponse::text(kSignedOut, "text/html; charset=utf-8"));
  server.route("/login/", test::FakeResponse::withStatus(404, "<html><body>404 Not Found</body></html>"));
  // A port nothing listens on: the engine's own connection error.
  int closedPort = 0;
  {
    // listenOnLoopback writes the bound port into closedPort; closing the descriptor leaves that
    // port number with no listener.
    const int fd = test::listenOnLoopback(&closedPort);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }

  // site is the base the form takes as the sign-in site; browserSays is the engine's error text
  // the message must carry.
  struct Case {
    const char* name;
    QString site;
    const char* browserSays;
  } cases[] = {
      {"sign-in page answers 404", server.url(QString()), "HTTP 404"},
      {"sign-in host refuses", u("http://127.0.0.1:%1").arg(closedPort), "ERR_CONNECTION_REFUSED"},
  };
  for (const Case& c : cases) {
    // The old value is saved and put back right after the rig is built, so the override reaches
    // only this case's form.
    const QByteArray old = qgetenv("TESSALY_PINTEREST_URL");
    qputenv("TESSALY_PINTEREST_URL", c.site.toUtf8());
    ScraperRig rig;
    qputenv("TESSALY_PINTEREST_URL", old);
    // Should the sign-in window wait for a user after all, this ends the wait so the test fails
    // instead of hanging.
    bool hung = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      hung = true;
      rig.form->reject();
    });
    // After 30000 ms the guard marks the case as hung and rejects the form, ending any wait for a
    // user.
    guard.start(30000);
    BrowserScraper scraper(*rig.form, rig.run, rig.state);
    const TrendsPage page = scraper.load(server.url(u("/trends")));
    guard.stop();
    EXPECT_FALSE(hung) << c.name;
    EXPECT_FALSE(page.ok) << c.name;
    EXPECT_TRUE(page.endsRun) << c.name;
    EXPECT_TRUE(page.message.startsWith(
        u("Not signed in to Pinterest: sign in in the Data Extraction Browser, then start again")))
        << c.name << ": " << page.message.toStdString();
    EXPECT_TRUE(page.message.contains(u(c.browserSays))) << c.name << ": " << page.message.toStdString();
    // The window stays up, not modally, saying the same over the browser's own error page.
    EXPECT_TRUE(rig.form->isVisible()) << c.name;
    // Fails only if the form is modal and is also the active modal widget.
    EXPECT_FALSE(rig.form->isModal() && QApplication::activeModalWidget() == rig.form.get()) << c.name;
    EXPECT_EQ(rig.form->stateLabel()->text(), page.message) << c.name;
    // The run ends through endsRun and the message, not through the abort flag, so myabort stays
    // 0.
    EXPECT_EQ(rig.run.myabort.load(), 0) << c.name;
    rig.form->hide();
  }
}

// A socket that listens but never answers keeps the engine waiting; the scraper's fourth
// constructor argument sets the limit, 1500 in the first block and 120000 in the second.
TEST(BrowserScraper, ASilentServerEndsOnTheTimeLimitOrTheRunsStop) {
  SKIP_WITHOUT_BROWSER_ENGINE();
  // Accepts connections and never answers.
  int port = 0;
  const int fd = test::listenOnLoopback(&port);
  ASSERT_GE(fd, 0);
  const QString url = u("http://127.0.0.1:%1/trends").arg(port);

  {
    ScraperRig rig;
    rig.form->signInHook = [&] { ++rig.signIns; };
    // With the 1500 limit and no answer, the load must end with a "did not load" message naming
    // the URL and no sign-in request.
    BrowserScraper scraper(*rig.form, rig.run, rig.state, 1500);
    const TrendsPage page = scraper.load(url);
    EXPECT_FALSE(page.ok);
    EXPECT_TRUE(page.message.contains(u("did not load"))) << page.message.toStdString();
    EXPECT_TRUE(page.message.contains(url));
    EXPECT_EQ(rig.signIns, 0);
  }
  {
    ScraperRig rig;
    // The limit is far beyond the 300 ms timer, so only setting myabort can end this load; the
    // timer firing during load shows the scraper processes events while it waits.
    BrowserScraper scraper(*rig.form, rig.run, rig.state, 120000);
    QTimer::singleShot(300, [&] { rig.run.myabort = 1; });
    const TrendsPage page = scraper.load(url);
    EXPECT_FALSE(page.ok);
    EXPECT_EQ(page.message, u("Stopped"));
    // A stopped run loads nothing more.
    const TrendsPage next = scraper.load(url);
    EXPECT_FALSE(next.ok);
    EXPECT_EQ(next.message, u("Stopped"));
  }
  ::close(fd);
}

// Three forms on fresh AppSettings share one store: the first finds no stored choice and ticks the
// box, and unticking writes "false" at once. The second reads that back and ticks again, and the
// third reads the tick.
TEST(BrowserForm, TheAutoCloseChoiceIsWrittenAtOnceAndReadBack) {
  SKIP_WITHOUT_BROWSER_ENGINE();
  test::EngineDataDir dir;
  test::RecordingPort port;
  MemorySecretStore secrets;
  RunState run;
  ToolState state;
  // Builds a form on the given settings with the shared secrets, port, run and state.
  auto open = [&](AppSettings& settings) { return std::make_unique<BrowserForm>(settings, secrets, port, run, state, [] {}); };
  {
    AppSettings settings;
    auto form = open(settings);
    EXPECT_TRUE(form->autoCloseBox()->isChecked()) << "ticked when never chosen";
    form->autoCloseBox()->setChecked(false);
    EXPECT_EQ(settings.readString(u("AutoCloseCB")), u("false"));
  }
  {
    AppSettings settings;
    auto form = open(settings);
    EXPECT_FALSE(form->autoCloseBox()->isChecked());
    form->autoCloseBox()->setChecked(true);
  }
  AppSettings settings;
  EXPECT_TRUE(open(settings)->autoCloseBox()->isChecked());
}

// QTWEBENGINEPROCESS_PATH points at a helper that does not exist; at the end the old value is
// restored, or the variable removed when it was empty.
TEST(BrowserScraper, WithoutTheEngineTheWindowsSaySoAndNothingWaits) {
  // The helper program the engine starts its pages in is missing.
  const QByteArray old = qgetenv("QTWEBENGINEPROCESS_PATH");
  qputenv("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess");
  {
    ScraperRig rig;
    rig.form->signInHook = [&] { ++rig.signIns; };
    // The view reports itself unusable and puts the failure, naming the missing path, in the label
    // named EngineFailureLabel.
    EXPECT_FALSE(rig.form->view()->usable());
    auto* label = rig.form->view()->findChild<QLabel*>(u("EngineFailureLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains(u("/nonexistent/QtWebEngineProcess")));
    BrowserScraper scraper(*rig.form, rig.run, rig.state, 120000);
    // The load fails with exactly the label's text and never calls signInHook.
    const TrendsPage page = scraper.load(u("http://127.0.0.1:9/trends"));
    EXPECT_FALSE(page.ok);
    EXPECT_EQ(page.message, label->text());
    EXPECT_EQ(rig.signIns, 0);
  }
  if (old.isEmpty()) qunsetenv("QTWEBENGINEPROCESS_PATH");
  else qputenv("QTWEBENGINEPROCESS_PATH", old);
}
