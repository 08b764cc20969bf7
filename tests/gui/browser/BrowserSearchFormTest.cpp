/*
 * Tests BrowserSearchForm in several areas: scraping pin or board links from a page in its view
 * into the pins memo, and handing only new links to the PinsMemo send target. It also covers
 * bookmark folder commands saved to the bookmarks file, patching links on trend pages, the
 * live-scraping state as the window is activated and the button clicked, clearing the cache, and
 * keeping other sites out of the view. Pages come from a local FakeServer, and the site addresses
 * the form uses are overridden through environment variables that are in force only while the
 * rig's form is built. BrowserRig wires a PinsMemo target to its own list so a test sees exactly
 * what the form sends, and the form's execDialog hook lets a test fill in and close dialogs
 * instead of running them.
 */
#include "EngineProbe.h"

#include "FakeServer.h"
#include "RecordingPort.h"
#include "kit/SendTargets.h"
#include "browser/Bookmarks.h"
#include "browser/BrowserSearchForm.h"
#include "browser/FolderNameForm.h"
#include "browser/WebPageView.h"
#include "browser/BookmarkForm.h"
#include "core/AppSettings.h"
#include "core/SecretStore.h"
#include "core/Shell.h"
#include "browser/NavigationRule.h"
#include <QCheckBox>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace tessaly;
using namespace tessaly::gui;

namespace {

// Turns a UTF-8 literal into a QString for comparing against the form's widgets and settings.
QString u(const char* s) { return QString::fromUtf8(s); }

// A search results page of the kind the window scrapes: pin cards, a few promoted pins, board
// cards, and links that are none of these.
struct ResultsPage {
  // The defaults give 120 pin cards, 8 promoted links and 15 board cards; the Pins case expects
  // 120 + 8 = 128 lines and the Boards case 15.
  int pins = 120, promoted = 8, boards = 15;
  // Pin ids start at 810000000000, so each is twelve digits; every twentieth card (i = 0, 20, 40,
  // 60, 80, 100, six in all) is followed by an /ideas/ link that is neither a pin nor a board.
  std::string html() const {
    std::string h = "<!doctype html><html><head><title>funny - Search results</title></head><body>";
    for (int i = 0; i < pins; ++i) {
      const std::string id = std::to_string(810000000000LL + i);
      h += "<div data-test-pin-id=\"" + id + "\"><a href=\"/pin/" + id + "/\" target=\"_blank\">pin</a></div>";
      if (i % 20 == 0) h += "<a href=\"/ideas/\">ideas</a>";
    }
    // Promoted links have letters in the id and no data-test-pin-id card around them, yet the Pins
    // case still counts them.
    for (int i = 0; i < promoted; ++i) h += "<a href=\"/pin/PrOmOtEdPin" + std::to_string(1000 + i) + "/\">ad</a>";
    // Board links have two path segments, /makerN/ideas-N/, inside a board-card div, unlike the
    // one-segment /ideas/ decoys.
    for (int i = 0; i < boards; ++i)
      h += "<div data-test-id=\"board-card\"><a href=\"/maker" + std::to_string(i) + "/ideas-" + std::to_string(i) +
           "/\">board</a></div>";
    return h + "</body></html>";
  }
};

// Each rig owns its engine data directory, settings, send targets and form; form is declared last,
// so it is destroyed before the members it uses.
struct BrowserRig {
  test::EngineDataDir dir;
  test::RecordingPort port;
  MemorySecretStore secrets;
  AppSettings settings;
  SendTargets targets;
  QStringList pinsMemo;
  int pinsSends = 0;
  std::unique_ptr<BrowserSearchForm> form;

  BrowserRig() {
    // Every send appends its items to pinsMemo and counts once; the reader returns that list, so
    // the form can see which links were already sent.
    targets.add(u("PinsMemo"), [this](const QStringList& items) {
      ++pinsSends;
      pinsMemo << items;
    });
    targets.addReader(u("PinsMemo"), [this] { return pinsMemo; });
    form = std::make_unique<BrowserSearchForm>(settings, secrets, port, targets, BrowserSearchForm::Services{});
  }
  // Counts the non-empty lines in the form's pins memo widget, which is separate from the rig's
  // pinsMemo list.
  int memoLines() const { return form->pinsMemo()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(); }
};

}  // namespace

