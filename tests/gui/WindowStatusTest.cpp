// What the window says and where: each tab's own status lines (a run's stay with its tab), the
// line a save leaves, the questions on closing, and the keyboard's commands.
#include "MainFormRig.h"

#include "kit/RunControls.h"
#include "kit/TabStatus.h"
#include "files/FileMenus.h"
#include "filters/FilterCommands.h"
#include "filters/FilterTextForm.h"
#include "grid/GridView.h"
#include "app/SettingsForm.h"
#include "keywords/KeywordsEverywhereForm.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QEventLoop>
#include <QTimer>
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

using namespace tessaly;
using tessaly::gui::MainForm;
using tessaly::gui::MessageBoxPort;
using tessaly::gui::TabStatus;

namespace {

constexpr int kHome = 0, kKeywords = 1, kPins = 3, kBoards = 4;

TEST(TabStatusTest, EachTabKeepsItsLinesAndARunKeepsItsTab) {
  QString shown[3];
  TabStatus lines([&shown](int label, const QString& text) { shown[label - 1] = text; });
  lines.setShownTab(kPins);
  lines.write(kPins, 1, QStringLiteral("Total Items: 4"));
  lines.write(kBoards, 1, QStringLiteral("Total Items: 9"));
  lines.write(kBoards, 3, QStringLiteral("Row: 9, Col: 4"));
  EXPECT_EQ(shown[0], QStringLiteral("Total Items: 4")) << "another tab's text leaves the labels alone";
  EXPECT_EQ(shown[2], QString());

  lines.setShownTab(kBoards);
  EXPECT_EQ(shown[0], QStringLiteral("Total Items: 9"));
  EXPECT_EQ(shown[2], QStringLiteral("Row: 9, Col: 4"));
  lines.setShownTab(kKeywords);
  for (const QString& s : shown) EXPECT_EQ(s, QString()) << "a tab with nothing said shows nothing";

  // A run started on Pins keeps writing there while the user looks at Boards, through its
  // closing words; after those, unnamed texts belong to the tab in view.
  lines.setShownTab(kPins);
  lines.beginRun();
  lines.setShownTab(kBoards);
  lines.write(2, QStringLiteral("Pins 3 of 4"));
  lines.beginRun();  // the detail run after the search: still the same run
  lines.endRun();
  lines.write(3, QStringLiteral("Filled 4 of 4 rows."));
  EXPECT_EQ(shown[2], QStringLiteral("Row: 9, Col: 4"));
  lines.closeRun();
  lines.write(3, QStringLiteral("The data has been copied to the clipboard"));
  EXPECT_EQ(lines.text(kPins, 2), QStringLiteral("Pins 3 of 4"));
  EXPECT_EQ(lines.text(kPins, 3), QStringLiteral("Filled 4 of 4 rows."));
  EXPECT_EQ(lines.text(kBoards, 3), QStringLiteral("The data has been copied to the clipboard"));
  EXPECT_EQ(shown[2], QStringLiteral("The data has been copied to the clipboard"));
}

class WindowStatusTest : public ::testing::Test {
protected:
  void SetUp() override {
    rig.form->show();
    rig.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.form.get()));
  }
  QTabWidget* tabs() { return rig.form->findChild<QTabWidget*>(QStringLiteral("MainTabControl")); }
  QString label(int n) { return rig.form->findChild<QLabel*>(QStringLiteral("StatusLabel%1").arg(n))->text(); }
  tessaly::ResultsTable& boards() { return rig.grids().table(TableId::Boards); }
  void fillBoards() {
    tessaly::ResultsTable& b = boards();
    for (int c = 1; c <= 3; ++c) b.setCell(c, 1, QStringLiteral("board %1").arg(c));
  }
  gui::FileMenus& files() { return rig.grids().files(); }

  tessaly::test::MainFormRig rig;
};

TEST_F(WindowStatusTest, SwitchingTabsShowsEachTabsOwnTotalAndNotices) {
  tabs()->setCurrentIndex(kPins);
  tessaly::test::fillPins(rig.pins());
  QApplication::processEvents();
  EXPECT_EQ(label(1), QStringLiteral("Total Items: 5"));
  rig.form->port().status(3, QStringLiteral("Selected rows: 2"));

  tabs()->setCurrentIndex(kBoards);
  EXPECT_EQ(label(1), QStringLiteral("Total Items: 0"));
  EXPECT_EQ(label(3), QString()) << "the Pins notice stays with Pins";
  rig.form->port().status(3, QStringLiteral("Row: 1, Col: 2"));

  tabs()->setCurrentIndex(kPins);
  EXPECT_EQ(label(1), QStringLiteral("Total Items: 5"));
  EXPECT_EQ(label(3), QStringLiteral("Selected rows: 2"));
  tabs()->setCurrentIndex(kHome);
  EXPECT_EQ(label(1), QString());
}

