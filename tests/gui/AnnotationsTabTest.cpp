// The Annotations tab on a real main window against a fake Pinterest: its named controls, the
// search started with Enter, the memo totals, the two send targets, the re-extract items of the
// table's menu and "Clear".
#include "AnnotationRig.h"
#include "QStringPrinter.h"

#include "annotations/AnnotationsTab.h"
#include "TabRig.h"
#include "kit/MessageBoxPort.h"
#include "kit/ResultsGrids.h"
#include "kit/SendTargets.h"
#include "files/FileMenus.h"
#include "core/HttpFetcher.h"
#include "core/SecretStore.h"
#include "menus/GridMenus.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <ostream>

using namespace tessaly;
using namespace tessaly::gui;
using namespace Qt::StringLiterals;

namespace {

class AnnotationsTabTest : public ::testing::Test {
protected:
  // `annotations` is built from `fake`, which is declared before it and therefore exists first.
  AnnotationsTabTest() : annotations(fake) {}
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    qputenv("TESSALY_PINTEREST_URL", fake.root().toUtf8());
    form = std::make_unique<test::TabRig>(TableId::Annotations);
    form->port().setBoxesSuppressed(true);
    tab = form->findChild<AnnotationsTab*>();
    ASSERT_NE(tab, nullptr);
    form->show();
    // Interests 600 to 605 are created, and only 602 (n == 2) has a search volume of 0.
    for (int n = 0; n < 6; ++n)
      annotations.addInterest({.id = QString::number(600 + n), .name = u"Cozy Idea "_s + QString::number(n),
                               .volumes = {n == 2 ? 0 : 100 + n}});
    annotations.addPin(u"6100000000000"_s, {u"600"_s, u"601"_s, u"602"_s});
    // Interest 602 is attached to both pins, so per-pin extraction yields 3 + 4 = 7 rows.
    annotations.addPin(u"6100000000001"_s, {u"602"_s, u"603"_s, u"604"_s, u"605"_s});
    fake.setSearchResults(u"cozy nook"_s, {u"6100000000000"_s, u"6100000000001"_s});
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
  ResultsTable& grid() { return form->grids().table(TableId::Annotations); }
  QStringList names() {
    QStringList out;
    const int col = GetColIndex(grid(), u"Annotation"_s);
    for (int r = 1; r < grid().rowCount(); ++r) out << grid().cell(col, r);
    return out;
  }
  // Polls every 10 ms for up to 6000 rounds, about 60 seconds, and returns whether the tool
  // finished.
  bool waitIdle() {
    Annotations& tool = form->workbench().annotations().collectors;
    for (int i = 0; i < 6000 && !tool.idle(); ++i) QTest::qWait(10);
    return tool.idle();
  }

  test::TempDataDir data;
  test::FakePinterest fake;
  test::FakeAnnotations annotations;
  std::unique_ptr<test::TabRig> form;
  AnnotationsTab* tab = nullptr;
};

// The test checks each control's object name and caption, including the leading spaces on the
// search buttons.
TEST_F(AnnotationsTabTest, ControlsCarryTheirNamesAndCaptions) {
  auto* tabs = child<QTabWidget>("AnnotationsTabControl");
  ASSERT_EQ(tabs->count(), 3);
  const char* frames[] = {"AnnotationSearchFrame", "AnnotationPinsLinksFrame", "AnnotationKeywordsFrame"};
  const char* captions[] = {"Search", "Pins Links", "Keywords"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tabs->widget(i)->objectName(), QLatin1String(frames[i]));
    EXPECT_EQ(tabs->tabText(i), QLatin1String(captions[i]));
  }
  struct Button {
    const char* name;
    const char* caption;
  };
  for (const Button& b : {Button{"TopicSearchBtn", "   Search"}, Button{"TopicExtractFromPinsBtn", "   Search"},
                          Button{"TopicPinsFileBtn", "File"}, Button{"TopicPinsClearBtn", "Clear"},
                          Button{"TopicsKeywordsExtractBtn", "   Search"}, Button{"TopicKeywordsFileBtn", "File"},
                          Button{"TopicKeywordsClearBtn", "Clear"}, Button{"GetRelatedTopicsBtn", "Get Related"},
                          Button{"GetAdditionsTopicsBtn", "Get Additions"}, Button{"TopicClearBtn", "Clear"}})
    EXPECT_EQ(child<QAbstractButton>(b.name)->text(), QLatin1String(b.caption)) << b.name;
  EXPECT_EQ(child<QAbstractButton>("GetRelatedTopicsBtn")->toolTip(), u"Get related annotations"_s);
  auto* total = child<QComboBox>("MaxTopicsCB");
  EXPECT_EQ(total->count(), 13);
  EXPECT_EQ(total->currentText(), u"50"_s);
  EXPECT_EQ(child<QComboBox>("TopicsSearchInCBX")->currentText(), u"All Pins"_s);
  for (const char* item : {"ReExtractedSelectedAnnotationsMI", "ReExtractedAllAnnotationsMI", "ReExtractedZEROAnnotationsMI"})
    EXPECT_TRUE(form->grids().menus().action(QLatin1String(item))->isEnabled()) << item;
}