// For each kind, the window is opened, an address is entered by typing or by pasting, and the test
// waits until the scraped count reaches what the page holds.
TEST(BrowserSearchForm, ScrapesTheLinksOfTheKindChosenFromALivePage) {
  SKIP_WITHOUT_BROWSER_ENGINE();
  const ResultsPage page;
  test::FakeServer server;
  server.route("/search/pins/", test::FakeResponse::text(page.html(), "text/html; charset=utf-8"));

  struct Case {
    BrowserSearchKind opener;
    int typeIndex;  // what the window shows after opening
    int expected;
    bool paste;  // "Paste && Go" with the address on the clipboard instead of "Go"
  } cases[] = {
      {BrowserSearchKind::Pins, 0, page.pins + page.promoted, false},
      {BrowserSearchKind::Boards, 3, page.boards, true},
  };
  for (const Case& c : cases) {
    server.resetCounters();
    BrowserRig rig;
    rig.form->openFor(c.opener);
    ASSERT_EQ(rig.form->typeBox()->currentIndex(), c.typeIndex);
    // The address comes without its scheme: "http://" is put in front.
    const QString typed = u("  ") + server.url(u("/search/pins/?q=funny")).mid(7) + u("  ");
    if (c.paste) {
      rig.form->urlEdit()->clear();
      QApplication::clipboard()->setText(typed);
      // With the edit cleared, Paste && Go must take the address from the clipboard.
      rig.form->PasteGoBtnClick();
    } else {
      rig.form->urlEdit()->setText(typed);
      rig.form->GoBtnClick();
    }
    EXPECT_EQ(rig.form->urlEdit()->text(), server.url(u("/search/pins/?q=funny")));
    // Offscreen windows are never activated by a window manager; the window is told instead.
    rig.form->FormActivate();
    EXPECT_TRUE(rig.form->isLiveScraping());
    EXPECT_EQ(rig.form->findChild<QLabel*>(u("StatusLabel"))->text(), u("Scraping Running"));
    // Scraping runs on timers, so the event loop is spun until at least the expected count
    // appears, for up to 30000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.memoLines() >= c.expected; }, 30000))
        << "collected " << rig.memoLines() << " of " << c.expected;
    // Later readings of the same page add nothing.
    QTest::qWait(2500);
    EXPECT_EQ(rig.memoLines(), c.expected);
    EXPECT_EQ(rig.form->findChild<QLabel*>(u("TotalPinsLabel"))->text(), u("Total: %1").arg(c.expected));
    // SourceCode holds the source of the page in the view.
    EXPECT_TRUE(rig.form->SourceCode.contains(u("<title>funny - Search results</title>")));
    EXPECT_EQ(server.requestCount("/search/pins/"), 1) << "the page is read from the view, not fetched again";
  }
}

// An empty memo gives only a warning; a memo with one link already sent plus one new link sends
// just the new one, in one call, and hides the window.
TEST(BrowserSearchForm, AddPinsHandsOnlyNewLinksToThePinsTabAndCloses) {
  SKIP_WITHOUT_BROWSER_ENGINE();
  BrowserRig rig;
  rig.form->show();

  rig.form->AddPinsBtnClick();
  EXPECT_EQ(rig.port.warnings, QStringList{u("No pin links are in the pins list. Click the \"Start Live Scraping\" "
                                             "button to get pin links.")});
  EXPECT_EQ(rig.pinsSends, 0);

  rig.pinsMemo = {u("https://www.pinterest.com/pin/111111111111")};
  // The upper-case copy must match the stored lower-case link, so the comparison ignores case;
  // surrounding spaces and the blank line are dropped.
  rig.form->pinsMemo()->setPlainText(u("HTTPS://WWW.PINTEREST.COM/PIN/111111111111\n\n  https://www.pinterest.com/pin/2222222222222  \n"));
  rig.form->AddPinsBtnClick();
  EXPECT_EQ(rig.pinsSends, 1);
  EXPECT_EQ(rig.pinsMemo, (QStringList{u("https://www.pinterest.com/pin/111111111111"),
                                       u("https://www.pinterest.com/pin/2222222222222")}));
  EXPECT_FALSE(rig.form->isVisible());

  // Nothing new: the window stays open and nothing is sent.
  rig.form->show();
  // Both links are now in the target, so this click sends nothing and leaves the window visible.
  rig.form->AddPinsBtnClick();
  EXPECT_EQ(rig.pinsSends, 1);
  EXPECT_TRUE(rig.form->isVisible());
}