TEST_F(WindowStatusTest, ARunsLinesStayWithTheTabItWasStartedFrom) {
  tabs()->setCurrentIndex(kPins);
  gui::RunControls& runs = rig.form->runControls();
  runs.ControlsState(QStringLiteral("disable"));
  tabs()->setCurrentIndex(kBoards);  // the user looks elsewhere meanwhile
  rig.form->port().status(2, QStringLiteral("Pins 2 of 4"));
  EXPECT_EQ(label(2), QString());
  rig.form->port().status(2, QStringLiteral("Done"));
  runs.ControlsState(QStringLiteral("enable"));
  rig.form->port().status(3, QStringLiteral("Filled 4 of 4 rows."));  // the summary follows the unlock
  EXPECT_EQ(label(3), QString());

  // Once the window waits for the user again, a notice belongs to the tab in view. (QTest's
  // waits never block, as the window's own loop does; a local loop does.)
  QEventLoop idle;
  QTimer::singleShot(20, &idle, &QEventLoop::quit);
  idle.exec();
  rig.form->port().status(3, QStringLiteral("The data has been copied to the clipboard"));
  EXPECT_EQ(label(3), QStringLiteral("The data has been copied to the clipboard"));
  tabs()->setCurrentIndex(kPins);
  EXPECT_EQ(label(2), QStringLiteral("Done"));
  EXPECT_EQ(label(3), QStringLiteral("Filled 4 of 4 rows."));
}

TEST_F(WindowStatusTest, EverySaveSaysWhatItWroteInItsTabsStatusLine) {
  tabs()->setCurrentIndex(kPins);
  tessaly::test::fillPins(rig.pins());
  const struct {
    const char* item;
    const char* typed;
    const char* said;
  } cases[] = {
      {"PI_SaveToCSVMI", "boho", "Saved 5 rows to boho.csv"},
      {"PI_SaveToTXTMI", "boho", "Saved 5 rows to boho.txt"},
      {"SaveToProjectFileMI", "boho", "Saved 5 rows to boho.qzdf"},
  };
  for (const auto& c : cases) {
    files().setNextFileNames({rig.data.path() + QLatin1String(c.typed)});
    ASSERT_TRUE(files().SaveToFileMIClick(QStringLiteral("PinGrid"), QLatin1String(c.item))) << c.item;
    EXPECT_EQ(label(3), QLatin1String(c.said)) << c.item;
  }
  files().setNextFileNames({rig.data.path() + QStringLiteral("book")});
  ASSERT_TRUE(files().SaveToXlsxMIClick(QStringLiteral("PinGrid")));
  EXPECT_EQ(label(3), QStringLiteral("Saved 5 rows to book.xlsx"));
  // A filter hides two rows: the workbook holds the rows on show, and says so.
  rig.pins().setRowHidden(1, true);
  rig.pins().setRowHidden(2, true);
  files().setNextFileNames({rig.data.path() + QStringLiteral("book")});
  ASSERT_TRUE(files().SaveToXlsxMIClick(QStringLiteral("PinGrid")));
  EXPECT_EQ(label(3), QStringLiteral("Saved 3 rows to book.xlsx"));

  // Saved from Boards' menu while Pins is in view: the line waits on the Boards tab.
  fillBoards();
  files().setNextFileNames({rig.data.path() + QStringLiteral("one")});
  ASSERT_TRUE(files().SaveToFileMIClick(QStringLiteral("BoardGrid"), QStringLiteral("PI_SaveToCSVMI")));
  EXPECT_EQ(label(3), QStringLiteral("Saved 3 rows to book.xlsx"));
  EXPECT_EQ(rig.form->tabStatus().text(kBoards, 3), QStringLiteral("Saved 1 row to one.csv"));

  // A failed save names the file and the reason, and claims nothing.
  rig.form->port().clearMessages();
  files().setNextFileNames({rig.data.path() + QStringLiteral("no/such/folder/x")});
  EXPECT_FALSE(files().SaveToFileMIClick(QStringLiteral("PinGrid"), QStringLiteral("PI_SaveToCSVMI")));
  ASSERT_FALSE(rig.form->port().messages().isEmpty());
  EXPECT_TRUE(rig.form->port().messages().last().text.contains(QStringLiteral("no/such/folder/x.csv")));
  EXPECT_EQ(label(3), QStringLiteral("Saved 3 rows to book.xlsx"));
}

