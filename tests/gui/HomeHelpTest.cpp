// The Home page, the user guide, the about window and the window sizes kept between starts.
#include "MainFormRig.h"
#include "app/AboutForm.h"
#include "app/UserGuideForm.h"
#include "app/HomePage.h"
#include "kit/WindowSizes.h"
#include "core/RecentFiles.h"
#include "core/Shell.h"
#include "files/FileMenus.h"
#include "filters/FilterCommands.h"
#include "filters/FilterForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

using namespace tessaly;
using tessaly::gui::AboutForm;
using tessaly::gui::UserGuideForm;

namespace {

// Each test gets a fresh fixture, so every test body starts from a newly built main window held by
// the rig; the helpers search that window's children by object name.
class HomeHelpTest : public ::testing::Test {
protected:
  // Searches every descendant of the main form for the given object name. A missing widget is
  // recorded as a non-fatal failure that carries the name, and nullptr comes back, so a caller
  // that goes on to use the result needs an ASSERT first.
  template <class T>
  T* child(const char* name) const {
    auto* w = rig.form->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QTabWidget* mainTabs() const { return child<QTabWidget>("MainTabControl"); }
  // Reports the visibility of the toolbar action whose widget has this object name, not the
  // widget's own visibility. A name with no widget on the bar also gives false, so a missing
  // button reads the same as a hidden one.
  bool toolBarShows(const char* name) const {
    auto* bar = child<QToolBar>("MainToolBar");
    for (QAction* a : bar->actions())
      if (bar->widgetForAction(a) && bar->widgetForAction(a)->objectName() == QLatin1String(name)) return a->isVisible();
    return false;
  }

  // Built before each test body and destroyed after it; the rig's form, settings and data path are
  // what every test below works on.
  test::MainFormRig rig;
};

TEST_F(HomeHelpTest, HomeListsEveryToolAndItsButtonOpensTheTab) {
  auto* home = rig.form->homePage();
  ASSERT_NE(home, nullptr);
  // The Home page sits inside the first tab (index 0); the later clicks move away from it.
  EXPECT_TRUE(mainTabs()->widget(0)->isAncestorOf(home));
  // Only tools whose tab does something can be started; the others say why not.
  const QList<QPair<const char*, bool>> tools = {{"Keywords", true}, {"Trends", true}, {"Pins", true},
                                                 {"Boards", true},    {"People", true},  {"Annotations", true}};
  for (const auto& [caption, available] : tools) {
    // The button name is built from the caption: "Pins" gives "StartPinsBtn", the same name
    // clicked below.
    auto* start = child<QPushButton>(QByteArray("Start").append(caption).append("Btn").constData());
    ASSERT_NE(start, nullptr) << caption;
    EXPECT_EQ(start->isEnabled(), available) << caption;
  }
  // Clicking a Start button must make the tool's tab current, checked by its caption.
  rig.form->show();
  QTest::mouseClick(child<QPushButton>("StartPinsBtn"), Qt::LeftButton);
  EXPECT_EQ(mainTabs()->tabText(mainTabs()->currentIndex()), QStringLiteral("Pins"));
  QTest::mouseClick(child<QPushButton>("StartBoardsBtn"), Qt::LeftButton);
  EXPECT_EQ(mainTabs()->tabText(mainTabs()->currentIndex()), QStringLiteral("Boards"));
}

TEST_F(HomeHelpTest, SavedProjectFilesAreOfferedOnHomeAndOpenIntoTheirTable) {
  test::fillPins(rig.pins());
  const QString saved = rig.data.path() + QStringLiteral("garden.qzdf");
  auto& files = rig.grids().files();
  // The save takes its file name from this list, so the saved path is known in advance and must
  // then be the only recent file.
  files.setNextFileNames({saved});
  ASSERT_TRUE(files.SaveToFileMIClick(QStringLiteral("PinGrid"), QStringLiteral("SaveToProjectFileMI")));
  EXPECT_EQ(RecentFiles::list(rig.form->settings()), QStringList{saved});

  // Empties the pin table, checked next, so rows found after the click can only come from loading
  // the file.
  rig.grids().SetGrid(QStringLiteral("PinGrid"));
  ASSERT_TRUE(isGridEmpty(rig.pins()));
  rig.form->show();
  mainTabs()->setCurrentIndex(0);
  QListWidget* list = rig.form->homePage()->recentFilesList();
  ASSERT_EQ(list->count(), 1);
  // The list shows the file name first, not the full path.
  EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("garden.qzdf")));

