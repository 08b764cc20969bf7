// The pins dialog of a board or user on a real main window: its choices, the paging of the user's
// pins against a fake Pinterest, the hand-over to the Pins tab's list and the Analyze run after it.
#include "FakePinterest.h"
#include "QStringPrinter.h"
#include "PinRunRig.h"
#include "TempDataDir.h"

#include "app/MainForm.h"
#include "kit/MessageBoxPort.h"
#include "kit/ResultsGrids.h"
#include "collectors/AnalyzePinsForm.h"
#include "collectors/PinsTab.h"
#include "core/HttpFetcher.h"
#include "core/SecretStore.h"
#include "table/ResultsTable.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>
#include <ostream>
#include <vector>

using namespace tessaly;
using namespace tessaly::gui;
using namespace Qt::StringLiterals;
using tessaly::test::FakePinterest;
using tessaly::test::FakeRequest;
using tessaly::test::FakeResponse;

namespace {

// The fixture builds a real main window against a fake Pinterest whose user-pins resource serves
// `userPins` pins. It also records each page size asked for.
class AnalyzePinsFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The window does not quit the application when dialogs or the form close between tests.
    QApplication::setQuitOnLastWindowClosed(false);
    // A user of `userPins` pins, served in pages of the size asked for; the cursor is the offset.
    fake.server().route("/resource/UserPinsResource/get/", [this](const FakeRequest& r) {
      const QJsonObject options =
          QJsonDocument::fromJson(QByteArray::fromStdString(r.param("data"))).object().value(u"options"_s).toObject();
      const int size = options.value(u"page_size"_s).toInt();
      // A missing or non-numeric first bookmark makes the handler start from offset 0.
      const QString bookmark = options.value(u"bookmarks"_s).toArray().at(0).toString();
      pageSizes.push_back(size);
      bool numeric = false;
      const int from = bookmark.toInt(&numeric);
      QJsonArray items;
      // With 450 pins and size 200, the pages start at 0, 200 and 400, and the third page returns
      // only 50 pins.
      for (int i = numeric ? from : 0; i < std::min(userPins, (numeric ? from : 0) + size); ++i)
        items.append(QJsonObject{{u"type"_s, u"pin"_s}, {u"id"_s, QString::number(880000000000LL + i)}});
      const int next = (numeric ? from : 0) + size;
      QJsonObject response{{u"status"_s, u"success"_s}, {u"data"_s, items}};
      // Once the next offset reaches `userPins` (600 ≥ 450 above), the bookmark is null, which is
      // the last-page signal.
      response.insert(u"bookmark"_s, next < userPins ? QJsonValue(QString::number(next)) : QJsonValue());
      FakeResponse out;
      out.body = QJsonDocument(QJsonObject{{u"resource_response"_s, response}}).toJson(QJsonDocument::Compact).toStdString();
      return out;
    });
    // The variable is set before the main window is created, so the window points at the fake
    // server.
    qputenv("TESSALY_PINTEREST_URL", fake.root().toUtf8());
    form = std::make_unique<MainForm>(std::make_unique<MemorySecretStore>());
    // Message boxes are suppressed and recorded in `port().messages()`, so no test blocks on a
    // box.
    form->port().setBoxesSuppressed(true);
    tab = form->findChild<PinsTab*>();
    ASSERT_NE(tab, nullptr);
    dialog = &tab->analyzePinsForm();
  }
  // The form is destroyed first and then its fetch workers are awaited, both while the fake still
  // exists. After that the URL is reset, so no later code uses this fixture's server address.
  void TearDown() override {
    form.reset();
    HttpFetcher::waitForWorkers();
    qputenv("TESSALY_PINTEREST_URL", "http://127.0.0.1:9");
  }

  template <typename T>
  T* in(QObject* parent, const char* name) const {
    T* w = parent->findChild<T*>(QLatin1String(name));
    // A missing widget is reported by its object name.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QPlainTextEdit* pinsMemo() const { return in<QPlainTextEdit>(form.get(), "PinsMemo"); }

  test::TempDataDir data;
  FakePinterest fake;
  // Tests may lower this before clicking, for example to 0 for an empty user.
  int userPins = 450;
  std::vector<int> pageSizes;
  std::unique_ptr<MainForm> form;
  PinsTab* tab = nullptr;
  AnalyzePinsForm* dialog = nullptr;
};

