// The Pins tab on a real main window against a fake Pinterest: the phrase search and its detail
// run (controls locked meanwhile, "Stop" still usable, the summary kept), the category tree, the
// pin list with its Analyze run and file menu, and the "Content" window.
#include "FakePinterest.h"
#include "QStringPrinter.h"
#include "PinRunRig.h"
#include "TempDataDir.h"

#include "app/MainForm.h"
#include "kit/MessageBoxPort.h"
#include "kit/ResultsGrids.h"
#include "collectors/ExtractInputForm.h"
#include "collectors/PinSearch.h"
#include "collectors/PinsTab.h"
#include "files/FileMenus.h"
#include "core/HttpFetcher.h"
#include "core/SecretStore.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <ostream>

using namespace tessaly;
using namespace tessaly::gui;
using namespace Qt::StringLiterals;
using tessaly::test::FakePinterest;

namespace {

// The ids are a fixed prefix plus the index padded to five digits. For example, makeIds(0, 3) ends
// in 00000, 00001 and 00002, and makeIds(90, 1) ends in 00090.
QStringList makeIds(int from, int count) {
  QStringList ids;
  for (int i = from; i < from + count; ++i) ids << u"7743905453%1"_s.arg(i, 5, 10, QLatin1Char('0'));
  return ids;
}

// Runs `act` on the first modal dialog once it is up; a dialog `act` left open is cancelled so a
// failing test cannot hang. `leftOpen` says whether that happened.
void whenModal(std::function<void(QDialog*)> act, bool* leftOpen = nullptr) {
  // The timer has no parent. It deletes itself with deleteLater after its first successful tick,
  // and act is copied because whenModal returns before any dialog is up.
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act, leftOpen] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll->stop();
    poll->deleteLater();
    act(dialog);
    // Whether the dialog is still visible is read before the forced reject, so leftOpen tells
    // whether act closed it.
    if (leftOpen) *leftOpen = dialog->isVisible();
    if (dialog->isVisible()) dialog->reject();
  });
  poll->start();
}