  // The click lands at the centre of the item's rectangle in viewport coordinates; a single click
  // is enough to open it.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  // The load may finish only after further events, so events are pumped for up to 2000 ms until
  // the table has rows.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !isGridEmpty(rig.pins()); }, 2000));
  // Six rows, as saved, also shows the file was loaded only once and not appended twice.
  EXPECT_EQ(rig.pins().rowCount(), 6) << "one click, one load";
  EXPECT_EQ(mainTabs()->tabText(mainTabs()->currentIndex()), QStringLiteral("Pins"));

  // A file that has gone since is taken off the list with a word, and nothing is loaded.
  QFile::remove(saved);
  // A missing file yields nullptr, drops its entry from the recent list and posts a message that
  // names the path, while the table keeps its six rows.
  EXPECT_EQ(files.openProjectFile(saved), nullptr);
  EXPECT_TRUE(RecentFiles::list(rig.form->settings()).isEmpty());
  ASSERT_FALSE(rig.form->port().messages().isEmpty());
  EXPECT_TRUE(rig.form->port().messages().last().text.contains(saved));
  EXPECT_EQ(rig.pins().rowCount(), 6);
  // A ".txt" path that was never created is refused the same way.
  EXPECT_EQ(files.openProjectFile(rig.data.path() + QStringLiteral("notes.txt")), nullptr);
}

TEST_F(HomeHelpTest, HelpShowsTheShippedGuideAndSendsOnlyWebLinksToTheBrowser) {
  EXPECT_FALSE(toolBarShows("MessagesBtn")) << "no inbox to read: the button is not offered";
  EXPECT_TRUE(toolBarShows("HelpBtn"));
  EXPECT_TRUE(toolBarShows("InfoBtn"));

  child<QToolButton>("HelpBtn")->click();
  UserGuideForm* help = rig.form->helpForm();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  const QString text = help->browser()->toPlainText();
  for (const char* section : {"Tessaly user guide", "Pins", "Working with a table", "Project files and exports"})
    EXPECT_TRUE(text.contains(QLatin1String(section))) << section;
  // The browser does not follow clicked links itself, so every link goes through followLink,
  // tested below.
  EXPECT_FALSE(help->browser()->openLinks());
  // The sections are listed beside the text; a click brings one up.
  QListWidget* contents = help->contents();
  // Matches items whose text ends in "Pins", so text in front of the section name does not stop
  // the match; value(0) gives nullptr when nothing matches.
  QListWidgetItem* pins = contents->findItems(QStringLiteral("Pins"), Qt::MatchEndsWith).value(0);
  ASSERT_NE(pins, nullptr);
  EXPECT_GT(contents->count(), 10);
  // Scrolled to the top first so the jump has to move the view; the signal is emitted directly
  // instead of clicking the item.
  help->browser()->verticalScrollBar()->setValue(0);
  Q_EMIT contents->itemClicked(pins);
  EXPECT_EQ(help->browser()->textCursor().block().text().trimmed(), QStringLiteral("Pins"));

  QList<QUrl> opened;
  // Swaps in a recorder that collects URLs and reports success, keeping the previous opener so it
  // can be put back once the checks are done.
  const UrlOpener previous = setUrlOpener([&opened](const QUrl& url) {
    opened << url;
    return true;
  });
  // Only the https link reaches the opener; the file and javascript schemes return false. The bare
  // "#pins" also returns true but is handled inside the guide, as the final list with one URL
  // shows.
  EXPECT_TRUE(help->followLink(QUrl(QStringLiteral("https://example.test/guide"))));
  EXPECT_FALSE(help->followLink(QUrl(QStringLiteral("file:///etc/passwd"))));
  EXPECT_FALSE(help->followLink(QUrl(QStringLiteral("javascript:alert(1)"))));
  EXPECT_TRUE(help->followLink(QUrl(QStringLiteral("#pins"))));
  setUrlOpener(previous);
  EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.test/guide"))});
}