TEST_F(WindowStatusTest, YesToTheSaveQuestionBringsTheUserToTheUnsavedTable) {
  tessaly::test::fillPins(rig.pins());
  fillBoards();
  // Pins is saved whole; Boards is not: that is where the user is taken.
  files().setNextFileNames({rig.data.path() + QStringLiteral("pins")});
  ASSERT_TRUE(files().SaveToFileMIClick(QStringLiteral("PinGrid"), QStringLiteral("SaveToProjectFileMI")));
  tabs()->setCurrentIndex(kHome);
  rig.form->port().clearMessages();
  rig.form->port().setNextAnswer(true);
  EXPECT_FALSE(rig.form->close());
  ASSERT_EQ(rig.form->port().messages().size(), 1);
  EXPECT_EQ(rig.form->port().messages().first().text, MainForm::saveQuestion);
  EXPECT_EQ(tabs()->currentIndex(), kBoards);
  EXPECT_TRUE(label(3).contains(QStringLiteral("Save to project file"))) << label(3).toStdString();

  // Once Boards is saved too, Pins changed since its save (a row gone) is the one to save.
  files().setNextFileNames({rig.data.path() + QStringLiteral("boards")});
  ASSERT_TRUE(files().SaveToFileMIClick(QStringLiteral("BoardGrid"), QStringLiteral("SaveToProjectFileMI")));
  rig.pins().removeRow(2);
  rig.form->port().setNextAnswer(true);
  EXPECT_FALSE(rig.form->close());
  EXPECT_EQ(tabs()->currentIndex(), kPins);

  // Loaded from a file into an empty table and left alone: nothing unsaved there.
  EXPECT_FALSE(rig.grids().isUnsaved(QStringLiteral("BoardGrid")));
  rig.grids().SetGrid(QStringLiteral("BoardGrid"));
  ASSERT_EQ(files().loadFiles(boards(), {rig.data.path() + QStringLiteral("boards.qzbf")}).filesLoaded, 1);
  EXPECT_FALSE(rig.grids().isUnsaved(QStringLiteral("BoardGrid")));
  EXPECT_TRUE(rig.grids().isUnsaved(QStringLiteral("PinGrid")));
}

TEST_F(WindowStatusTest, ClosingDuringARunAsksToStopItFirst) {
  tessaly::test::fillPins(rig.pins());
  rig.form->runState().isRunning = true;

  // "No": the window and the run go on, and the save question is not reached.
  rig.form->port().setNextAnswer(false);
  EXPECT_FALSE(rig.form->close());
  ASSERT_EQ(rig.form->port().messages().size(), 1);
  EXPECT_EQ(rig.form->port().messages().first().text, QStringLiteral("A search is running. Stop it and close?"));
  EXPECT_EQ(rig.form->runState().myabort.load(), 0);

  // "Yes": the run is stopped, then the data's question follows as ever (here "No": it closes).
  rig.form->port().clearMessages();
  rig.form->port().setNextAnswer(true);
  EXPECT_TRUE(rig.form->close());
  EXPECT_EQ(rig.form->runState().myabort.load(), 1);
  ASSERT_EQ(rig.form->port().messages().size(), 2);
  EXPECT_EQ(rig.form->port().messages().at(1).text, MainForm::saveQuestion);
  rig.form->runState().isRunning = false;
}