// The test checks the dialog's choices, its default of 50, and the label, which shows the total
// with thousands separators.
TEST_F(AnalyzePinsFormTest, OffersAllAndTheTotalsWithFiftyChosen) {
  auto* box = in<QComboBox>(dialog, "TotalPinsCBX");
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  EXPECT_EQ(items, (QStringList{u"All"_s, u"10"_s, u"20"_s, u"50"_s, u"100"_s, u"120"_s, u"150"_s, u"200"_s,
                                u"250"_s, u"500"_s, u"750"_s, u"1000"_s, u"1500"_s, u"2000"_s}));
  EXPECT_EQ(box->currentText(), u"50"_s);
  EXPECT_EQ(in<QAbstractButton>(dialog, "GoBtn")->text(), u"Analyze"_s);
  EXPECT_EQ(in<QAbstractButton>(dialog, "CancelBtn")->text(), u"Cancel"_s);
  dialog->setSource(u"UserGrid"_s, u"anna"_s, 450);
  EXPECT_EQ(in<QLabel>(dialog, "TotalPinsLabel")->text(), u"Total pins found: 450"_s);
  dialog->setSource(u"BoardGrid"_s, u"549755813888"_s, 12061);
  EXPECT_EQ(in<QLabel>(dialog, "TotalPinsLabel")->text(), u"Total pins found: 12,061"_s);
}

// "All" of 450 pins is read in pages of 200, which gives three requests. The pin list is replaced
// by one link per pin.
TEST_F(AnalyzePinsFormTest, AllOfFourHundredFiftyPinsTakesThreePagesIntoThePinList) {
  pinsMemo()->setPlainText(u"an earlier line"_s);
  dialog->setSource(u"UserGrid"_s, u"anna"_s, 450);
  in<QComboBox>(dialog, "TotalPinsCBX")->setCurrentText(u"All"_s);
  QTest::mouseClick(in<QAbstractButton>(dialog, "GoBtn"), Qt::LeftButton);

  EXPECT_EQ(dialog->requestsMade(), 3);
  EXPECT_EQ(pageSizes, (std::vector<int>{200, 200, 200}));
  EXPECT_TRUE(dialog->extractFlag());
  const QStringList lines = pinsMemo()->toPlainText().split(u'\n');
  ASSERT_EQ(lines.size(), 450);
  // Links are built on the host from the settings, in pin order.
  EXPECT_EQ(lines.first(), form->settings().hosts().pinterest + u"/pin/880000000000/"_s);
  EXPECT_EQ(lines.last(), form->settings().hosts().pinterest + u"/pin/880000000449/"_s);
  EXPECT_EQ(in<QLabel>(form.get(), "ManualTotalLabel")->text(), u"Total: 450"_s);
  auto* mainTabs = in<QTabWidget>(form.get(), "MainTabControl");
  EXPECT_EQ(mainTabs->currentWidget()->objectName(), u"PinsTab"_s);
  EXPECT_EQ(in<QTabWidget>(form.get(), "TabControl2")->currentWidget()->objectName(), u"PinBrowseFrame"_s);
  // After the run the view switches to the Pins tab's browse frame and hides the progress area.
  EXPECT_FALSE(in<QWidget>(form.get(), "ProgressLayout")->isVisible());
}

// A user with no pins gives one message and leaves the memo text and the selected main tab as they
// were.
TEST_F(AnalyzePinsFormTest, NoPinsLeavesTheListAndTheTabsAlone) {
  userPins = 0;
  pinsMemo()->setPlainText(u"kept"_s);
  dialog->setSource(u"UserGrid"_s, u"anna"_s, 300);
  dialog->GoBtnClick();
  EXPECT_FALSE(dialog->extractFlag());
  EXPECT_EQ(pinsMemo()->toPlainText(), u"kept"_s);
  EXPECT_EQ(in<QTabWidget>(form.get(), "MainTabControl")->currentIndex(), 0);
  ASSERT_EQ(form->port().messages().size(), 1);
  EXPECT_EQ(form->port().messages().first().text, u"No pins were found"_s);
}

// `analyzeFor` shows the dialog modally. The timer finds it, picks 10 and clicks Go, and it
// rejects the dialog if it is still open so that `analyzeFor` returns.
TEST_F(AnalyzePinsFormTest, AnalyzeForRunsTheChosenPinsThroughTheDetailRun) {
  QString caption;
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    poll->stop();
    poll->deleteLater();
    caption = d->windowTitle();
    d->findChild<QComboBox*>(u"TotalPinsCBX"_s)->setCurrentText(u"10"_s);
    QTest::mouseClick(d->findChild<QAbstractButton*>(u"GoBtn"_s), Qt::LeftButton);
    if (d->isVisible()) d->reject();
  });
  poll->start();
  tab->analyzeFor(u"UserGrid"_s, u"anna"_s, 450);

  EXPECT_EQ(caption, u"Extract Pins for Given User"_s);
  // Choosing 10 pins gives one page request of size 10.
  EXPECT_EQ(pageSizes, (std::vector<int>{10}));
  ASSERT_TRUE(test::waitForRun(form->engine()));
  // The Pins table holds the header plus the 10 chosen pins, each fetched once by the detail run.
  EXPECT_EQ(form->grids().table(TableId::Pins).rowCount(), 11);
  EXPECT_EQ(fake.detailRequests(), 10);
  EXPECT_EQ(form->statusText(3), u"Filled 10 of 10 rows."_s);
}

}  // namespace