// Like the People fixture, but on a full MainForm with a fake Pinterest. The site address is set
// in the environment before the form is built, and the window is destroyed before the HTTP
// fetcher's workers are awaited.
class PinsTabTest : public ::testing::Test {
protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    qputenv("TESSALY_PINTEREST_URL", fake.root().toUtf8());
    form = std::make_unique<MainForm>(std::make_unique<MemorySecretStore>());
    form->port().setBoxesSuppressed(true);
    tab = form->findChild<PinsTab*>();
    ASSERT_NE(tab, nullptr);
    form->show();
  }
  void TearDown() override {
    form.reset();
    HttpFetcher::waitForWorkers();
    qputenv("TESSALY_PINTEREST_URL", "http://127.0.0.1:9");
  }

  template <typename T>
  T* child(const char* name) const {
    T* w = form->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void click(const char* name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
  QString label(const char* name) const { return child<QLabel>(name)->text(); }
  ResultsTable& grid() { return form->grids().table(TableId::Pins); }
  // Row ids come from the Pin ID cells through PinSearch::pinIdFromCell. A row whose cell yields
  // no id, such as the empty starting row, is skipped.
  QStringList rowIds() {
    QStringList ids;
    const int col = GetColIndex(grid(), u"Pin ID"_s);
    for (int r = 1; r < grid().rowCount(); ++r)
      if (const QString id = PinSearch::pinIdFromCell(grid().cell(col, r)); !id.isEmpty()) ids << id;
    return ids;
  }
  QStringList warnings() const {
    QStringList out;
    for (const auto& m : form->port().messages())
      if (m.kind == MessageBoxPort::Kind::Warning) out << m.text;
    return out;
  }
  // Whether every control a run locks is enabled; "Stop" is checked on its own.
  QList<bool> lockedStates() const {
    QList<bool> states;
    // Sixteen names, matched against QList<bool>(16, ...) in the tests.
    for (const char* name : {"SearchBtn", "PinsSearchEdit", "CategorySearchBtn", "ManualAnalyzeBtn", "TabControl2",
                             "SettingsBtn", "MessagesBtn", "HelpBtn", "InfoBtn", "CloseBtn", "PinsFileBtn",
                             "ImageSizeTB", "BoardsFileBtn", "KeywordsFileBtn", "TopicFileBtn", "BoardToolFrame"})
      states << child<QWidget>(name)->isEnabled();
    return states;
  }

  test::TempDataDir data;
  FakePinterest fake;
  std::unique_ptr<MainForm> form;
  PinsTab* tab = nullptr;
};

TEST_F(PinsTabTest, EnterInTheSearchBoxFillsPinGridWithControlsLockedUntilDone) {
  // Three results under a limit of 10, so every result is expected in the grid.
  const QStringList ids = makeIds(0, 3);
  fake.setSearchResults(u"tulips"_s, ids);
  fake.setDetailDelay(300);  // long enough to look at the window while the run is on
  child<QComboBox>("TotalPinsCBX")->setCurrentText(u"10"_s);
  // The image size is set through its "value" property. The filled rows are then expected to be 60
  // tall.
  child<QWidget>("ImageSizeTB")->setProperty("value", 60);
  // A notice started before the run must not clear the run's summary later.
  form->showHint(u"Content has been copied to clipboard"_s);

  auto* edit = child<QLineEdit>("PinsSearchEdit");
  edit->setFocus();
  QTest::keyClicks(edit, u"tulips"_s);
  QTest::keyClick(edit, Qt::Key_Return);

  // These checks run right after Return, while the delayed detail requests keep the run going.
  ASSERT_TRUE(form->engine().isActive());
  EXPECT_EQ(lockedStates(), QList<bool>(16, false));
  EXPECT_TRUE(child<QWidget>("AbortBtn")->isEnabled());
  EXPECT_TRUE(child<QWidget>("ProgressLayout")->isVisible());
  // Status field 3 is empty during the run even though a hint was shown just before it.
  EXPECT_EQ(form->statusText(3), QString());

  ASSERT_TRUE(test::waitForRun(form->engine()));
  EXPECT_EQ(rowIds(), ids);
  EXPECT_EQ(grid().rowHeight(1), 60);
  EXPECT_EQ(form->statusText(2), u"Done"_s);
  // HintTimer is stopped, so the earlier hint's timeout cannot later wipe this summary.
  EXPECT_EQ(form->statusText(3), u"Filled 3 of 3 rows."_s);
  EXPECT_FALSE(child<QTimer>("HintTimer")->isActive());
  EXPECT_EQ(lockedStates(), QList<bool>(16, true));
  EXPECT_FALSE(child<QWidget>("ProgressLayout")->isVisible());
  // The browser's button comes back with the rest of the tab's controls.
  EXPECT_TRUE(child<QWidget>("BrowserBtn")->isEnabled());
  EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(PinsTabTest, StopStaysUsableDuringARun) {
  // One thread with a 400 ms delay per detail keeps the run going slowly enough that Stop cuts it
  // short, so fewer than 4 of the 4 detail requests are made.
  form->settings().writeString(u"NumThreads"_s, u"1"_s);
  fake.setSearchResults(u"tulips"_s, makeIds(0, 4));
  fake.setDetailDelay(400);
  child<QLineEdit>("PinsSearchEdit")->setText(u"tulips"_s);
  click("SearchBtn");
  ASSERT_TRUE(form->engine().isActive());
  click("AbortBtn");
  ASSERT_TRUE(test::waitForRun(form->engine()));
  // Only the "Stopped: " prefix is fixed; the counts depend on how far the run got.
  EXPECT_TRUE(form->statusText(3).startsWith(u"Stopped: "_s)) << form->statusText(3).toStdString();
  EXPECT_LT(fake.detailRequests(), 4);
  EXPECT_TRUE(child<QWidget>("SearchBtn")->isEnabled());
}

TEST_F(PinsTabTest, EmptyPhraseWarnsAndFetchesNothing) {
  // A phrase of spaces counts as empty.
  child<QLineEdit>("PinsSearchEdit")->setText(u"   "_s);
  click("SearchBtn");
  EXPECT_EQ(warnings(), QStringList{u"Enter a search phrase"_s});
  EXPECT_EQ(fake.searchRequests(), 0);
  EXPECT_FALSE(form->engine().isActive());
  EXPECT_TRUE(child<QWidget>("SearchBtn")->isEnabled());
}

TEST_F(PinsTabTest, SearchControlsOfferTheirChoices) {
  EXPECT_EQ(child<QAbstractButton>("SearchBtn")->text(), u"   Search"_s);
  auto* scope = child<QComboBox>("SearchInCBX");
  ASSERT_EQ(scope->count(), 2);
  EXPECT_EQ(scope->itemText(0), u"All Pins"_s);
  EXPECT_EQ(scope->itemText(1), u"Videos"_s);
  EXPECT_EQ(scope->currentIndex(), 0);
  const QStringList totals = {u"10"_s,  u"20"_s,  u"50"_s,  u"100"_s,  u"120"_s,  u"150"_s, u"200"_s,
                              u"250"_s, u"500"_s, u"750"_s, u"1000"_s, u"1500"_s, u"2000"_s};
  // Both totals boxes share the same thirteen choices and the default of 50.
  for (const char* name : {"TotalPinsCBX", "CategoryTotalPinsCBX"}) {
    auto* box = child<QComboBox>(name);
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    EXPECT_EQ(items, totals) << name;
    EXPECT_EQ(box->currentText(), u"50"_s) << name;
  }
}

TEST_F(PinsTabTest, CategoryTreeCountsAndCheckCommands) {
  auto* tree = child<QTreeWidget>("CatsTV");
  // Thirty-eight top-level categories in a fixed order, from "Animals" to "Womens Fashion".
  ASSERT_EQ(tree->topLevelItemCount(), 38);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), u"Animals"_s);
  EXPECT_EQ(tree->topLevelItem(37)->text(0), u"Womens Fashion"_s);
  EXPECT_EQ(label("TotalLabel"), u"Total: 38"_s);
  EXPECT_EQ(label("SelectedLabel"), u"Selected: 0"_s);

  child<QAction>("CheckAllMI")->trigger();
  EXPECT_EQ(label("SelectedLabel"), u"Selected: 38"_s);
  child<QAction>("UncheckAllMI")->trigger();
  EXPECT_EQ(label("SelectedLabel"), u"Selected: 0"_s);
  // Ticking items 2, 5 and 20 directly, without the menu, still updates the label: three ticked,
  // then two once item 5 is cleared.
  for (int i : {2, 5, 20}) tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(label("SelectedLabel"), u"Selected: 3"_s);
  tree->topLevelItem(5)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(label("SelectedLabel"), u"Selected: 2"_s);

  child<QAction>("UncheckAllMI")->trigger();
  // With nothing ticked, the search only warns and the pins grid keeps its two rows.
  click("CategorySearchBtn");
  EXPECT_EQ(warnings(), QStringList{u"You must select at least one category checkbox"_s});
  EXPECT_EQ(form->grids().table(TableId::Pins).rowCount(), 2);  // titles and the empty starting row
}

