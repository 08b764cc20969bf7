// The Keywords tab on a real main window against the fake autosuggest service: Enter and the
// Generate button run the generator with the chosen range, controls locked meanwhile and "Stop"
// usable; the help bubble; Clear's question; the Keywords Everywhere menu off without its window.
#include "FakeTypeahead.h"
#include "QStringPrinter.h"
#include "TempDataDir.h"

#include "TabRig.h"
#include "kit/MessageBoxPort.h"
#include "kit/ResultsGrids.h"
#include "kit/SendTargets.h"
#include "core/HttpFetcher.h"
#include "core/SecretStore.h"
#include "kit/HelpForm.h"
#include "keywords/KeywordsTab.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>
#include <ostream>

using namespace tessaly;
using namespace tessaly::gui;
using namespace Qt::StringLiterals;
using tessaly::test::FakePinterest;
using tessaly::test::FakeTypeahead;

namespace {

class KeywordsTabTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Keeps the application from quitting when a window such as the help bubble or the tab window
    // closes.
    QApplication::setQuitOnLastWindowClosed(false);
    // The variable is set before the rig is built, so the tab reads the fake site's address.
    // TearDown points it back at a local address once the window is gone.
    qputenv("TESSALY_PINTEREST_URL", site.root().toUtf8());
    form = std::make_unique<test::TabRig>(TableId::Keywords);
    form->port().setBoxesSuppressed(true);
    // With no name given, the first KeywordsTab found under the rig is taken.
    tab = form->findChild<KeywordsTab*>();
    ASSERT_NE(tab, nullptr);
    form->show();
  }
  void TearDown() override {
    // The window is destroyed first, then the HTTP workers are waited for, so no request is still
    // running when the fakes go away after TearDown.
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
  ResultsTable& grid() { return form->grids().table(TableId::Keywords); }
  QStringList column(const char* title) {
    QStringList out;
    const int col = GetColIndex(grid(), QLatin1String(title));
    // Starts at row 1, skipping row 0, so first() is the first data row.
    for (int r = 1; r < grid().rowCount(); ++r) out << grid().cell(col, r);
    return out;
  }
  QStringList messages(MessageBoxPort::Kind kind) const {
    QStringList out;
    for (const auto& m : form->port().messages())
      if (m.kind == kind) out << m.text;
    return out;
  }

  test::TempDataDir data;
  FakePinterest site;
  // Built from site, so site must be declared and constructed before it, and both before the form.
  FakeTypeahead typeahead{site};
  std::unique_ptr<test::TabRig> form;
  KeywordsTab* tab = nullptr;
};

TEST_F(KeywordsTabTest, ControlsCarryTheirNamesAndCaptions) {
  EXPECT_EQ(child<QAbstractButton>("KeywordsSearchBtn")->text(), u"   Generate"_s);
  auto* range = child<QComboBox>("SearchRangeCB");
  ASSERT_EQ(range->count(), 4);
  EXPECT_EQ(range->itemText(3), u"aa-zz (after seed keyword - takes much longer)"_s);
  // The first of the four ranges is chosen at start.
  EXPECT_EQ(range->currentIndex(), 0);
  auto* volume = child<QAbstractButton>("KeywordSearchVolumeBtn");
  EXPECT_EQ(volume->toolTip(), u"Get search volume data"_s);
  EXPECT_TRUE(volume->isEnabled());
  for (const char* name : {"KeywordsClearBtn", "KeywordsKEBtn", "KeywordsColumnsBtn", "KeywordsFiltersBtn",
                           "KeywordsFileBtn", "KeywordsSearchHelpImage"})
    EXPECT_TRUE(child<QWidget>(name)->isEnabled()) << name;
}

