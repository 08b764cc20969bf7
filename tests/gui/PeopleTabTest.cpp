// The People tab on a real main window against the fake site: its controls, the search started by
// Enter with the controls locked during the profile run, the import dialog (Go, Open with its
// messages, Save) and its run, the "Send to" target, and Clear.
#include "FakePeople.h"
#include "QStringPrinter.h"
#include "PinRunRig.h"
#include "TempDataDir.h"

#include "TabRig.h"
#include "kit/MessageBoxPort.h"
#include "kit/ResultsGrids.h"
#include "kit/SendTargets.h"
#include "collectors/UserDetails.h"
#include "core/HttpFetcher.h"
#include "core/SecretStore.h"
#include "people/PeopleTab.h"
#include "people/UsersImportForm.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <ostream>

using namespace tessaly;
using namespace tessaly::gui;
using namespace Qt::StringLiterals;
using tessaly::test::FakePeople;
using tessaly::test::FakePinterest;
using tessaly::test::FakeUser;
using tessaly::test::PinFault;

namespace {

// Builds a TabRig on the Users table with the site address taken from an environment variable. The
// variable is set before the window is created and reset to an unreachable local address after it
// is gone. TearDown destroys the window first and then waits for the HTTP fetcher's workers, so no
// fetch runs on after the test.
class PeopleTabTest : public ::testing::Test {
protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    qputenv("TESSALY_PINTEREST_URL", site.root().toUtf8());
    form = std::make_unique<test::TabRig>(TableId::Users);
    // Message boxes are recorded in the port instead of shown, which lets texts() check them and
    // keeps tests from blocking.
    form->port().setBoxesSuppressed(true);
    // Found by type alone, so the window is expected to hold one PeopleTab.
    tab = form->findChild<PeopleTab*>();
    ASSERT_NE(tab, nullptr);
    dialog = &tab->importForm();
    form->show();
  }
  void TearDown() override {
    form.reset();
    HttpFetcher::waitForWorkers();
    qputenv("TESSALY_PINTEREST_URL", "http://127.0.0.1:9");
  }
  // A missing child records a failure naming it but still returns null. Callers that dereference
  // need their own ASSERT, as in ControlsCarryTheirNamesAndCaptions.
  template <typename T>
  T* child(QObject* parent, const char* name) const {
    T* w = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  template <typename T>
  T* child(const char* name) const {
    return child<T>(form.get(), name);
  }
  ResultsTable& grid() { return form->grids().table(TableId::Users); }
  // Row 0 holds the column titles, so names are read from row 1 on.
  QStringList userNames() {
    QStringList out;
    const int col = GetColIndex(grid(), u"Username"_s);
    for (int r = 1; r < grid().rowCount(); ++r) out << grid().cell(col, r);
    return out;
  }
  // Keeps the recorded order and drops messages of any other kind.
  QStringList texts(MessageBoxPort::Kind kind) const {
    QStringList out;
    for (const auto& m : form->port().messages())
      if (m.kind == kind) out << m.text;
    return out;
  }
  // Writes into the temporary folder and returns the full path. The open result is not checked.
  QString writeFile(const char* name, const QByteArray& bytes) {
    const QString path = files.filePath(QLatin1String(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
  }

  // Declared first so the throwaway data folder exists before the window reads it. people is built
  // on site, so site must come before it.
  test::TempDataDir data;
  FakePinterest site;
  FakePeople people{site};
  QTemporaryDir files;
  std::unique_ptr<test::TabRig> form;
  PeopleTab* tab = nullptr;
  UsersImportForm* dialog = nullptr;
};

TEST_F(PeopleTabTest, ControlsCarryTheirNamesAndCaptions) {
  const struct {
    const char* name;
    const char* caption;
  } buttons[] = {{"SearchPeopleBtn", "   Search"}, {"PeopleImportBtn", "Import"}, {"PeopleBrowserBtn", "Browser"},
                 {"UsersClearBtn", "Clear"},       {"PeopleColumnsBtn", "Columns"}, {"UsersFiltersBtn", "Filters"},
                 {"UsersFileBtn", "File"}};
  for (const auto& b : buttons) {
    auto* w = child<QAbstractButton>(b.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->text(), QString::fromUtf8(b.caption)) << b.name;
  }
  EXPECT_TRUE(child<QWidget>("PeopleBrowserBtn")->isEnabled());
  auto* total = child<QComboBox>("TotalPeopleCBX");
  QStringList items;
  for (int i = 0; i < total->count(); ++i) items << total->itemText(i);
  // Thirteen fixed choices, with 50 as the default.
  EXPECT_EQ(items, (QStringList{u"10"_s, u"20"_s, u"50"_s, u"100"_s, u"120"_s, u"150"_s, u"200"_s, u"250"_s,
                                u"500"_s, u"750"_s, u"1000"_s, u"1500"_s, u"2000"_s}));
  EXPECT_EQ(total->currentText(), u"50"_s);
  EXPECT_EQ(child<QLabel>("TotalPeopleLabel")->text(), u"Total People:"_s);
  EXPECT_NE(child<QWidget>("PeopleSearchEdit"), nullptr);
  EXPECT_NE(child<QWidget>("UsersImageSizeTB"), nullptr);
  EXPECT_NE(child<QWidget>("UsersWrapCellTextCBX"), nullptr);
  EXPECT_EQ(dialog->windowTitle(), u"Insert User Links"_s);
  EXPECT_GE(dialog->minimumWidth(), 355);
  EXPECT_GE(dialog->minimumHeight(), 400);
}

TEST_F(PeopleTabTest, EnterSearchesAndTheRunLocksTheControls) {
  QStringList names;
  // Thirty results against a limit of 20 show that the combo box caps the run.
  for (int i = 0; i < 30; ++i) names << u"maker_%1"_s.arg(i);
  people.setSearchResults(u"interior designer"_s, names);
  // The profile delay keeps the run active long enough for the checks made right after Enter.
  people.setProfileDelay(30);
  child<QComboBox>("TotalPeopleCBX")->setCurrentText(u"20"_s);
  auto* edit = child<QLineEdit>("PeopleSearchEdit");
  edit->setText(u"interior designer"_s);
  QTest::keyClick(edit, Qt::Key_Return);
  // Checked without waiting, so pressing Return must start the run before keyClick returns.
  ASSERT_TRUE(form->engine().isActive());
  EXPECT_FALSE(child<QWidget>("SearchPeopleBtn")->isEnabled());
  EXPECT_FALSE(child<QWidget>("PeopleImportBtn")->isEnabled());
  ASSERT_TRUE(test::waitForRun(form->engine()));
  EXPECT_EQ(userNames().size(), 20);
  EXPECT_EQ(userNames().first(), u"maker_0"_s);
  EXPECT_TRUE(child<QWidget>("SearchPeopleBtn")->isEnabled());
  EXPECT_TRUE(child<QWidget>("PeopleBrowserBtn")->isEnabled());
  EXPECT_EQ(form->engine().lastSummary().filled, 20);
}

TEST_F(PeopleTabTest, EmptyPhraseWarns) {
  QTest::mouseClick(child<QAbstractButton>("SearchPeopleBtn"), Qt::LeftButton);
  // Clicking with an empty phrase records exactly one warning and sends no request to the fake
  // site.
  EXPECT_EQ(texts(MessageBoxPort::Kind::Warning), QStringList{u"Enter a search phrase"_s});
  EXPECT_EQ(people.searchRequests(), 0);
}

TEST_F(PeopleTabTest, ImportDialogOpensFilesAndGoStartsTheRun) {
  auto* memo = child<QPlainTextEdit>(dialog, "LinksMemo");
  auto* count = child<QLabel>(dialog, "Label1");
  EXPECT_EQ(count->text(), u"Insert one user link or username per line (0):"_s);
  EXPECT_TRUE(child<QLabel>(dialog, "Label2")->text().startsWith(u"Examples: https://"_s));

  // With an empty list, Done only informs and leaves doUserSearch false, so importFromDialog would
  // not run.
  dialog->DoneBtnClick();
  EXPECT_EQ(texts(MessageBoxPort::Kind::Information),
            QStringList{u"You must enter at least one Pinterest user link"_s});
  EXPECT_FALSE(dialog->doUserSearch);

  dialog->openFile(writeFile("empty.txt", ""));
  EXPECT_EQ(texts(MessageBoxPort::Kind::Warning), QStringList{u"the file was empty"_s});
  // A file holding only a pin link yields no user link, so the list stays empty.
  dialog->openFile(writeFile("pins.txt", "https://www.pinterest.com/pin/1/\n"));
  EXPECT_TRUE(texts(MessageBoxPort::Kind::Information)
                  .last()
                  .startsWith(u"No valid Pinterest user links were found in the file. All links must be the correct "
                              "format. Example: https://"_s));
  EXPECT_TRUE(memo->toPlainText().isEmpty());

  memo->setPlainText(u"anna"_s);
  // The file is merged into the existing "anna". "ANNA" is dropped as the same name in another
  // case, CRLF becomes LF, and the count becomes 4.
  dialog->openFile(writeFile("users.txt", "ANNA\r\nhttps://www.pinterest.com/bob/\r\nbob\r\n/carl/x\r\n"));
  EXPECT_EQ(memo->toPlainText(), u"anna\nhttps://www.pinterest.com/bob/\nbob\n/carl/x"_s);
  EXPECT_EQ(count->text(), u"Insert one user link or username per line (4):"_s);

  // carl's profile is made to fail with a server error.
  people.addUser(FakeUser{u"carl"_s, {}, PinFault::ServerError, {}});
  dialog->DoneBtnClick();
  EXPECT_TRUE(dialog->doUserSearch);
  // Starting the import empties the list right away, before the run finishes.
  tab->importFromDialog();
  EXPECT_TRUE(memo->toPlainText().isEmpty());
  ASSERT_TRUE(test::waitForRun(form->engine()));
  // "bob" by address and by name is one row; carl's profile failed, so his row is gone.
  EXPECT_EQ(userNames(), (QStringList{u"anna"_s, u"bob"_s}));
  // carl's failed profile is the one failed request.
  EXPECT_EQ(form->engine().lastSummary().requestFailed, 1);
}

TEST_F(PeopleTabTest, SaveWritesTheTrimmedLines) {
  auto* memo = child<QPlainTextEdit>(dialog, "LinksMemo");
  const QString target = files.filePath(u"list"_s);
  // The chooser returns a name without an extension, and the save adds ".txt".
  dialog->chooseSaveFile = [&] { return target; };
  dialog->SeedsSaveMIClick();
  EXPECT_EQ(texts(MessageBoxPort::Kind::Warning), QStringList{u"The data is empty."_s});
  // Surrounding blanks are trimmed and the empty line is dropped. Each kept line ends in CRLF,
  // including the last.
  memo->setPlainText(u"  anna \n\nbob\n"_s);
  dialog->SeedsSaveMIClick();
  QFile f(target + u".txt"_s);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("anna\r\nbob\r\n"));
}

TEST_F(PeopleTabTest, SendTargetFillsThePhraseAndShowsTheTab) {
  ASSERT_TRUE(form->sendTargets().has(u"PeopleSearchEdit"_s));
  child<QLineEdit>("PeopleSearchEdit")->setText(u"old"_s);
  // Sending replaces the old phrase and brings the People tab forward, but starts no search.
  ASSERT_TRUE(form->sendTargets().send(u"PeopleSearchEdit"_s, {u"garden designer"_s}));
  EXPECT_EQ(child<QLineEdit>("PeopleSearchEdit")->text(), u"garden designer"_s);
  auto* tabs = child<QTabWidget>("MainTabControl");
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), u"People"_s);
  EXPECT_EQ(people.searchRequests(), 0);
}