TEST_F(PinsTabTest, TickedCategoriesAreSearchedInTreeOrderAndListEachPinOnce) {
  QStringList feeds;
  const QString shared = makeIds(90, 1).first();
  // Stands in for the category feed. It reads options.feed from the JSON in the "data" parameter
  // and answers with one id of the feed's own plus one id shared by every feed.
  fake.server().route("/resource/CategoryFeedResource/get/", [&](const test::FakeRequest& r) {
    const QString feed = QJsonDocument::fromJson(QByteArray::fromStdString(r.param("data")))
                             .object()
                             .value(u"options"_s)
                             .toObject()
                             .value(u"feed"_s)
                             .toString();
    // Every request is logged. Duplicates are removed before comparing, so the check covers only
    // the order in which feeds were first asked for.
    feeds << feed;
    // "animals" gets the id ending 80, and any other feed the one ending 81.
    const QString own = feed == u"animals"_s ? makeIds(80, 1).first() : makeIds(81, 1).first();
    const QJsonArray items{QJsonObject{{u"id"_s, own}}, QJsonObject{{u"id"_s, shared}}};
    test::FakeResponse out;
    out.body = QJsonDocument(QJsonObject{{u"resource_response"_s, QJsonObject{{u"data"_s, items}}}})
                   .toJson(QJsonDocument::Compact)
                   .toStdString();
    return out;
  });
  auto* tree = child<QTreeWidget>("CatsTV");
  // Home Decor is ticked before Animals, yet the feeds must be searched in tree order, with
  // animals first.
  tree->topLevelItem(20)->setCheckState(0, Qt::Checked);  // "Home Decor"
  tree->topLevelItem(0)->setCheckState(0, Qt::Checked);   // "Animals"
  child<QComboBox>("CategoryTotalPinsCBX")->setCurrentText(u"10"_s);
  click("CategorySearchBtn");

  ASSERT_TRUE(test::waitForRun(form->engine()));
  feeds.removeDuplicates();
  EXPECT_EQ(feeds, (QStringList{u"animals"_s, u"home_decor"_s}));
  // The shared id appears once, at its first place after animals' own id, and home_decor's own id
  // follows.
  EXPECT_EQ(rowIds(), (QStringList{makeIds(80, 1).first(), shared, makeIds(81, 1).first()}));
  EXPECT_EQ(form->statusText(2), u"Done"_s);
  EXPECT_TRUE(child<QWidget>("CategorySearchBtn")->isEnabled());
}