TEST(BrowserSearchForm, BookmarkFoldersRefuseTakenNamesAndTheDefaultsComeBack) {
  SKIP_WITHOUT_BROWSER_ENGINE();
  BrowserRig rig;
  // Opening with no bookmarks file wrote the defaults.
  ASSERT_TRUE(QFile::exists(rig.settings.BookmarksFile));
  ASSERT_EQ(Bookmarks::topLevelTexts(rig.form->bookmarks()), (QStringList{u("Pinterest"), u("Google"), u("Bing")}));

  // The user types one name after another into the folder dialog until one is accepted.
  QStringList answers;
  int asked = 0;
  // Stands in for running a dialog: each call takes the next entry of answers, presses Done and
  // returns the dialog's result, so asked counts how often the dialog was shown.
  rig.form->execDialog = [&](QDialog* d) {
    ++asked;
    if (auto* names = qobject_cast<FolderNameForm*>(d)) {
      names->show();
      names->setName(answers.value(asked - 1));
      names->DoneBtnClick();
    }
    return d->result();
  };
  // " google " trims to a name that matches the existing Google when case is ignored, so it is
  // refused with one warning and the dialog shown again; "Recipes" then becomes a fourth folder.
  answers = {u(" google "), u("Recipes")};
  rig.form->CreateFolderMIClick();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(rig.port.warnings,
            QStringList{u("A folder named \"google\" already exists. Enter a different folder name.")});
  // Reading the file back shows the new folder was saved, not only shown.
  EXPECT_EQ(Bookmarks::topLevelTexts(Bookmarks::load(rig.settings.BookmarksFile, {})),
            (QStringList{u("Pinterest"), u("Google"), u("Bing"), u("Recipes")}));

  // Renaming "Google" to its own name in other case is fine; to "Bing" it is refused.
  rig.port.warnings.clear();
  asked = 0;
  // Item 1 is Google: "Bing" is refused, then "GOOGLE" is accepted because it differs only in case
  // from the folder being renamed.
  answers = {u("Bing"), u("GOOGLE")};
  rig.form->linksTree()->setCurrentItem(rig.form->linksTree()->topLevelItem(1));
  rig.form->RenameFolderMIClick();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(rig.port.warnings.size(), 1);
  EXPECT_EQ(Bookmarks::topLevelTexts(Bookmarks::load(rig.settings.BookmarksFile, {})),
            (QStringList{u("Pinterest"), u("GOOGLE"), u("Bing"), u("Recipes")}));

  // A bookmark for the page in view goes to the folder of the focused bookmark.
  rig.form->linksTree()->setCurrentItem(rig.form->linksTree()->topLevelItem(0)->child(2));
  // The expected label is this title with its spaces trimmed; the focused item is child 2 of the
  // first folder, so the dialog must offer that folder.
  rig.form->SourceCode = u("<head><title> Trend ideas </title></head>");
  rig.form->urlEdit()->setText(u(" https://trends.example/x "));
  rig.form->execDialog = [&](QDialog* d) {
    auto* form = qobject_cast<BookmarkForm*>(d);
    EXPECT_TRUE(form);
    if (!form) return 0;
    EXPECT_EQ(form->labelEdit()->text(), u("Trend ideas"));
    EXPECT_EQ(form->foldersBox()->currentText(), u("Pinterest"));
    form->show();
    form->DoneBtnClick();
    return form->result();
  };
  rig.form->BookmarkBtnClick();
  const BookmarkTree saved = Bookmarks::load(rig.settings.BookmarksFile, {});
  // Seven children after the add means the first folder held six before it.
  ASSERT_EQ(saved.at(0).children.size(), 7);
  EXPECT_EQ(saved.at(0).children.last(), BookmarkNode::makeBookmark(u("Trend ideas"), u("https://trends.example/x")));

  // Deleting asks first; "No" keeps the node, "Yes" removes it (a folder with its bookmarks).
  struct Removal {
    const char* name;
    std::function<QTreeWidgetItem*()> focus;
    void (BrowserSearchForm::*command)();
    const char* question;
    // -1 marks the folder case, where the first top-level folder is checked by name instead of
    // counting its children.
    int topLevel, pinterestChildren;  // after the "Yes"
  } removals[] = {
      {"bookmark", [&] { return rig.form->linksTree()->topLevelItem(0)->child(0); },
       &BrowserSearchForm::DeleteBookmarkMIClick, "Delete bookmark?", 4, 6},
      {"folder", [&] { return rig.form->linksTree()->topLevelItem(0); }, &BrowserSearchForm::DeleteFolderMIClick,
       "Delete folder and all bookmarks inside? This cannot be undone.", 3, -1},
  };
  // The bookmark case runs first and leaves 4 folders, the first with 7 - 1 = 6 children; the
  // folder case then removes that whole folder, leaving 3 with GOOGLE first.
  for (const Removal& r : removals) {
    const BookmarkTree before = rig.form->bookmarks();
    rig.port.confirms.clear();
    rig.form->linksTree()->setCurrentItem(r.focus());
    // nextAnswer is what the recording port gives the next confirm; the "No" must leave the tree
    // unchanged.
    rig.port.nextAnswer = false;
    (rig.form.get()->*r.command)();
    EXPECT_EQ(rig.port.confirms, QStringList{u(r.question)}) << r.name;
    EXPECT_EQ(rig.form->bookmarks(), before) << r.name;
    rig.port.nextAnswer = true;
    (rig.form.get()->*r.command)();
    const BookmarkTree after = Bookmarks::load(rig.settings.BookmarksFile, {});
    // After the "Yes" the tree in the form and the saved file must agree.
    EXPECT_EQ(after, rig.form->bookmarks()) << r.name;
    ASSERT_EQ(after.size(), r.topLevel) << r.name;
    if (r.pinterestChildren >= 0) EXPECT_EQ(after.at(0).children.size(), r.pinterestChildren) << r.name;
    else EXPECT_EQ(after.at(0).text, u("GOOGLE")) << r.name;
  }

  // "Default" after a yes puts the three folders back.
  rig.port.nextAnswer = true;
  rig.form->DefaultMIClick();
  EXPECT_EQ(Bookmarks::topLevelTexts(rig.form->bookmarks()), (QStringList{u("Pinterest"), u("Google"), u("Bing")}));
  // The file must match the restored tree, so the reset is saved as well as shown.
  EXPECT_EQ(Bookmarks::load(rig.settings.BookmarksFile, {}), rig.form->bookmarks());
}

