// The Keywords Everywhere window on a real main window: the API key kept in the keychain and out
// of the settings file (also when an older version left it there), the send target filling the
// table through the fake service, and the double click on a row without history.
#include "MainFormRig.h"
#include "QStringPrinter.h"

#include "FakeKeywordsEverywhere.h"

#include "app/SettingsForm.h"
#include "core/Texts.h"
#include "grid/GridView.h"
#include "keywords/KeywordsEverywhereForm.h"
#include "keywords/KeywordsEverywhereImportForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace tessaly;
using namespace Qt::StringLiterals;
using gui::KeywordsEverywhereForm;
using gui::MessageBoxPort;
using tessaly::test::FakeKeywordsEverywhere;
using tessaly::test::MainFormRig;

namespace {

class KeywordsEverywhereFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("TESSALY_KE_URL", fake.root().toUtf8());
    rig = std::make_unique<MainFormRig>();
    ke = rig->form->keywordsEverywhereForm();
    ke->port().setBoxesSuppressed(true);
  }
  void TearDown() override {
    rig.reset();
    qputenv("TESSALY_KE_URL", "http://127.0.0.1:9");
  }
  QByteArray iniBytes() const {
    QFile f(rig->form->settings().SoftIniFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QStringList messages(MessageBoxPort& port) const {
    QStringList out;
    for (const auto& m : port.messages()) out << m.text;
    return out;
  }

  FakeKeywordsEverywhere fake;
  std::unique_ptr<MainFormRig> rig;
  KeywordsEverywhereForm* ke = nullptr;
};

TEST_F(KeywordsEverywhereFormTest, TheKeyLivesInTheKeychainNeverInTheSettingsFile) {
  AppSettings& settings = rig->form->settings();
  SecretStore& secrets = rig->form->secretStore();
  // An older version's key in the settings file moves to the keychain when the window loads it.
  settings.setValue(tessaly::setting::LegacyKeApiKey, u"legacy-key-31"_s);
  ke->LoadAPI();
  auto* edit = ke->findChild<QLineEdit*>(u"ApiKeyEdit"_s);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  EXPECT_EQ(edit->text(), u"legacy-key-31"_s);
  EXPECT_EQ(secrets.read(kKeywordsEverywhereAccount), u"legacy-key-31"_s);
  EXPECT_FALSE(iniBytes().contains("legacy-key-31"));

  edit->setText(u"  typed-key-52 "_s);
  ke->SaveAPI();
  EXPECT_EQ(secrets.read(kKeywordsEverywhereAccount), u"typed-key-52"_s);

  // The settings window shows and stores the same entry.
  gui::SettingsForm* form = rig->form->settingsForm();
  ASSERT_NE(form, nullptr);
  form->show();  // not exec(): the test drives the dialog itself
  auto* settingsEdit = form->findChild<QLineEdit*>(u"KeApiKeyEdit"_s);
  ASSERT_NE(settingsEdit, nullptr);
  EXPECT_EQ(settingsEdit->echoMode(), QLineEdit::Password);
  EXPECT_EQ(settingsEdit->text(), u"typed-key-52"_s);
  settingsEdit->setText(u"settings-key-77"_s);
  settings.setValue(tessaly::setting::LegacyKeApiKey, u"stale-key-12"_s);
  form->findChild<QPushButton*>(u"ApplyBtn"_s)->click();
  EXPECT_EQ(secrets.read(kKeywordsEverywhereAccount), u"settings-key-77"_s);
  const QByteArray ini = iniBytes();
  EXPECT_FALSE(ini.isEmpty()) << "the settings were written";
  for (const char* key : {"typed-key-52", "settings-key-77", "stale-key-12", "ApiKeyEdit"})
    EXPECT_FALSE(ini.contains(key)) << key;
}

TEST_F(KeywordsEverywhereFormTest, SentKeywordsAreImportedAndFilledFromTheService) {
  rig->form->secretStore().write(kKeywordsEverywhereAccount, fake.apiKey());
  bool dialogAsked = false;
  ke->runImportDialog = [&dialogAsked](gui::KeywordsEverywhereImportForm& dialog) {
    dialogAsked = true;
    EXPECT_EQ(dialog.lines(), (QStringList{u"red shoes"_s, u"blue hats"_s}));
    return true;
  };
  ASSERT_TRUE(rig->form->sendTargets().send(u"KEImportMemo"_s, {u"red shoes"_s, u"blue hats"_s}));
  EXPECT_TRUE(dialogAsked);
  EXPECT_TRUE(ke->isVisible());
  ASSERT_EQ(fake.posts().size(), 1);
  EXPECT_EQ(fake.posts().first().authorization, u"Bearer "_s + fake.apiKey());
  ResultsTable& grid = ke->grid();
  EXPECT_EQ(grid.rowCount(), 3);
  EXPECT_EQ(grid.cell(GetColIndex(grid, u"Volume"_s), 2), u"12,000"_s);
  EXPECT_EQ(grid.cell(GetColIndex(grid, u"Country"_s), 1), u"Global"_s);
  EXPECT_TRUE(ke->importForm().KeywordsMemo->toPlainText().isEmpty()) << "the list is emptied after the run";
  EXPECT_TRUE(ke->findChild<QLabel*>(u"CreditsLabel"_s)->text().startsWith(u"Available Credits: 12,3"_s));
  EXPECT_TRUE(messages(ke->port()).isEmpty()) << messages(ke->port()).join(u'\n').toStdString();
}

TEST_F(KeywordsEverywhereFormTest, GetDataWithoutAKeyWarnsAndRowsWithoutHistorySaySo) {
  ke->findChild<QPushButton*>(u"GetDataBtn"_s)->click();
  EXPECT_EQ(messages(ke->port()), QStringList{KeywordsEverywhere::emptyKeyWarning});
  EXPECT_TRUE(fake.posts().isEmpty());

  ke->port().clearMessages();
  fake.setElement(u"bare"_s, uR"({"keyword":"bare","vol":10})"_s);
  ke->grid().setCell(1, 1, QString());
  rig->form->workbench().ke().client.addKeywords(ke->grid(), {u"bare"_s});
  rig->form->workbench().ke().client.GetDataBtnClick(ke->grid(), fake.apiKey(), {});
  ASSERT_EQ(ke->grid().cell(GetColIndex(ke->grid(), u"Chart"_s), 1), notGivenText);
  Q_EMIT ke->view()->chartRequested(1);
  EXPECT_EQ(messages(ke->port()), QStringList{KeywordsEverywhereForm::noHistoryMessage + u"bare\""_s});
}

}  // namespace