TEST_F(PinsTabTest, PinListCountsLinesAndAnalyzeAddsOneRowPerPin) {
  const QString id = makeIds(7, 1).first();
  auto* memo = child<QPlainTextEdit>("PinsMemo");
  // A full link and the bare id of the same pin, plus a blank line. The count shows 2 lines, but
  // Analyze yields one row from one detail request.
  memo->setPlainText(u"https://www.pinterest.com/pin/"_s + id + u"/\n"_s + id + u"\n\n"_s);
  EXPECT_EQ(label("ManualTotalLabel"), u"Total: 2"_s);

  click("ManualAnalyzeBtn");
  ASSERT_TRUE(test::waitForRun(form->engine()));
  EXPECT_EQ(rowIds(), QStringList{id});
  EXPECT_EQ(fake.detailRequests(), 1);
  EXPECT_EQ(form->statusText(2), u"Done"_s);
  EXPECT_EQ(form->statusText(3), u"Filled 1 of 1 row."_s);

  // Clearing resets both the text and the count. Analyze on the empty list then only warns.
  click("ClearPinsMemoBtn");
  EXPECT_EQ(memo->toPlainText(), QString());
  EXPECT_EQ(label("ManualTotalLabel"), u"Total: 0"_s);
  click("ManualAnalyzeBtn");
  ASSERT_EQ(warnings().size(), 1);
  EXPECT_TRUE(warnings().first().startsWith(u"There are no pin links provided."_s));
}

TEST_F(PinsTabTest, BrowserLinksJoinThePinListOnceAndShowIt) {
  auto* memo = child<QPlainTextEdit>("PinsMemo");
  memo->setPlainText(u"https://www.pinterest.com/pin/111111111111\n"_s);
  // read splits on newlines, so the trailing newline gives an empty last entry.
  EXPECT_EQ(form->sendTargets().read(u"PinsMemo"_s),
            (QStringList{u"https://www.pinterest.com/pin/111111111111"_s, QString()}));
  child<QTabWidget>("MainTabControl")->setCurrentIndex(0);
  // The uppercase link matches 111 regardless of case and is not added again; only 222 is
  // appended. Sending also brings the Pins tab and its third inner page to the front.
  ASSERT_TRUE(form->sendTargets().send(u"PinsMemo"_s, {u"HTTPS://WWW.PINTEREST.COM/PIN/111111111111"_s,
                                                        u"https://www.pinterest.com/pin/222222222222"_s}));
  EXPECT_EQ(memo->toPlainText(),
            u"https://www.pinterest.com/pin/111111111111\nhttps://www.pinterest.com/pin/222222222222"_s);
  EXPECT_EQ(label("ManualTotalLabel"), u"Total: 2"_s);
  auto* tabs = child<QTabWidget>("MainTabControl");
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), u"Pins"_s);
  EXPECT_EQ(child<QTabWidget>("TabControl2")->currentIndex(), 2);
  EXPECT_FALSE(form->engine().isActive()) << "the list waits for the user's Analyze";
}