TEST(BrowserSearchForm, TrendButtonsSearchPinsForTheTermAndLinksStayInTheWindow) {
  SKIP_WITHOUT_BROWSER_ENGINE();
  test::FakeServer server;
  server.route("/", test::FakeResponse::text(
                        "<html><body><div role=\"button\" id=\"term\">cats</div>"
                        "<div role=\"button\" aria-label=\"Add related trend button\" id=\"add\">+</div>"
                        "<a id=\"out\" href=\"/elsewhere\" target=\"_blank\">x</a></body></html>",
                        "text/html; charset=utf-8"));
  server.route("/search/pins/", test::FakeResponse::text("<html><body>results</body></html>", "text/html"));
  // The trends site and the Pinterest site both live on the fake server here.
  qputenv("TESSALY_TRENDS_URL", server.baseUrl().toUtf8());
  qputenv("TESSALY_PINTEREST_URL", server.baseUrl().toUtf8());
  BrowserRig rig;
  // Reset right after the rig is built, so only the form's construction sees the test server as
  // both sites.
  qputenv("TESSALY_TRENDS_URL", "http://127.0.0.1:9");
  qputenv("TESSALY_PINTEREST_URL", "http://127.0.0.1:9");

  // Runs JavaScript in the view and waits up to 20000 ms for its result, returned as a string.
  auto script = [&](const QString& js) {
    QString result;
    bool done = false;
    rig.form->view()->runScript(js, [&](const QString& r) {
      result = r;
      done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000)) << js.toStdString();
    return result;
  };
  struct Case {
    const char* page;
    const char* button;
    bool searches;
  } cases[] = {
      {"/?country=US&terms=cats", "term", true},
      {"/?country=US&terms=cats", "add", false},  // the related-trend button keeps its own action
      {"/?country=US", "term", false},            // no term in the address
  };
  for (const Case& c : cases) {
    server.resetCounters();
    rig.form->urlEdit()->setText(server.url(u(c.page)));
    rig.form->GoBtnClick();
    // Waits until loading is complete and the query string matches this case's address, so the
    // scripts below act on the new page and not the one before.
    ASSERT_TRUE(QTest::qWaitFor([&] { return script(u("document.readyState")) == u("complete") &&
                                             script(u("location.search")) == QUrl(server.url(u(c.page))).query(QUrl::FullyEncoded).prepend(u("?")); }, 20000));
    // Calling LinksTimerTimer directly patches the page at once; afterwards the outside link's
    // target must be _self, so it opens in this window.
    rig.form->LinksTimerTimer();
    EXPECT_EQ(script(u("document.getElementById('out').getAttribute('target')")), u("_self")) << c.page;
    // The trailing 1 gives the script a plain value to return after the click.
    script(u("document.getElementById('%1').click(); 1").arg(u(c.button)));
    // A term button on a page with terms=cats must start one pins search with q=cats; the
    // related-trend button, or a page without terms, must start none within 1000 ms.
    if (c.searches) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount("/search/pins/") == 1; }, 20000)) << c.button;
      EXPECT_EQ(server.requests().back().param("q"), "cats");
    } else {
      QTest::qWait(1000);
      EXPECT_EQ(server.requestCount("/search/pins/"), 0) << c.page << " " << c.button;
    }
  }
}

