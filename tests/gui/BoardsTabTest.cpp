// The Boards tab on a real main window against the fake site: the search and its detail run with
// the controls locked, the import dialog (its "Go" rule, link file, duplicates), the send targets
// other tools deliver into, "Clear", and "Extract Board Data" ending in the import.
#include "FakeBoards.h"
#include "QStringPrinter.h"
#include "FakePinterest.h"
#include "PinRunRig.h"
#include "TempDataDir.h"

#include "TabRig.h"
#include "kit/MessageBoxPort.h"
#include "kit/ResultsGrids.h"
#include "kit/SendTargets.h"
#include "boards/AnalyzeBoardsForm.h"
#include "boards/BoardsImportForm.h"
#include "boards/BoardsTab.h"
#include "core/HttpFetcher.h"
#include "core/SecretStore.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>

using namespace tessaly;
using namespace tessaly::gui;
using namespace tessaly::test;
using namespace Qt::StringLiterals;

namespace {

// Runs `act` on the first modal dialog (of that name, when given) once it is up; one left open
// is cancelled.
void whenModal(std::function<void(QDialog*)> act, const QString& name = {}) {
  // The timer has no parent and deletes itself once it finds its dialog. It polls every 10 ms
  // because the dialog only appears later, inside the modal loop that the caller's next click or
  // send starts after this function has returned.
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act, name] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Until a modal dialog is active, the tick does nothing and polling goes on. When a name is
    // given, the dialog must also carry that objectName; a dialog with another name is left
    // untouched.
    if (!dialog || (!name.isEmpty() && dialog->objectName() != name)) return;
    // Polling stops before act runs. A dialog that act itself opens, such as the import form
    // behind the analysis form's Go, is therefore not taken by this same timer.
    poll->stop();
    poll->deleteLater();
    act(dialog);
    // Rejecting a dialog that act left visible ends its modal loop, so the click or send that
    // opened it can return to the test.
    if (dialog->isVisible()) dialog->reject();
  });
  poll->start();
}