TEST_F(PinsTabTest, PinListCopyAndPaste) {
  auto* memo = child<QPlainTextEdit>("PinsMemo");
  memo->setPlainText(u"111111111111\n"_s);
  // Copies the list to the clipboard and shows a hint in status field 3 with HintTimer running.
  child<QAction>("MenuItem32")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), u"111111111111\n"_s);
  EXPECT_EQ(form->statusText(3), u"Content has been copied to clipboard"_s);
  EXPECT_TRUE(child<QTimer>("HintTimer")->isActive());

  QApplication::clipboard()->setText(u"222222222222"_s);
  // Pasting adds the clipboard text as a new line and recounts.
  child<QAction>("MenuItem71")->trigger();
  EXPECT_EQ(memo->toPlainText(), u"111111111111\n222222222222"_s);
  EXPECT_EQ(label("ManualTotalLabel"), u"Total: 2"_s);
}

TEST_F(PinsTabTest, PinListSavedToAndImportedFromFiles) {
  // lastDialog records what the last file dialog was asked to show, and setNextFileNames supplies
  // its answers without a real dialog.
  FileMenus& files = form->grids().files();
  auto* memo = child<QPlainTextEdit>("PinsMemo");
  for (const char* item : {"SaveLinksToTXTMI", "ImportLinksFromTXTMI", "ImportLinksFromProjectFileMI"})
    EXPECT_TRUE(child<QAction>(item)->isEnabled()) << item;

  // An empty box is refused before any dialog.
  memo->setPlainText(u"  \n"_s);
  child<QAction>("SaveLinksToTXTMI")->trigger();
  EXPECT_EQ(warnings(), QStringList{u"You must enter at least one valid Pinterest pin link before saving to a TXT file"_s});
  EXPECT_TRUE(files.lastDialog().fileName.isEmpty());

  // The expected links use the configured host root, because imported links are written back with
  // it.
  const QString root = form->settings().hosts().pinterest;
  const QString dir = data.path() + u"lists/"_s;
  QDir().mkpath(dir);
  memo->setPlainText(root + u"/pin/111111111111\n"_s + root + u"/pin/222222222222"_s);
  // The name "saved.list" is answered, but the file is written as saved.txt. The text gets CRLF
  // line ends with one after the last line, and the working folder becomes dir.
  files.setNextFileNames({dir + u"saved.list"_s});
  child<QAction>("SaveLinksToTXTMI")->trigger();
  EXPECT_EQ(files.lastDialog().fileName, u"pin-links.txt"_s);
  EXPECT_EQ(files.lastDialog().filter, u"Text Files (*.txt *.TXT)"_s);
  QFile saved(dir + u"saved.txt"_s);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(saved.readAll()), memo->toPlainText().replace(u"\n"_s, u"\r\n"_s) + u"\r\n"_s);
  EXPECT_EQ(form->settings().WorkingDir, dir);

  // A text file: only the links the box lacks are appended.
  QFile page(dir + u"page.txt"_s);
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  // A relative link to 222, already listed, and a full link to 333. Only 333 is new, and it is
  // appended in the root's form.
  page.write("<a href=\"/pin/222222222222/\">x</a> https://www.pinterest.com/pin/333333333333/\r\n");
  page.close();
  files.setNextFileNames({page.fileName()});
  child<QAction>("ImportLinksFromTXTMI")->trigger();
  EXPECT_EQ(memo->toPlainText(), root + u"/pin/111111111111\n"_s + root + u"/pin/222222222222\n"_s + root +
                                     u"/pin/333333333333"_s);
  EXPECT_EQ(label("ManualTotalLabel"), u"Total: 3"_s);

  // Again: nothing new.
  files.setNextFileNames({page.fileName()});
  child<QAction>("ImportLinksFromTXTMI")->trigger();
  // The same file again holds nothing new, so only a warning follows.
  EXPECT_EQ(warnings().last(), u"No pin links were found in the file"_s);

  // A pins project file is read as text for the links in its cells; a text file is refused there.
  QFile project(dir + u"pins.qzdf"_s);
  ASSERT_TRUE(project.open(QIODevice::WriteOnly));
  project.write("<a href=\"https://www.pinterest.com/pin/444444444444/\">444444444444</a>");
  project.close();
  // page.txt answers this dialog and is refused for its extension, and the count stays at 3.
  files.setNextFileNames({page.fileName(), project.fileName()});
  child<QAction>("ImportLinksFromProjectFileMI")->trigger();
  EXPECT_EQ(warnings().last(), u"Unrecognized file. You must load a file with the following extention: qzdf"_s);
  EXPECT_EQ(label("ManualTotalLabel"), u"Total: 3"_s);
  files.setNextFileNames({project.fileName()});
  // The project file's link is appended at the end of the list.
  child<QAction>("ImportLinksFromProjectFileMI")->trigger();
  EXPECT_TRUE(memo->toPlainText().endsWith(u"\n"_s + root + u"/pin/444444444444"_s));
  EXPECT_TRUE(files.lastDialog().filter.contains(u"qzdf"_s)) << files.lastDialog().filter.toStdString();
}