// Markdown loaded into the viewer names no headings; each contents link must still find its
// section, and following it scrolls there.
TEST_F(HomeHelpTest, EveryContentsLinkOfTheGuideJumpsToItsSection) {
  child<QToolButton>("HelpBtn")->click();
  UserGuideForm* help = rig.form->helpForm();
  ASSERT_NE(help, nullptr);
  // The window is kept small so each section starts below the first screen; processEvents lets the
  // layout settle before scroll positions are read.
  help->resize(500, 300);
  QApplication::processEvents();
  QTextBrowser* view = help->browser();

  QStringList anchors;
  // Captures the anchor of each markdown link of the form "](#...)": "[Pins](#pins)" gives "pins".
  const QRegularExpression link(QStringLiteral("\\]\\(#([^)]+)\\)"));
  for (auto it = link.globalMatch(UserGuideForm::guideText()); it.hasNext();) anchors << it.next().captured(1);
  ASSERT_GE(anchors.size(), 10);
  for (const QString& anchor : anchors) {
    SCOPED_TRACE(anchor.toStdString());
    QTextBlock heading;
    // A heading is any block with a heading level above zero whose text, passed through anchorFor,
    // equals the link's anchor; if several match, the last one is kept.
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next())
      if (b.blockFormat().headingLevel() > 0 && UserGuideForm::anchorFor(b.text()) == anchor) heading = b;
    ASSERT_TRUE(heading.isValid()) << "a section answers the link";
    view->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(help->followLink(QUrl(QLatin1Char('#') + anchor)));
    // Every section lies below the first screen of this small window, so the view has moved, and
    // the heading is in sight.
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
    // The heading counts as in sight when the centre of its cursor rectangle falls inside the
    // viewport.
    EXPECT_TRUE(view->viewport()->rect().contains(view->cursorRect(QTextCursor(heading)).center()));
  }
  EXPECT_EQ(UserGuideForm::anchorFor(QStringLiteral("Boards and People")), QStringLiteral("boards-and-people"));
  // Letters are lowercased, spaces become hyphens and punctuation is dropped after the outer
  // spaces are trimmed, so removing "&" leaves two hyphens side by side.
  EXPECT_EQ(UserGuideForm::anchorFor(QStringLiteral(" Project files & exports! ")), QStringLiteral("project-files--exports"));
}

TEST_F(HomeHelpTest, InfoShowsTheVersionAndEveryLibraryWithItsLicence) {
  child<QToolButton>("InfoBtn")->click();
  AboutForm* about = rig.form->aboutForm();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->isVisible());
  EXPECT_TRUE(about->findChild<QLabel*>(QStringLiteral("VersionLabel"))->text().contains(QStringLiteral("2.0.4.7")));
  auto* table = about->findChild<QTableWidget*>(QStringLiteral("LibrariesTable"));
  ASSERT_NE(table, nullptr);
  QHash<QString, QString> licences;
  // Column 0 holds the library name and column 2 its licence; a name that is missing reads as an
  // empty string, which fails the checks below.
  for (int r = 0; r < table->rowCount(); ++r) licences.insert(table->item(r, 0)->text(), table->item(r, 2)->text());
  EXPECT_EQ(licences.value(QStringLiteral("Qt 6")), QStringLiteral("LGPLv3"));
  EXPECT_TRUE(licences.value(QStringLiteral("libcurl")).startsWith(QStringLiteral("curl")));
  EXPECT_EQ(licences.value(QStringLiteral("RapidJSON")), QStringLiteral("MIT"));
  EXPECT_EQ(licences.value(QStringLiteral("OpenSSL")), QStringLiteral("Apache-2.0"));
  EXPECT_TRUE(licences.contains(QStringLiteral("zlib")));
  EXPECT_EQ(licences.value(QStringLiteral("Qt Charts")), QStringLiteral("GPLv3"));
  EXPECT_TRUE(licences.value(QStringLiteral("Qt WebEngine")).startsWith(QStringLiteral("LGPLv3")));