// Each test gets a fresh fixture. The temp data folder, the fake site and its board data are
// members built before SetUp creates the window, and TearDown destroys the window before them.
class BoardsTabTest : public ::testing::Test {
protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    // The variable is set before the TabRig is created, pointing the tab's Pinterest address at
    // the fake site's root.
    qputenv("TESSALY_PINTEREST_URL", fake.root().toUtf8());
    form = std::make_unique<test::TabRig>(TableId::Boards);
    // With boxes suppressed, messages are recorded in the port's list, which messages() filters by
    // kind. Questions take the answer set by setNextAnswer.
    form->port().setBoxesSuppressed(true);
    tab = form->findChild<BoardsTab*>();
    ASSERT_NE(tab, nullptr);
    form->show();
  }
  void TearDown() override {
    // The window goes first, then the wait for HttpFetcher's workers. Both happen before the
    // members holding the fake site are destroyed with the fixture.
    form.reset();
    HttpFetcher::waitForWorkers();
    // The variable is left on a fixed local address rather than this fixture's fake, which goes
    // away with the fixture.
    qputenv("TESSALY_PINTEREST_URL", "http://127.0.0.1:9");
  }
  template <typename T>
  T* child(const char* name) const {
    // EXPECT is used rather than ASSERT because gtest's ASSERT needs a void function. A missing
    // widget is reported with its name, and null is returned.
    T* w = form->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void click(const char* name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
  ResultsTable& grid() { return form->grids().table(TableId::Boards); }
  // The column is found by its title with GetColIndex. Row 1 is the first data row, since row 0
  // holds the titles; that is also why the tests take rowCount() - 1 as the number of rows found.
  QString cell(const char* title, int row) { return grid().cell(GetColIndex(grid(), QString::fromUtf8(title)), row); }
  QStringList messages(MessageBoxPort::Kind kind) const {
    QStringList out;
    for (const auto& m : form->port().messages())
      if (m.kind == kind) out << m.text;
    return out;
  }
  // States come back in the order the names are given, so one comparison with QList<bool>(3,
  // false) checks three controls at once.
  QList<bool> enabled(std::initializer_list<const char*> names) const {
    QList<bool> states;
    for (const char* n : names) states << child<QWidget>(n)->isEnabled();
    return states;
  }

  TempDataDir data;
  FakePinterest fake;
  FakeBoards boards{fake};
  std::unique_ptr<test::TabRig> form;
  BoardsTab* tab = nullptr;
};

TEST_F(BoardsTabTest, ControlsCarryTheirNamesAndTheBrowserIsOffered) {
  for (const char* n : {"BoardsSearchEdit", "TotalBoardsCBX", "BoardsSearchBtn", "BoardsImportBtn", "BoardsBrowserBtn",
                        "BoardsClearBtn", "BoardsColumnsBtn", "BoardsFiltersBtn", "BoardsFileBtn", "BoardsImageSizeTB",
                        "BoardsWrapCellTextCBX"})
    child<QWidget>(n);
  auto* total = child<QComboBox>("TotalBoardsCBX");
  EXPECT_EQ(total->currentText(), u"50"_s);
  EXPECT_EQ(total->count(), 13);
  EXPECT_TRUE(child<QWidget>("BoardsBrowserBtn")->isEnabled());
  EXPECT_EQ(child<QAbstractButton>("BoardsImportBtn")->toolTip(), u"Import board links"_s);
}

TEST_F(BoardsTabTest, EnterSearchesAndFillsBoardGridWithControlsLockedUntilDone) {
  const QList<FakeBoard> found = makeBoards(12);
  boards.setSearchResults(u"garden ideas"_s, found);
  // A 200 ms delay on each board's detail keeps the run going long enough for the locked controls
  // to be checked right after Return.
  boards.setDetailDelay(200);
  // Twelve boards match but only 10 are asked for, so the grid gets 10 rows and the status reads
  // "Filled 10 of 10 rows.".
  child<QComboBox>("TotalBoardsCBX")->setCurrentText(u"10"_s);
  // The image size set here becomes the height of the filled rows, checked as 60 on row 1 below.
  child<QWidget>("BoardsImageSizeTB")->setProperty("value", 60);
  auto* edit = child<QLineEdit>("BoardsSearchEdit");
  edit->setFocus();
  QTest::keyClicks(edit, u"garden ideas"_s);
  QTest::keyClick(edit, Qt::Key_Return);

  // These checks run while the engine is still active. waitForRun then lets the run finish before
  // the grid is read.
  ASSERT_TRUE(form->engine().isActive());
  EXPECT_EQ(enabled({"BoardsSearchBtn", "BoardToolFrame", "BoardsFileBtn"}), QList<bool>(3, false));
  EXPECT_TRUE(child<QWidget>("AbortBtn")->isEnabled());
  ASSERT_TRUE(test::waitForRun(form->engine()));
  EXPECT_EQ(grid().rowCount() - 1, 10);
  EXPECT_EQ(cell("Board Name", 1), u"Board garden-ideas-0"_s);
  EXPECT_EQ(cell("Category", 1), u"Home Decor"_s);
  EXPECT_EQ(grid().rowHeight(1), 60);
  EXPECT_EQ(form->statusText(2), u"Done"_s);
  EXPECT_EQ(form->statusText(3), u"Filled 10 of 10 rows."_s);
  EXPECT_EQ(enabled({"BoardsSearchBtn", "BoardToolFrame", "BoardsFileBtn"}), QList<bool>(3, true));
  EXPECT_TRUE(child<QWidget>("BoardsBrowserBtn")->isEnabled());
  EXPECT_TRUE(messages(MessageBoxPort::Kind::Warning).isEmpty());
}

TEST_F(BoardsTabTest, ImportDialogGoNeedsALinkThenImportsEachBoardOnce) {
  // whenModal returns at once. The dialog is opened by the click below, and the act runs inside
  // that dialog's modal loop.
  bool emptyGoKeptOpen = false;
  whenModal([&](QDialog* d) {
    QTest::mouseClick(d->findChild<QAbstractButton*>(u"DoneBtn"_s), Qt::LeftButton);
    // Read right after Go with an empty memo, the dialog must still be visible; whenModal then
    // rejects it.
    emptyGoKeptOpen = d->isVisible();
  });
  click("BoardsImportBtn");
  EXPECT_TRUE(emptyGoKeptOpen);
  EXPECT_EQ(messages(MessageBoxPort::Kind::Information),
            QStringList{u"You must enter at least one Pinterest board link"_s});
  EXPECT_FALSE(form->engine().isActive());

  whenModal([&](QDialog* d) {
    auto* memo = d->findChild<QPlainTextEdit*>(u"LinksMemo"_s);
    // Four lines: patio with and without a trailing slash, a blank line, and roses.
    memo->setPlainText(u"https://www.pinterest.com/ann/patio\nhttps://www.pinterest.com/ann/patio/\n\n"
                       u"https://www.pinterest.com/bob/roses/"_s);
    // The label counts three lines and leaves out the blank one. Both spellings of patio are still
    // counted here; only the import below treats them as one board, giving 2 rows and 2 detail
    // requests.
    EXPECT_EQ(d->findChild<QLabel*>(u"Label1"_s)->text(), u"Insert one board link per line (3):"_s);
    QTest::mouseClick(d->findChild<QAbstractButton*>(u"DoneBtn"_s), Qt::LeftButton);
  });
  click("BoardsImportBtn");
  ASSERT_TRUE(test::waitForRun(form->engine()));
  EXPECT_EQ(grid().rowCount() - 1, 2);
  EXPECT_EQ(boards.detailRequests(), 2);
  // After the run, the import form's memo is emptied.
  EXPECT_TRUE(tab->importForm().memo()->toPlainText().isEmpty());
}

TEST_F(BoardsTabTest, LinkFileOpenAddsOnlyNewBoardLinksAndSaysWhyWhenNone) {
  QTemporaryDir dir;
  auto write = [&](const char* name, const QByteArray& text) {
    QFile f(dir.filePath(QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return f.fileName();
  };
  BoardsImportForm& import = tab->importForm();
  import.setLines({u"https://www.pinterest.com/ann/patio/"_s});
  // The list already holds patio. The file repeats it with an upper-case host and path, and also
  // holds a /pin/ link. The first counts as a duplicate, and the second is not a board link. So
  // only roses is added, and patio keeps its lower-case spelling.
  EXPECT_TRUE(import.loadLinksFile(write("a.txt", "https://WWW.pinterest.com/ann/PATIO/\r\nhttps://www.pinterest.com/pin/1/\r\n"
                                                  "https://www.pinterest.com/bob/roses/\r\n")));
  EXPECT_EQ(import.lines(),
            (QStringList{u"https://www.pinterest.com/ann/patio/"_s, u"https://www.pinterest.com/bob/roses/"_s}));
  // An empty file and a file holding only a link on another host both return false. The first
  // gives the warning and the second the information message, one each.
  EXPECT_FALSE(import.loadLinksFile(write("empty.txt", "")));
  EXPECT_FALSE(import.loadLinksFile(write("bad.txt", "https://www.pinterest.co.uk/a/b/\n")));
  EXPECT_EQ(messages(MessageBoxPort::Kind::Warning), QStringList{u"the file was empty"_s});
  const QStringList info = messages(MessageBoxPort::Kind::Information);
  ASSERT_EQ(info.size(), 1);
  EXPECT_TRUE(info[0].startsWith(u"No valid Pinterest Board links were found in the file. All links must be the "
                                 u"correct format. Example: "_s));
  // Given "out", the save writes out.txt. Lines are joined with CRLF, with no line ending after
  // the last.
  EXPECT_TRUE(import.saveLinksFile(dir.filePath(u"out"_s)));
  QFile saved(dir.filePath(u"out.txt"_s));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("https://www.pinterest.com/ann/patio/\r\nhttps://www.pinterest.com/bob/roses/"));
}

TEST_F(BoardsTabTest, SendTargetsFillTheSearchBoxAndTheImportList) {
  auto* tabs = child<QTabWidget>("MainTabControl");
  // The first tab is shown beforehand, so the send's switch to Boards can be seen.
  tabs->setCurrentIndex(0);
  ASSERT_TRUE(form->sendTargets().send(u"BoardsSearchEdit"_s, {u"patio ideas"_s}));
  EXPECT_EQ(child<QLineEdit>("BoardsSearchEdit")->text(), u"patio ideas"_s);
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), u"Boards"_s);
  // Filling the search box does not start a search.
  EXPECT_FALSE(form->engine().isActive());

  QStringList seen;
  // The act only records the list shown in the dialog. whenModal then rejects it, so nothing is
  // imported.
  whenModal([&](QDialog* d) { seen = tab->importForm().lines(); });
  ASSERT_TRUE(form->sendTargets().send(u"BoardsImportLinks"_s, {u"https://www.pinterest.com/ann/patio/"_s}));
  EXPECT_EQ(seen, QStringList{u"https://www.pinterest.com/ann/patio/"_s});
  EXPECT_FALSE(form->engine().isActive());  // cancelled: nothing imported
}