TEST_F(KeywordsTabTest, EnterRunsTheChosenRangeWithTheControlsLockedUntilDone) {
  auto* edit = child<QLineEdit>("KeywordsSearchEdit");
  child<QComboBox>("SearchRangeCB")->setCurrentIndex(1);
  edit->setText(u"Dog"_s);
  QList<bool> lockedDuring;
  bool stopVisible = false;
  // Each query is delayed by 2 so the run lasts long enough for the probe to catch it.
  typeahead.setDelay([](const QString&) { return 2; });
  // Looks at the window while the second query is out.
  QTimer probe;
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
    // Records only once, when at least two queries have been asked and nothing has been recorded
    // yet.
    if (typeahead.requests() < 2 || !lockedDuring.isEmpty()) return;
    for (const char* name : {"KeywordsSearchBtn", "KeywordsSearchEdit", "KeywordsClearBtn", "KeywordsFileBtn"})
      lockedDuring << child<QWidget>(name)->isEnabled();
    stopVisible = child<QWidget>("AbortBtn")->isVisible() && child<QWidget>("AbortBtn")->isEnabled();
  });
  probe.start();
  edit->setFocus();
  // The key press returns only when the run is over; the probe's timer fires while the run
  // processes its own events.
  QTest::keyClick(edit, Qt::Key_Return);
  probe.stop();
  EXPECT_EQ(typeahead.requests(), 37);
  // Asked ahead, they may arrive in any order; the range is "before".
  EXPECT_TRUE(typeahead.terms().contains(u"a dog"_s));
  // Terms are built with the letter before the seed and lowercased, as the chosen "before" range
  // requires.
  EXPECT_FALSE(typeahead.terms().contains(u"dog a"_s));
  EXPECT_EQ(lockedDuring, (QList<bool>{false, false, false, false}));
  EXPECT_TRUE(stopVisible);
  EXPECT_TRUE(child<QWidget>("KeywordsSearchBtn")->isEnabled());
  EXPECT_FALSE(child<QWidget>("ProgressLayout")->isVisible());
  EXPECT_EQ(child<QLabel>("StatusLabel2")->text(), u"Done"_s);
  EXPECT_EQ(child<QLabel>("StatusLabel3")->text(), u"Asked 37 of 37 queries; added 112 keywords."_s);
  EXPECT_EQ(column("Keyword").first(), u"dog ideas"_s);
  // The seed is stored with a leading space, exactly as compared here.
  EXPECT_EQ(column("Seed").first(), u" dog"_s);
}

TEST_F(KeywordsTabTest, StopEndsTheRunAtTheNextQuery) {
  child<QLineEdit>("KeywordsSearchEdit")->setText(u"dog"_s);
  typeahead.setDelay([](const QString&) { return 5; });
  QTimer stopper;
  stopper.setInterval(1);
  QObject::connect(&stopper, &QTimer::timeout, &stopper, [&] {
    // Stops itself before clicking, so Stop is pressed only once, after at least three queries.
    if (typeahead.requests() >= 3) {
      stopper.stop();
      QTest::mouseClick(child<QAbstractButton>("AbortBtn"), Qt::LeftButton);
    }
  });
  stopper.start();
  QTest::mouseClick(child<QAbstractButton>("KeywordsSearchBtn"), Qt::LeftButton);
  EXPECT_LT(typeahead.requests(), 37);
  EXPECT_TRUE(child<QLabel>("StatusLabel3")->text().startsWith(u"Stopped: asked "_s));
  EXPECT_TRUE(child<QWidget>("KeywordsSearchBtn")->isEnabled());
  // Keywords already found stay in the table after a stop.
  EXPECT_FALSE(column("Keyword").first().isEmpty());
}

TEST_F(KeywordsTabTest, EmptySeedsAskForOne) {
  QTest::mouseClick(child<QAbstractButton>("KeywordsSearchBtn"), Qt::LeftButton);
  EXPECT_EQ(messages(MessageBoxPort::Kind::Information), QStringList{u"You must enter at least one seed keyword"_s});
  // With no seed, the message is all that happens and no query is sent.
  EXPECT_EQ(typeahead.requests(), 0);
}