namespace {

// Opening the window with a saved key asks the service for the credits left, once the window is
// up; without a key it asks nothing.
TEST_F(KeywordsEverywhereFormTest, OpeningWithASavedKeyShowsTheCreditsLeft) {
  ke->show();
  QTest::qWait(50);
  EXPECT_EQ(fake.creditRequests(), 0);
  ke->hide();

  rig->form->secretStore().write(kKeywordsEverywhereAccount, fake.apiKey());
  fake.setCredits(4321);
  ke->show();
  auto* credits = ke->findChild<QLabel*>(u"CreditsLabel"_s);
  for (int i = 0; i < 500 && fake.creditRequests() == 0; ++i) QTest::qWait(10);
  EXPECT_EQ(fake.creditRequests(), 1);
  for (int i = 0; i < 500 && !credits->text().contains(u"4,321"_s); ++i) QTest::qWait(10);
  EXPECT_TRUE(credits->text().startsWith(u"Available Credits: 4,321"_s)) << credits->text().toStdString();
  EXPECT_TRUE(messages(ke->port()).isEmpty()) << messages(ke->port()).join(u'\n').toStdString();
}

}  // namespace

namespace {

// The Tools menu opens the window and nothing else: no import dialog, no data request and, with
// no key saved yet, no warning before the user could type one.
TEST_F(KeywordsEverywhereFormTest, OpeningFromTheToolsMenuOnlyShowsTheWindow) {
  ke->hide();
  bool dialogAsked = false;
  ke->runImportDialog = [&dialogAsked](gui::KeywordsEverywhereImportForm&) {
    dialogAsked = true;
    return true;
  };
  auto* tools = rig->form->findChild<QMenu*>(u"ToolsPopup"_s);
  ASSERT_NE(tools, nullptr);
  Q_EMIT tools->aboutToShow();
  auto* item = tools->findChild<QAction*>(u"KeywordsEverywhereMI"_s);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  QTest::qWait(20);
  EXPECT_TRUE(ke->isVisible());
  EXPECT_FALSE(dialogAsked);
  EXPECT_TRUE(fake.posts().isEmpty());
  EXPECT_TRUE(messages(ke->port()).isEmpty()) << messages(ke->port()).join(u'\n').toStdString();
  EXPECT_TRUE(messages(rig->form->port()).isEmpty()) << messages(rig->form->port()).join(u'\n').toStdString();

  // A send still runs the import.
  rig->form->secretStore().write(kKeywordsEverywhereAccount, fake.apiKey());
  ke->LoadAPI();
  ASSERT_TRUE(rig->form->sendTargets().send(u"KEImportMemo"_s, {u"red shoes"_s}));
  EXPECT_TRUE(dialogAsked);
}

// The import dialog's File menu works as the Trends import window's: Open adds the file's new
// lines after those already listed, Save writes the trimmed non-blank lines to a ".txt" file and
// says when it cannot, Paste adds the clipboard on a new line, and the memo has the menu on its
// right click.
TEST_F(KeywordsEverywhereFormTest, TheImportDialogsFileMenuKeepsWhatIsListed) {
  gui::KeywordsEverywhereImportForm& dialog = ke->importForm();
  QPlainTextEdit* memo = dialog.KeywordsMemo;
  auto action = [&dialog](const char* name) { return dialog.findChild<QAction*>(QLatin1String(name)); };
  for (const char* name : {"OpenMI", "SaveMI", "CopyMI", "PasteMI", "RemoveDuplicatesMI", "CleanKeywordsMI", "ClearMI"})
    ASSERT_NE(action(name), nullptr) << name;
  EXPECT_EQ(memo->contextMenuPolicy(), Qt::CustomContextMenu);

  QTemporaryDir dir;
  const QString file = dir.filePath(u"list.txt"_s);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("\xEF\xBB\xBF" "Red Shoes\r\n\r\n  blue hats  \r\ngreen scarves\r\n");
  f.close();
  memo->setPlainText(u"red shoes\nwool socks"_s);  // just sent from a table
  dialog.chooseOpenFile = [file] { return file; };
  action("OpenMI")->trigger();
  EXPECT_EQ(dialog.lines(), (QStringList{u"red shoes"_s, u"wool socks"_s, u"blue hats"_s, u"green scarves"_s}));

  QApplication::clipboard()->setText(u"silk ties"_s);
  action("PasteMI")->trigger();
  EXPECT_EQ(dialog.lines().last(), u"silk ties"_s);
  EXPECT_EQ(dialog.lines().size(), 5);

  memo->setPlainText(u"  red shoes \n\n   \nblue hats"_s);
  dialog.chooseSaveFile = [&dir] { return dir.filePath(u"saved"_s); };
  action("SaveMI")->trigger();
  QFile saved(dir.filePath(u"saved.txt"_s));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("red shoes\r\nblue hats"));
  EXPECT_TRUE(messages(ke->port()).isEmpty()) << messages(ke->port()).join(u'\n').toStdString();

  dialog.chooseSaveFile = [&dir] { return dir.filePath(u"no-such-folder/x.txt"_s); };
  action("SaveMI")->trigger();
  ASSERT_EQ(messages(ke->port()).size(), 1);
  EXPECT_TRUE(messages(ke->port()).first().contains(u"no-such-folder/x.txt"_s))
      << messages(ke->port()).first().toStdString();

  ke->port().clearMessages();
  memo->setPlainText(u"  \n"_s);
  action("SaveMI")->trigger();
  EXPECT_EQ(messages(ke->port()), QStringList{u"The data is empty."_s});
}

}  // namespace