#ifdef TESSALY_HAVE_KEYCHAIN
  EXPECT_EQ(licences.value(QStringLiteral("QtKeychain")), QStringLiteral("BSD-2-Clause"));
#endif
  for (int r = 0; r < table->rowCount(); ++r)
    if (table->item(r, 0)->text() == QLatin1String("Qt 6"))
      EXPECT_EQ(table->item(r, 1)->text(), QString::fromLatin1(qVersion()));
}

TEST_F(HomeHelpTest, DialogsComeBackAtTheSizeTheUserLeftThem) {
  rig.form->show();
  rig.form->grids().filters().showFilters(rig.pins());
  gui::FilterForm* form = rig.form->grids().filters().filterForm();
  ASSERT_TRUE(form->isVisible());
  EXPECT_GE(form->width(), 500) << "the first size shows all three rule columns";
  form->resize(610, 430);
  form->hide();
  // Hiding the form stores its size under "FilterFormSize" as "width,height".
  EXPECT_EQ(rig.form->settings().readString(QStringLiteral("FilterFormSize")), QStringLiteral("610,430"));

  // What the next start gets: the stored size, within the screen and above the minimum.
  EXPECT_EQ(gui::WindowSizes::sizeFor(form, rig.form->settings(), QSize(520, 400)),
            QSize(610, 430).boundedTo(form->screen()->availableGeometry().size()).expandedTo(form->minimumSize()));
  // A stored size below the minimum in either direction is not the user's: the first size comes back.
  for (const char* squeezed : {"10,10", "10,900", "900,10"}) {
    // Each stored pair has at least one side of 10, below the minimum; then sizeFor falls back to
    // the default 520×400 passed in, clamped the same way. "10,900" shows that one short side is
    // enough.
    rig.form->settings().writeString(QStringLiteral("FilterFormSize"), QLatin1String(squeezed));
    EXPECT_EQ(gui::WindowSizes::sizeFor(form, rig.form->settings(), QSize(520, 400)),
              QSize(520, 400).boundedTo(form->screen()->availableGeometry().size()).expandedTo(form->minimumSize()))
        << squeezed;
  }
}

TEST_F(HomeHelpTest, FilterRulesKeepTheirValueColumnInSightAtTheSmallestSize) {
  rig.form->show();
  rig.form->grids().filters().showFilters(rig.pins());
  gui::FilterForm* form = rig.form->grids().filters().filterForm();
  // processEvents lets the column widths follow the resize before they are measured.
  form->resize(form->minimumSize());
  QApplication::processEvents();
  QTableWidget* grid = form->filterGrid();
  const int right = grid->columnViewportPosition(2) + grid->columnWidth(2);
  // The value column (index 2) must start at least 60 px inside the viewport, and columns 0 and 1
  // together must leave at least 100 px, with 1 px to spare.
  EXPECT_LE(grid->columnViewportPosition(2) + 60, grid->viewport()->width()) << "the value column starts in view";
  EXPECT_LE(grid->columnWidth(0) + grid->columnWidth(1) + 100, grid->viewport()->width() + 1);
  EXPECT_GT(right, grid->columnViewportPosition(2));
}

}  // namespace