TEST_F(BoardsTabTest, BrowserLinksJoinTheImportListOnceAndOpenTheImport) {
  int dialogs = 0;
  QStringList seen;
  whenModal([&](QDialog*) {
    ++dialogs;
    seen = tab->importForm().lines();
  });
  tab->importForm().setLines({u"https://www.pinterest.com/ann/patio/"_s});
  // read on the same target returns the import form's current lines.
  EXPECT_EQ(form->sendTargets().read(u"BoardsImportMemo"_s), QStringList{u"https://www.pinterest.com/ann/patio/"_s});
  // The ANN spelling matches patio already in the list, so only roses is new. The dialog opens
  // once, and the list keeps patio in its first spelling.
  ASSERT_TRUE(form->sendTargets().send(u"BoardsImportMemo"_s, {u"https://www.pinterest.com/ANN/patio/"_s,
                                                                u"https://www.pinterest.com/bob/roses/"_s}));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(seen, (QStringList{u"https://www.pinterest.com/ann/patio/"_s, u"https://www.pinterest.com/bob/roses/"_s}));
  // Nothing new: no dialog.
  ASSERT_TRUE(form->sendTargets().send(u"BoardsImportMemo"_s, {u"https://www.pinterest.com/bob/roses/"_s}));
  EXPECT_EQ(dialogs, 1);
}