TEST_F(PinsTabTest, ContentWindowAppendsTheFoundPinLinksToThePinList) {
  const QStringList ids = makeIds(20, 2);
  const QString root = form->settings().hosts().pinterest;
  auto* memo = child<QPlainTextEdit>("PinsMemo");
  // ids[0] is already listed before the window opens.
  memo->setPlainText(root + u"/pin/"_s + ids[0]);  // already listed: not added again
  // The page names ids[0] twice, once as a full link and once as a relative one, and ids[1]
  // through a data attribute. Only ids[1] is new.
  const QString page = u"<a href=\"https://www.pinterest.com/pin/%1/\">one</a> <div data-test-pin-id=\"%2\"></div>"
                       u" <a href=\"/pin/%1/\">again</a>"_s.arg(ids[0], ids[1]);

  QString caption, instructions;
  QSize size;
  // This starts true, so the test also fails if the callback never runs.
  bool leftOpen = true;
  whenModal(
      [&](QDialog* d) {
        caption = d->windowTitle();
        instructions = d->findChild<QLabel*>(u"InstructionsLabel"_s)->text();
        size = d->size();
        d->findChild<QPlainTextEdit*>(u"LinksMemo"_s)->setPlainText(page);
        QTest::mouseClick(d->findChild<QAbstractButton*>(u"ExtractBtn"_s), Qt::LeftButton);
      },
      &leftOpen);
  // The click returns only after the modal window closes, which whenModal ensures by then.
  click("ContentBtn");

  // Extract closed the window on its own, so no forced reject was needed.
  EXPECT_FALSE(leftOpen);
  EXPECT_EQ(caption, u"Extract Pinterest Pin Links From Given Input"_s);
  EXPECT_EQ(instructions,
            u"Insert content that contains pinterest pin links in the input box then click the \"Extract Links\" "
            u"button. The content can be html source code from Google search results, from a Facebook page, list "
            u"of links, or a page on pinterest. For more assistance, click \"Help\" to read about this tool in the "
            u"user guide."_s);
  EXPECT_GE(size.width(), 535);
  EXPECT_GE(size.height(), 400);
  EXPECT_EQ(memo->toPlainText(), root + u"/pin/"_s + ids[0] + u"\n"_s + root + u"/pin/"_s + ids[1]);
  EXPECT_EQ(label("ManualTotalLabel"), u"Total: 2"_s);
}