// The steps run in order on one form, each checking the button caption, the status label, the
// source-reading timer and the links timer.
TEST(BrowserSearchForm, LiveScrapingStartsOnFirstActivationAndFollowsTheButtonAndTheWindow) {
  SKIP_WITHOUT_BROWSER_ENGINE();
  BrowserRig rig;
  auto* button = rig.form->findChild<QPushButton*>(u("LiveScrapingBtn"));
  auto* status = rig.form->findChild<QLabel*>(u("StatusLabel"));
  auto* linksTimer = rig.form->findChild<QTimer*>(u("LinksTimer"));
  ASSERT_TRUE(button && status && linksTimer);
  struct Step {
    const char* action;
    std::function<void()> act;
    const char* caption;
    const char* state;
    bool reading, patching;
  } steps[] = {
      {"created", [] {}, "Start Live Scraping", "Scraping Not Running", false, false},
      {"activated", [&] { rig.form->FormActivate(); }, "Stop Live Scraping", "Scraping Running", true, true},
      {"deactivated", [&] { rig.form->FormDeactivate(); }, "Stop Live Scraping", "Scraping Running", false, false},
      {"activated again", [&] { rig.form->FormActivate(); }, "Stop Live Scraping", "Scraping Running", true, true},
      {"stopped", [&] { button->click(); }, "Start Live Scraping", "Scraping Not Running", false, true},
      {"deactivated, activated", [&] { rig.form->FormDeactivate(); rig.form->FormActivate(); },
       "Start Live Scraping", "Scraping Not Running", false, true},
      {"started", [&] { button->click(); }, "Stop Live Scraping", "Scraping Running", true, true},
  };
  // Once the button has stopped scraping, the links timer keeps running while the source timer
  // stops, and activating the window again does not restart scraping; only the button does.
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(button->text(), u(s.caption)) << s.action;
    EXPECT_EQ(status->text(), u(s.state)) << s.action;
    EXPECT_EQ(rig.form->sourceTimerActive(), s.reading) << s.action;
    EXPECT_EQ(linksTimer->isActive(), s.patching) << s.action;
  }
}