// Enter in the search box starts the search, and the zero-volume row gets a further extra pass.
TEST_F(AnnotationsTabTest, EnterSearchesAndTheExtraPassLeavesTheToolIdle) {
  auto* edit = child<QLineEdit>("TopicSearchEdit");
  edit->setText(u"cozy nook"_s);
  child<QComboBox>("MaxTopicsCB")->setCurrentText(u"10"_s);
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(waitIdle());
  // Named as the pins list them; the zero-volume row, filled again by its passes, is lower-cased.
  EXPECT_EQ(names(), (QStringList{u"Cozy Idea 0"_s, u"Cozy Idea 1"_s, u"cozy idea 2"_s, u"Cozy Idea 3"_s,
                                  u"Cozy Idea 4"_s, u"Cozy Idea 5"_s}));
  // The zero-volume row was asked by the search (twice: two pins), its pass and the extra pass.
  EXPECT_EQ(annotations.interestRequests(u"602"_s), 4);
  EXPECT_TRUE(child<QAbstractButton>("TopicSearchBtn")->isEnabled());
  EXPECT_EQ(form->statusText(2), u"Done"_s);
  EXPECT_EQ(form->statusText(3), u"Extra pass for zero search volumes: Filled 1 of 1 row."_s);

  // "Re-extract ALL rows" asks every row again.
  const int before = annotations.interestRequests();
  form->grids().menus().action(u"ReExtractedAllAnnotationsMI"_s)->trigger();
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(annotations.interestRequests(), before + 6);

  // "Clear" asks first; "No" keeps the rows.
  form->port().setNextAnswer(false);
  QTest::mouseClick(child<QAbstractButton>("TopicClearBtn"), Qt::LeftButton);
  EXPECT_EQ(grid().rowCount(), 7);
  form->port().setNextAnswer(true);
  QTest::mouseClick(child<QAbstractButton>("TopicClearBtn"), Qt::LeftButton);
  EXPECT_TRUE(isGridEmpty(grid()));
}

TEST_F(AnnotationsTabTest, MemosCountTheirLinesAndSendTargetsAddOnlyNewLines) {
  auto* keywords = child<QPlainTextEdit>("TopicKeywordsMemo");
  // Blank lines and whitespace-only lines are not counted, so the total is 2.
  keywords->setPlainText(u"Red Shoes\n\n  \nboho bedroom\n"_s);
  EXPECT_EQ(child<QLabel>("TopicKeywordsTotalLabel")->text(), u"Total: 2"_s);

  ASSERT_TRUE(form->sendTargets().has(u"TopicKeywordsMemo"_s));
  ASSERT_TRUE(form->sendTargets().has(u"TopicPinsMemo"_s));
  // Sending appends only lines that are new, compared without case and including duplicates within
  // the batch. "red shoes" and "wall art" are dropped, and the empty string is dropped. Sending
  // also selects the receiving sub-tab and the Annotations main tab.
  form->sendTargets().send(u"TopicKeywordsMemo"_s, {u"red shoes"_s, u"Wall Art"_s, u"wall art"_s, u""_s});
  EXPECT_EQ(keywords->toPlainText(), u"Red Shoes\n\n  \nboho bedroom\nWall Art"_s);
  EXPECT_EQ(child<QTabWidget>("AnnotationsTabControl")->currentIndex(), 2);
  EXPECT_EQ(child<QTabWidget>("MainTabControl")->tabText(child<QTabWidget>("MainTabControl")->currentIndex()),
            u"Annotations"_s);

  form->sendTargets().send(u"TopicPinsMemo"_s, {u"6100000000000"_s, u"6100000000001"_s});
  auto* pins = child<QPlainTextEdit>("TopicPinsMemo");
  EXPECT_EQ(child<QLabel>("TopicPinsTotalLabel")->text(), u"Total: 2"_s);
  EXPECT_EQ(child<QTabWidget>("AnnotationsTabControl")->currentIndex(), 1);
  QTest::mouseClick(child<QAbstractButton>("TopicExtractFromPinsBtn"), Qt::LeftButton);
  ASSERT_TRUE(waitIdle());
  // The seven rows come from the two pins' 3 + 4 interests, so 602 appears twice.
  EXPECT_EQ(names().size(), 7);  // the shared annotation once per pin
  QTest::mouseClick(child<QAbstractButton>("TopicPinsClearBtn"), Qt::LeftButton);
  EXPECT_TRUE(pins->toPlainText().isEmpty());
  EXPECT_EQ(child<QLabel>("TopicPinsTotalLabel")->text(), u"Total: 0"_s);
}

}  // namespace

