/*
 * Checks how the main window wires its two browser windows. The page reader used by the trends
 * tool opens no browser window until it actually loads a page. Tab buttons and a help-menu item
 * open the windows, reusing one search window. Both views present the user agent that the window
 * picks from its list.
 */
#include "EngineProbe.h"

#include "app/MainForm.h"
#include "browser/BrowserForm.h"
#include "browser/BrowserScraper.h"
#include "browser/BrowserSearchForm.h"
#include "browser/WebPageView.h"
#include "core/SecretStore.h"
#include "tools/Workbench.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>

using namespace tessaly;
using namespace tessaly::gui;

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// No engine skip here: a stopped run must return before any view is created.
TEST(MainFormBrowsers, ThePageReaderStartsNoBrowserBeforeItReadsAPage) {
  test::EngineDataDir dir;
  MainForm form(std::make_unique<MemorySecretStore>());
  // Suppresses message boxes so that no dialog waits for a click during the test.
  form.port().setBoxesSuppressed(true);
  TrendsPageLoader& loader = form.browserScraper();
  // The window's trends tool reads its pages through this reader, not over plain HTTP.
  EXPECT_EQ(&form.workbench().trends().client.pageLoader(), &loader);
  EXPECT_EQ(form.findChild<BrowserForm*>(), nullptr);
  // With the abort flag set before the load, the reader answers "Stopped". The checks that follow
  // show it did so without creating either browser window.
  form.runState().myabort = 1;
  const TrendsPage page = loader.load(u("http://127.0.0.1:9/trends"));
  EXPECT_FALSE(page.ok);
  EXPECT_EQ(page.message, u("Stopped"));
  EXPECT_EQ(form.findChild<BrowserForm*>(), nullptr);
  EXPECT_EQ(form.findChild<BrowserSearchForm*>(), nullptr);
}

TEST(MainFormBrowsers, TabButtonsAndTheHelpMenuOpenTheBrowsers) {
  SKIP_WITHOUT_BROWSER_ENGINE();
  // Keeps the application running when a closed browser is the last visible window.
  QApplication::setQuitOnLastWindowClosed(false);
  test::EngineDataDir dir;
  MainForm form(std::make_unique<MemorySecretStore>());
  form.port().setBoxesSuppressed(true);
  form.show();

  // The cases run in order on one search window, so each button starts from the type the previous
  // one left.
  struct Case {
    const char* button;
    int typeIndex;
  } cases[] = {
      {"BoardsBrowserBtn", 3},
      {"PeopleBrowserBtn", 4},
      {"BrowserBtn", 1},  // from "Users" the Pins tab turns to "Pins Only"
  };
  for (const Case& c : cases) {
    auto* button = form.findChild<QAbstractButton*>(u(c.button));
    ASSERT_NE(button, nullptr) << c.button;
    ASSERT_TRUE(button->isEnabled()) << c.button;
    button->click();
    BrowserSearchForm* browser = form.findChild<BrowserSearchForm*>();
    ASSERT_NE(browser, nullptr) << c.button;
    EXPECT_TRUE(browser->isVisible()) << c.button;
    EXPECT_EQ(browser->typeBox()->currentIndex(), c.typeIndex) << c.button;
    EXPECT_EQ(browser->windowTitle(), u("Browser"));
    browser->close();
  }
  // Three buttons and three closes leave one search window: a closed window is shown again, not
  // rebuilt.
  EXPECT_EQ(form.findChildren<BrowserSearchForm*>().size(), 1) << "one window, shown again";

  auto* item = form.findChild<QAction*>(u("OpenBrowserMI"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), u("Open Data Extraction Browser"));
  item->trigger();
  BrowserForm* extraction = form.findChild<BrowserForm*>();
  ASSERT_NE(extraction, nullptr);
  EXPECT_TRUE(extraction->isVisible());
  // Being non-modal lets the main window stay usable while extraction runs.
  EXPECT_FALSE(extraction->isModal());
  EXPECT_EQ(extraction->windowTitle(), u("Data Extraction Browser"));
  extraction->close();
}

TEST(MainFormBrowsers, BothBrowsersPresentTheSameLinuxFirefoxAgent) {
  SKIP_WITHOUT_BROWSER_ENGINE();
  QApplication::setQuitOnLastWindowClosed(false);
  test::EngineDataDir dir;
  MainForm form(std::make_unique<MemorySecretStore>());
  form.port().setBoxesSuppressed(true);
  const QString firefox = u("Mozilla/5.0 (X11; Linux i686; rv:121.0) Gecko/20100101 Firefox/121.0");
  // Of the three agents, only the middle one is a Linux Firefox agent, so the pick must pass over
  // both of the others.
  form.BrowserUserAgents = {u("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 Chrome/120.0 Safari/537.36"),
                            firefox, u("Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:121.0) Firefox/121.0")};
  // This is an assert, so the views are never compared against a wrong pick.
  ASSERT_EQ(form.browserUserAgent(), firefox);
  EXPECT_EQ(form.browserSearchForm()->view()->userAgent(), firefox);
  EXPECT_EQ(form.browserForm()->view()->userAgent(), firefox);
}