TEST_F(BoardsTabTest, ClearAsksThenEmptiesTheTable) {
  boards.setSearchResults(u"roses"_s, makeBoards(3));
  child<QLineEdit>("BoardsSearchEdit")->setText(u"roses"_s);
  click("BoardsSearchBtn");
  ASSERT_TRUE(test::waitForRun(form->engine()));
  ASSERT_EQ(grid().rowCount() - 1, 3);
  // The first question is answered no, so the three rows stay. The second is answered yes, and the
  // grid is emptied.
  form->port().setNextAnswer(false);
  click("BoardsClearBtn");
  EXPECT_EQ(grid().rowCount() - 1, 3);
  form->port().setNextAnswer(true);
  click("BoardsClearBtn");
  EXPECT_TRUE(isGridEmpty(grid()));
}

TEST_F(BoardsTabTest, ExtractBoardDataListsTheUsersBoardsIntoTheImport) {
  // 350 boards, all owned by ann, are served as that user's boards.
  QList<FakeBoard> own = makeBoards(350);
  for (FakeBoard& b : own) b.owner = u"ann"_s;
  boards.setUserBoards(u"ann"_s, own);
  int step = 0;
  // This is the second dialog. It runs inside the import form that the analysis form's Go opens,
  // once the 350 links are in its list.
  std::function<void(QDialog*)> confirmImport = [&](QDialog* d) {
    ++step;
    EXPECT_EQ(d->objectName(), u"BoardsImportForm"_s);
    EXPECT_EQ(tab->importForm().lines().size(), 350);
    d->reject();  // the user decides not to import this time
  };
  whenModal([&](QDialog* d) {
    ++step;
    ASSERT_EQ(d->objectName(), u"AnalyzeBoardsForm"_s);
    EXPECT_EQ(d->findChild<QLabel*>(u"TotalBoardsLabel"_s)->text(), u"Total boards found: 350"_s);
    d->findChild<QComboBox*>(u"TotalBoardsCBX"_s)->setCurrentText(u"All"_s);
    // The second watcher is armed inside the first act, before Go is clicked, because the click
    // does not return until the import form it opens is closed. The first timer has already
    // stopped, and the name keeps this watcher to the import form.
    whenModal(confirmImport, u"BoardsImportForm"_s);
    QTest::mouseClick(d->findChild<QAbstractButton*>(u"GoBtn"_s), Qt::LeftButton);
  });
  // analyzeBoardsFor opens the analysis form modally. By the time it returns, both acts have run,
  // which step checks.
  tab->analyzeBoardsFor(u"ann"_s, 350);
  EXPECT_EQ(step, 2);
  // Each of the two feed requests asked for 200 boards, which covers 350 in two pages.
  EXPECT_EQ(boards.feedPageSizes(), (QList<int>{200, 200}));
  EXPECT_FALSE(form->engine().isActive());
}

}  // namespace