namespace {

// The memos' File menu names its items after the memo it serves, saves that memo, and imports
// keywords as lines but pin links only as the links found in a file's text.
TEST_F(AnnotationsTabTest, FileMenuServesTheMemoItWasOpenedFor) {
  auto* menu = child<QMenu>("AnnotationsFilePopup");
  auto* keywords = child<QPlainTextEdit>("TopicKeywordsMemo");
  auto* pins = child<QPlainTextEdit>("TopicPinsMemo");
  FileMenus& files = form->grids().files();
  auto item = [&](const char* name) { return menu->findChild<QAction*>(QLatin1String(name)); };
  auto* mainTabs = child<QTabWidget>("MainTabControl");
  for (int i = 0; i < mainTabs->count(); ++i)
    if (mainTabs->tabText(i) == u"Annotations"_s) mainTabs->setCurrentIndex(i);
  auto openFor = [&](const char* button) {
    // The sub-tab is selected from the button name: index 2 for buttons with "Keywords" in the
    // name, index 1 otherwise.
    child<QTabWidget>("AnnotationsTabControl")->setCurrentIndex(QByteArray(button).contains("Keywords") ? 2 : 1);
    QTest::mouseClick(child<QAbstractButton>(button), Qt::LeftButton);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
  };

  openFor("TopicKeywordsFileBtn");
  EXPECT_EQ(item("AnnSaveMI")->text(), u"Save keywords to TXT file"_s);
  EXPECT_EQ(item("AnnImportTxtMI")->text(), u"Import keywords from TXT file"_s);
  // Importing a project is offered only for the pin-links memo.
  EXPECT_FALSE(item("AnnImportProjectMI")->isVisible());

  // Saving an empty memo warns with the memo's own noun and writes nothing.
  form->port().clearMessages();
  item("AnnSaveMI")->trigger();
  ASSERT_EQ(form->port().messages().size(), 1);
  EXPECT_EQ(form->port().messages().first().text,
            u"You must enter at least one valid keyword before saving to a TXT file"_s);

  const QString dir = QDir(data.path()).filePath(u"lists"_s);
  QDir().mkpath(dir);
  keywords->setPlainText(u"boho bedroom\ncozy nook"_s);
  // The name given stands in for the file dialog's answer. "mine" is saved with a ".txt"
  // extension, and the dialog's suggested name was "keywords.txt".
  files.setNextFileNames({dir + u"/mine"_s});
  item("AnnSaveMI")->trigger();
  EXPECT_EQ(files.lastDialog().fileName, u"keywords.txt"_s);
  QFile saved(dir + u"/mine.txt"_s);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains(u"cozy nook"_s));

  // Importing into the keyword box takes lines it does not hold yet.
  const QString list = dir + u"/more.txt"_s;
  {
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // With CRLF endings, "cozy nook" already in the memo and a blank line, only "wall art" is new.
    f.write("cozy nook\r\nwall art\r\n\r\n");
  }
  files.setNextFileNames({list});
  item("AnnImportTxtMI")->trigger();
  EXPECT_EQ(keywords->toPlainText(), u"boho bedroom\ncozy nook\nwall art"_s);

  // The same file in the pin-links box holds no pin link.
  openFor("TopicPinsFileBtn");
  EXPECT_EQ(item("AnnSaveMI")->text(), u"Save pin links to TXT file"_s);
  EXPECT_TRUE(item("AnnImportProjectMI")->isVisible());
  form->port().clearMessages();
  files.setNextFileNames({list});
  item("AnnImportTxtMI")->trigger();
  // Plain keyword lines contain no pin link, so nothing is added and a message is shown.
  EXPECT_TRUE(pins->toPlainText().isEmpty());
  ASSERT_FALSE(form->port().messages().isEmpty());
  EXPECT_EQ(form->port().messages().last().text, u"No pin links were found in the file"_s);

  const QString page = dir + u"/page.txt"_s;
  {
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("see %1/pin/6100000000000/ and more").arg(fake.root()).toUtf8());
  }
  files.setNextFileNames({page});
  item("AnnImportTxtMI")->trigger();
  // Only the link is taken from the surrounding text, without its trailing slash.
  EXPECT_EQ(pins->toPlainText(), fake.root() + u"/pin/6100000000000"_s);
}

}  // namespace