TEST_F(PeopleTabTest, BrowserLinksJoinTheImportListOnceAndOpenTheImport) {
  dialog->linksMemo()->setPlainText(u"https://www.pinterest.com/anna/"_s);
  // read returns the dialog's current lines, so the browser sees what is already queued.
  EXPECT_EQ(form->sendTargets().read(u"UsersImportMemo"_s), QStringList{u"https://www.pinterest.com/anna/"_s});
  // The import dialog opens modally with the merged list; the user closes it.
  int shown = 0;
  QStringList seen;
  // The timer is parented to the form so it is deleted with it. The context object disconnects the
  // lambda once the timer goes.
  auto* poll = new QTimer(form.get());
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal) return;
    poll->stop();
    ++shown;
    seen = dialog->lines();
    // Rejecting closes the modal dialog, which lets send return.
    modal->reject();
  });
  poll->start();
  // shown and seen are checked right after send, so the dialog opens and closes inside this call.
  // "ANNA" matches the listed "anna" regardless of case, and only bob is new.
  ASSERT_TRUE(form->sendTargets().send(u"UsersImportMemo"_s, {u"https://www.pinterest.com/ANNA/"_s,
                                                               u"https://www.pinterest.com/bob/"_s}));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(seen, (QStringList{u"https://www.pinterest.com/anna/"_s, u"https://www.pinterest.com/bob/"_s}));
  // A rejected dialog starts no run.
  EXPECT_FALSE(form->engine().isActive());
  // Nothing new: no dialog.
  ASSERT_TRUE(form->sendTargets().send(u"UsersImportMemo"_s, {u"https://www.pinterest.com/bob/"_s}));
  EXPECT_EQ(shown, 1);
}

TEST_F(PeopleTabTest, ClearAsksThenEmptiesTheTable) {
  dialog->linksMemo()->setPlainText(u"anna"_s);
  dialog->DoneBtnClick();
  tab->importFromDialog();
  ASSERT_TRUE(test::waitForRun(form->engine()));
  ASSERT_EQ(userNames(), QStringList{u"anna"_s});
  // The next confirmation is answered no, so the first click leaves anna's row.
  form->port().setNextAnswer(false);
  QTest::mouseClick(child<QAbstractButton>("UsersClearBtn"), Qt::LeftButton);
  EXPECT_EQ(userNames(), QStringList{u"anna"_s});
  form->port().setNextAnswer(true);
  QTest::mouseClick(child<QAbstractButton>("UsersClearBtn"), Qt::LeftButton);
  // After the cleared table, two rows remain: the titles and one empty row.
  EXPECT_EQ(grid().rowCount(), 2);
  EXPECT_TRUE(grid().cell(GetColIndex(grid(), u"Username"_s), 1).isEmpty());
}

}  // namespace