TEST_F(PinsTabTest, ContentWindowWarnsAndStaysOpenWithoutLinks) {
  auto* memo = child<QPlainTextEdit>("PinsMemo");
  struct Case {
    QString content, warning;
  };
  // Two failures: whitespace only, and HTML whose only link is not to Pinterest. Each gets its own
  // warning.
  const QList<Case> cases = {{u"  \n "_s, u"You must enter content containing pinterest links"_s},
                             {u"<html><a href=\"https://example.org/\">nothing here</a></html>"_s,
                              u"No pinterest links were found"_s}};
  for (const Case& c : cases) {
    form->port().clearMessages();
    // The expectation is that the window stays open after the warning, and whenModal then rejects
    // it.
    bool leftOpen = false;
    whenModal(
        [&](QDialog* d) {
          d->findChild<QPlainTextEdit*>(u"LinksMemo"_s)->setPlainText(c.content);
          QTest::mouseClick(d->findChild<QAbstractButton*>(u"ExtractBtn"_s), Qt::LeftButton);
        },
        &leftOpen);
    click("ContentBtn");
    EXPECT_TRUE(leftOpen) << c.warning.toStdString();
    EXPECT_EQ(warnings(), QStringList{c.warning});
    EXPECT_EQ(memo->toPlainText(), QString());
  }
}

TEST_F(PinsTabTest, ContentWindowPastesAndSendsBoardLinksToItsOwnTarget) {
  ExtractInputForm& content = tab->extractInputForm();
  QPlainTextEdit boardsMemo;
  // The window is switched to board links and to a memo of the test's own. The title and
  // instructions follow the link type.
  content.setLinkType(u"boards"_s, &boardsMemo);
  EXPECT_EQ(content.windowTitle(), u"Extract Pinterest Board Links From Given Input"_s);
  EXPECT_TRUE(ExtractInputForm::instructionsFor(u"boards"_s).startsWith(
      u"Insert content that contains pinterest board links in the input box then "_s));

  auto* links = content.findChild<QPlainTextEdit*>(u"LinksMemo"_s);
  links->setPlainText(u"<ul>"_s);
  QApplication::clipboard()->setText(u"<div data-test-id=\"board-card\"><a href=\"/anna/recipes/\">x</a></div>"_s);
  // Paste adds the clipboard below the existing "<ul>" on a new line.
  QTest::mouseClick(content.findChild<QAbstractButton*>(u"PasteBtn"_s), Qt::LeftButton);
  EXPECT_EQ(links->toPlainText(), u"<ul>\n"_s + QApplication::clipboard()->text());

  content.ExtractBtnClick();
  // The relative board link comes out with the host root and goes only to the given memo. The pin
  // list stays empty.
  EXPECT_EQ(boardsMemo.toPlainText(), form->settings().hosts().pinterest + u"/anna/recipes/"_s);
  EXPECT_EQ(child<QPlainTextEdit>("PinsMemo")->toPlainText(), QString());

  QTest::mouseClick(content.findChild<QAbstractButton*>(u"ClearBtn"_s), Qt::LeftButton);
  EXPECT_EQ(links->toPlainText(), QString());
}

}  // namespace

namespace {

TEST_F(PinsTabTest, ToolStripIsAsTallAsThePageInFront) {
  auto* tabs = child<QTabWidget>("TabControl2");
  tabs->setCurrentIndex(0);
  // The strip's size hint follows the page in front.
  const int search = tabs->sizeHint().height();
  tabs->setCurrentIndex(1);
  const int category = tabs->sizeHint().height();
  tabs->setCurrentIndex(0);
  // The one-line search strip does not keep the category list's room below it.
  EXPECT_LT(search + 60, category);
  EXPECT_LE(search, child<QWidget>("PinsSearchEdit")->sizeHint().height() + tabs->tabBar()->sizeHint().height() + 30);
  // Switching back restores the short hint.
  EXPECT_EQ(tabs->sizeHint().height(), search);
}

}  // namespace