TEST_F(KeywordsTabTest, HelpBubbleOpensBelowTheImageWithTheToolsText) {
  auto* image = child<QAbstractButton>("KeywordsSearchHelpImage");
  QTest::mouseClick(image, Qt::LeftButton);
  HelpForm* help = tab->helpForm();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->windowTitle(), u"Help"_s);
  EXPECT_TRUE(help->label()->text().contains(u"<b>autosuggest keywords</b>"_s));
  EXPECT_EQ(help->width(), 335);
  EXPECT_GE(help->height(), 105);
  // The bubble's top-left corner sits at the image's bottom-left corner, in global coordinates.
  EXPECT_EQ(help->pos(), image->mapToGlobal(QPoint(0, image->height())));
  help->close();
}

TEST_F(KeywordsTabTest, ClearAsksFirstAndEmptiesOnlyOnYes) {
  child<QLineEdit>("KeywordsSearchEdit")->setText(u"dog"_s);
  QTest::mouseClick(child<QAbstractButton>("KeywordsSearchBtn"), Qt::LeftButton);
  const int rows = grid().rowCount();
  ASSERT_GT(rows, 2);
  // The recorded question is answered "no", so the table keeps every row.
  form->port().setNextAnswer(false);
  QTest::mouseClick(child<QAbstractButton>("KeywordsClearBtn"), Qt::LeftButton);
  EXPECT_EQ(grid().rowCount(), rows);
  form->port().setNextAnswer(true);
  QTest::mouseClick(child<QAbstractButton>("KeywordsClearBtn"), Qt::LeftButton);
  // After "yes" the table is back to its empty shape of two rows, with a blank first keyword.
  EXPECT_EQ(grid().rowCount(), 2);
  EXPECT_TRUE(column("Keyword").first().isEmpty());
  EXPECT_EQ(messages(MessageBoxPort::Kind::Confirm).count(u"Clear all data?"_s), 2);
}

TEST_F(KeywordsTabTest, KeywordsEverywhereItemsFollowTheirWindow) {
  QMenu* popup = tab->kePopup();
  ASSERT_NE(popup, nullptr);
  const auto enabledItems = [&] {
    QStringList on;
    // aboutToShow is emitted first so the menu updates its items before their enabled state is
    // read.
    Q_EMIT popup->aboutToShow();
    for (QAction* a : popup->actions())
      if (!a->isSeparator() && a->isEnabled()) on << a->objectName();
    return on;
  };
  // Without the Keywords Everywhere tool the items stay off; once its list and window are there
  // (recorders stand in for them, so no window opens) they are live.
  EXPECT_EQ(enabledItems(), QStringList());
  QStringList delivered;
  // Registering both send targets is what turns the three items on; the first one records the
  // keywords delivered to it.
  form->sendTargets().add(u"KEImportMemo"_s, [&](const QStringList& items) { delivered = items; });
  form->sendTargets().add(u"KEWindow"_s, [](const QStringList&) {});
  EXPECT_EQ(enabledItems(), (QStringList{u"SendSelectedToKEMI"_s, u"SendAllToKEMI"_s, u"OpenKEToolMI"_s}));

  // With false the whole table is sent and with true only checked rows; an empty table and a table
  // with no checked rows each give a warning.
  tab->sendToKeywordsEverywhere(false);
  EXPECT_EQ(messages(MessageBoxPort::Kind::Warning), QStringList{u"There is no data in the table"_s});
  child<QLineEdit>("KeywordsSearchEdit")->setText(u"dog"_s);
  QTest::mouseClick(child<QAbstractButton>("KeywordsSearchBtn"), Qt::LeftButton);
  tab->sendToKeywordsEverywhere(true);
  EXPECT_TRUE(messages(MessageBoxPort::Kind::Warning).last().startsWith(u"There are no selected rows."_s));
  // Checking row 2 selects the second data row, which is index 1 of column().
  grid().setChecked(2, true);
  tab->sendToKeywordsEverywhere(true);
  EXPECT_EQ(delivered, QStringList{column("Keyword").at(1)});
  tab->sendToKeywordsEverywhere(false);
  // Sending everything delivers one keyword for each data row, that is rowCount() minus the
  // skipped row 0.
  EXPECT_EQ(delivered.size(), grid().rowCount() - 1);
}

}  // namespace