// The keys act on the tab in view, as a user presses them.
TEST_F(WindowStatusTest, KeyboardCommandsActOnTheTabInView) {
  tabs()->setCurrentIndex(kPins);
  tessaly::test::fillPins(rig.pins());
  MainForm* form = rig.form.get();

  files().setNextFileNames({rig.data.path() + QStringLiteral("keys")});
  QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(QFileInfo::exists(rig.data.path() + QStringLiteral("keys.qzdf")));
  EXPECT_TRUE(files().lastDialog().save);

  files().setNextFileNames({rig.data.path() + QStringLiteral("keys")});
  QTest::keyClick(form, Qt::Key_E, Qt::ControlModifier);
  EXPECT_TRUE(QFileInfo::exists(rig.data.path() + QStringLiteral("keys.csv")));

  files().setNextFileNames({rig.data.path() + QStringLiteral("keys.qzdf")});
  QTest::keyClick(form, Qt::Key_O, Qt::ControlModifier);
  EXPECT_FALSE(files().lastDialog().save);
  EXPECT_EQ(rig.pins().rowCount() - 1, 10) << "the file's rows were appended";

  // On Home, Ctrl+O takes any project file to its own table and shows it.
  tabs()->setCurrentIndex(kHome);
  files().setNextFileNames({rig.data.path() + QStringLiteral("keys.qzdf")});
  QTest::keyClick(form, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(tabs()->currentIndex(), kPins);
  EXPECT_EQ(rig.pins().rowCount() - 1, 15);

  // Ctrl+F: the text search of the table, under the current cell's column when it holds text.
  gui::GridView* view = rig.grids().view(TableId::Pins);
  view->setCurrentIndex(view->model()->index(0, rig.col("Title")));
  QTest::keyClick(form, Qt::Key_F, Qt::ControlModifier);
  gui::FilterTextForm* search = rig.grids().filters().filterTextForm();
  ASSERT_TRUE(search->isVisible());
  EXPECT_EQ(search->column(), rig.col("Title"));
  EXPECT_EQ(search->grid(), &rig.pins());
  search->hide();
  // On a number column it falls back to the table's search column.
  view->setCurrentIndex(view->model()->index(0, rig.col("Saves")));
  QTest::keyClick(form, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(search->isVisible());
  EXPECT_EQ(search->column(), rig.col("Title"));
  search->hide();

  // F5 presses the search of the inner tab on show: an empty phrase says so.
  rig.form->port().clearMessages();
  tabs()->setCurrentIndex(kKeywords);
  QTest::keyClick(form, Qt::Key_F5);
  ASSERT_EQ(rig.form->port().messages().size(), 1);
  EXPECT_EQ(rig.form->port().messages().first().text, QStringLiteral("You must enter at least one seed keyword"));

  // While a run is going none of them acts.
  rig.form->runState().isRunning = true;
  tabs()->setCurrentIndex(kPins);
  files().setNextFileNames({rig.data.path() + QStringLiteral("during")});
  QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(QFileInfo::exists(rig.data.path() + QStringLiteral("during.qzdf")));
  rig.form->runState().isRunning = false;
  files().setNextFileNames({});
}

TEST_F(WindowStatusTest, AnOpenKeywordsEverywhereWindowTakesAKeyAppliedInSettings) {
  gui::KeywordsEverywhereForm* ke = rig.form->keywordsEverywhereForm();
  ke->show();
  auto* keyEdit = ke->findChild<QLineEdit*>(QStringLiteral("ApiKeyEdit"));
  ASSERT_NE(keyEdit, nullptr);
  EXPECT_EQ(keyEdit->text(), QString());

  gui::SettingsForm* settings = rig.form->settingsForm();
  settings->show();
  settings->findChild<QLineEdit*>(QStringLiteral("KeApiKeyEdit"))->setText(QStringLiteral("fresh-key"));
  settings->findChild<QAbstractButton*>(QStringLiteral("ApplyBtn"))->click();
  EXPECT_TRUE(ke->isVisible());
  EXPECT_EQ(keyEdit->text(), QStringLiteral("fresh-key"));
}

TEST_F(WindowStatusTest, TheMenusShowTheKeys) {
  const struct {
    const char* item;
    QKeySequence keys;
  } cases[] = {
      {"SaveToProjectFileMI", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"KeywordSaveProjectFileMI", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"PI_LoadProjectFileMI", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"KeywordLoadProjectFileMI", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"PI_SaveToCSVMI", QKeySequence(Qt::CTRL | Qt::Key_E)},
      {"SaveToCSVMI", QKeySequence(Qt::CTRL | Qt::Key_E)},
  };
  for (const auto& c : cases) {
    QAction* a = files().action(QLatin1String(c.item));
    ASSERT_NE(a, nullptr) << c.item;
    EXPECT_EQ(a->shortcut(), c.keys) << c.item;
  }
  QMenu* filters = rig.grids().filters().filtersPopup();
  QAction* search = filters->findChild<QAction*>(QStringLiteral("SearchTextMI"));
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
  auto* searchBtn = rig.form->findChild<QAbstractButton*>(QStringLiteral("SearchBtn"));
  ASSERT_NE(searchBtn, nullptr);
  EXPECT_TRUE(searchBtn->toolTip().contains(QStringLiteral("F5")));
}

}  // namespace