TEST(BrowserSearchForm, ClearCacheSignsOutAndReloadsThePage) {
  SKIP_WITHOUT_BROWSER_ENGINE();
  test::FakeServer server;
  // The page echoes the request's Cookie header and sets a sid cookie; no-store makes every reload
  // go back to the server.
  server.route("/account", [](const test::FakeRequest& r) {
    test::FakeResponse page = test::FakeResponse::text(
        "<html><body>cookie=" + r.header("Cookie") + "</body></html>", "text/html; charset=utf-8");
    page.headers.push_back({"Set-Cookie", "sid=abc; Path=/; Max-Age=3600"});
    page.headers.push_back({"Cache-Control", "no-store"});
    return page;
  });
  BrowserRig rig;
  const QString address = server.url(u("/account"));
  QSignalSpy loads(rig.form->view(), &WebPageView::loadFinished);
  // Each step waits for its page to be in the view, so no load overlaps the next.
  auto loaded = [&](int requests) {
    return QTest::qWaitFor([&] {
      return server.requestCount("/account") == requests && !loads.isEmpty() &&
             rig.form->view()->url() == QUrl(address);
    }, 20000);
  };
  rig.form->urlEdit()->setText(address);
  rig.form->GoBtnClick();
  ASSERT_TRUE(loaded(1));
  loads.clear();
  rig.form->view()->reload();
  ASSERT_TRUE(loaded(2));
  EXPECT_EQ(server.requests().back().header("Cookie"), "sid=abc") << "the view keeps its cookies";

  loads.clear();
  // The edit holds other text before Clear Cache, yet afterwards it shows the page address again
  // and the third request carries no cookie, so the page in view is what gets reloaded.
  rig.form->urlEdit()->setText(u("somewhere else"));
  rig.form->ClearCacheBtnClick();
  ASSERT_TRUE(loaded(3));
  EXPECT_EQ(server.requests().back().header("Cookie"), "") << "signed out";
  EXPECT_EQ(rig.form->urlEdit()->text(), address);
}

TEST(BrowserSearchForm, PagesOffPinterestOpenInTheDesktopBrowserUnlessOtherSitesAreAllowed) {
  SKIP_WITHOUT_BROWSER_ENGINE();
  test::FakeServer server;
  server.route("/pin/1/", test::FakeResponse::text("<html><body>a pin</body></html>", "text/html"));
  server.route("/other", test::FakeResponse::text(
                             "<html><body><a id=\"away\" href=\"/other-next\">away</a></body></html>", "text/html"));
  server.route("/other-next", test::FakeResponse::text("<html><body>next</body></html>", "text/html"));
  // The Pinterest site is the fake at 127.0.0.1; the same server named "localhost" is another site.
  qputenv("TESSALY_PINTEREST_URL", server.baseUrl().toUtf8());
  BrowserRig rig;
  qputenv("TESSALY_PINTEREST_URL", "http://127.0.0.1:9");
  QList<QUrl> opened;
  // setUrlOpener swaps the function that hands URLs to the desktop browser and returns the
  // previous one, restored at the end; this one records each URL and reports success.
  const UrlOpener before = setUrlOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  const QString offSite = server.url(u("/other")).replace(u("127.0.0.1"), u("localhost"));
  QSignalSpy loads(rig.form->view(), &WebPageView::loadFinished);

  // A Pinterest page loads here.
  rig.form->urlEdit()->setText(server.url(u("/pin/1/")));
  rig.form->GoBtnClick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount("/pin/1/") == 1 && !loads.isEmpty(); }, 20000));
  EXPECT_TRUE(opened.isEmpty());

  // Another site goes to the desktop's browser, and the window says so.
  EXPECT_FALSE(rig.form->otherSitesBox()->isChecked());
  rig.form->urlEdit()->setText(offSite);
  rig.form->GoBtnClick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 20000));
  EXPECT_EQ(opened, QList<QUrl>{QUrl(offSite)});
  QTest::qWait(500);
  // No request after 500 ms shows the view did not load the other site itself.
  EXPECT_EQ(server.requestCount("/other"), 0);
  EXPECT_TRUE(rig.form->noticeLabel()->text().contains(u("opened in your web browser")))
      << rig.form->noticeLabel()->text().toStdString();

  // Allowed, it opens here; the choice is kept in the settings.
  rig.form->otherSitesBox()->setChecked(true);
  // The choice is written to the settings as soon as the box is ticked.
  EXPECT_EQ(rig.settings.readString(setting::BrowserAllowOtherSites.name()), u("true"));
  loads.clear();
  rig.form->urlEdit()->setText(offSite);
  rig.form->GoBtnClick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount("/other") == 1 && !loads.isEmpty(); }, 20000));
  // opened still holds only the first URL, so this allowed load went to the view instead.
  EXPECT_EQ(opened.size(), 1);
  // Puts back the opener that was in place before the test.
  setUrlOpener(before);
}
