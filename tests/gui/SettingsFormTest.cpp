// The settings dialog: what it shows on opening, what Apply writes where, and the keychain notice.
#include "RecordingPort.h"
#include "TempDataDir.h"
#include "app/SettingsForm.h"
#include "kit/WindowSizes.h"
#include "core/FallbackSecretStore.h"
#include "core/SecretFile.h"
#include "core/AppSettings.h"
#include "core/SecretStore.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabBar>
#include <QLabel>
#include <QSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using tessaly::AppSettings;
using tessaly::MemorySecretStore;
using tessaly::gui::SettingsForm;

namespace {

class SettingsFormTest : public ::testing::Test {
protected:
  void SetUp() override { QApplication::setQuitOnLastWindowClosed(false); }

  template <class T>
  T* child(const char* name) {
    T* w = form.findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString iniText() const {
    QFile f(settings.SoftIniFile);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  tessaly::test::TempDataDir data;
  AppSettings settings;
  MemorySecretStore secrets;
  SettingsForm form{settings, secrets};
};

// A dialog that stayed on top would cover the questions it asks itself.
TEST_F(SettingsFormTest, IsADialogThatDoesNotStayOnTopWithThreeTabs) {
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Settings"));
  EXPECT_EQ(form.windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  auto* tabs = child<QTabWidget>("SettingsTabControl");
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Downloading Threads"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("Pinterest Login"));
  EXPECT_EQ(tabs->tabText(2), QStringLiteral("Tracking"));
  EXPECT_EQ(child<QPushButton>("ApplyBtn")->text(), QStringLiteral("Apply"));
  EXPECT_EQ(child<QPushButton>("CloseBtn")->text(), QStringLiteral("Close"));
  auto* threads = child<QComboBox>("NumThreadsCBX");
  ASSERT_EQ(threads->count(), 15);
  EXPECT_EQ(threads->itemText(0), QStringLiteral("1"));
  EXPECT_EQ(threads->itemText(14), QStringLiteral("15"));
  EXPECT_EQ(child<QLineEdit>("PasswordEdit")->echoMode(), QLineEdit::Password);
}

TEST_F(SettingsFormTest, FirstStartShowsFiveThreadsAndEmptyLogin) {
  form.show();
  EXPECT_EQ(child<QComboBox>("NumThreadsCBX")->currentText(), QStringLiteral("5"));
  EXPECT_TRUE(child<QLineEdit>("EmailEdit")->text().isEmpty());
  EXPECT_TRUE(child<QLineEdit>("PasswordEdit")->text().isEmpty());
  EXPECT_EQ(child<QTabWidget>("SettingsTabControl")->currentIndex(), 0);
}

TEST_F(SettingsFormTest, StoredThreadCountPicksItsItem) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  // A count with no item leaves the choice as it was (here the default).
  const Case cases[] = {{"12", "12"}, {"abc", "5"}, {"1", "1"}, {"15", "15"}, {"20", "5"}, {"0", "5"}, {"", "5"}};
  for (const Case& c : cases) {
    tessaly::test::TempDataDir own;
    AppSettings s;
    s.writeString(QStringLiteral("NumThreads"), QLatin1String(c.stored));
    MemorySecretStore store;
    SettingsForm f(s, store);
    f.show();
    EXPECT_EQ(f.findChild<QComboBox*>(QStringLiteral("NumThreadsCBX"))->currentText(), QLatin1String(c.shown))
        << "stored " << c.stored;
  }
}

TEST_F(SettingsFormTest, ApplyWritesLoginAndThreadsButThePasswordOnlyToTheStore) {
  // A password left in the file by an earlier build must not survive the next Apply.
  settings.writeString(QStringLiteral("PinterestPassword"), QStringLiteral("0ldScrambled"));
  form.show();
  child<QLineEdit>("EmailEdit")->setText(QStringLiteral("  maker@example.org \t"));
  child<QLineEdit>("PasswordEdit")->setText(QStringLiteral("  Tr0ub4dor&3  "));
  child<QComboBox>("NumThreadsCBX")->setCurrentText(QStringLiteral("9"));
  child<QPushButton>("ApplyBtn")->click();

  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(settings.readString(QStringLiteral("PinterestUsername")), QStringLiteral("maker@example.org"));
  EXPECT_EQ(settings.readString(QStringLiteral("NumThreads")), QStringLiteral("9"));
  EXPECT_EQ(settings.GetNumThreads(), 9);
  EXPECT_EQ(secrets.read(tessaly::kPinterestPasswordAccount), QStringLiteral("Tr0ub4dor&3"));
  const QString ini = iniText();
  EXPECT_FALSE(ini.contains(QStringLiteral("Tr0ub4dor"))) << ini.toStdString();
  EXPECT_FALSE(ini.contains(QStringLiteral("PinterestPassword"))) << ini.toStdString();
  EXPECT_FALSE(ini.contains(QStringLiteral("0ldScrambled"))) << ini.toStdString();

  // Opened again, the dialog shows what was stored.
  SettingsForm again(settings, secrets);
  again.show();
  EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("EmailEdit"))->text(), QStringLiteral("maker@example.org"));
  EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("PasswordEdit"))->text(), QStringLiteral("Tr0ub4dor&3"));
  EXPECT_EQ(again.findChild<QComboBox*>(QStringLiteral("NumThreadsCBX"))->currentText(), QStringLiteral("9"));
}

TEST_F(SettingsFormTest, CloseWritesNothing) {
  form.show();
  child<QLineEdit>("EmailEdit")->setText(QStringLiteral("someone"));
  child<QLineEdit>("PasswordEdit")->setText(QStringLiteral("secret"));
  child<QComboBox>("NumThreadsCBX")->setCurrentText(QStringLiteral("3"));
  child<QPushButton>("CloseBtn")->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(settings.iniExists());
  EXPECT_TRUE(secrets.read(tessaly::kPinterestPasswordAccount).isEmpty());

  // Opened again, it shows the stored count (still none: 5), not the choice that was thrown away.
  form.show();
  EXPECT_EQ(child<QComboBox>("NumThreadsCBX")->currentText(), QStringLiteral("5"));
}

TEST_F(SettingsFormTest, PasswordNoteOnlyWithAKeychainOtherwiseASessionNotice) {
  for (bool keychain : {true, false}) {
    MemorySecretStore store;
    store.setAvailable(keychain);
    SettingsForm f(settings, store);
    f.findChild<QTabWidget*>(QStringLiteral("SettingsTabControl"))->setCurrentIndex(SettingsForm::PinterestLoginPage);
    f.show();
    auto* note = f.findChild<QLabel*>(QStringLiteral("PasswordNoteLabel"));
    auto* notice = f.findChild<QLabel*>(QStringLiteral("KeychainNoticeLabel"));
    ASSERT_TRUE(note && notice);
    EXPECT_EQ(note->text(), QStringLiteral("(note: your password is encrypted)"));
    EXPECT_EQ(note->isVisible(), keychain) << keychain;
    EXPECT_EQ(notice->isVisible(), !keychain) << keychain;
    EXPECT_TRUE(notice->text().contains(QStringLiteral("No system keychain is available")));

    // Without a keychain the password still serves the rest of the session.
    f.findChild<QLineEdit*>(QStringLiteral("PasswordEdit"))->setText(QStringLiteral("pw"));
    f.findChild<QPushButton*>(QStringLiteral("ApplyBtn"))->click();
    EXPECT_EQ(store.read(tessaly::kPinterestPasswordAccount), QStringLiteral("pw"));
    EXPECT_FALSE(iniText().contains(QStringLiteral("pw\n")));
  }
}

TEST_F(SettingsFormTest, OpensOnTheTabLastShownUnlessACallerPicksOne) {
  auto* tabs = child<QTabWidget>("SettingsTabControl");
  form.show();
  tabs->setCurrentIndex(SettingsForm::PinterestLoginPage);
  form.reject();
  form.show();
  EXPECT_EQ(tabs->currentIndex(), SettingsForm::PinterestLoginPage);
  form.reject();
  form.setPage(SettingsForm::DownloadingThreadsPage);
  form.show();
  EXPECT_EQ(tabs->currentIndex(), SettingsForm::DownloadingThreadsPage);
}

TEST_F(SettingsFormTest, IsCentredOnTheMainWindow) {
  QWidget main;
  main.setGeometry(100, 80, 900, 700);
  main.show();
  SettingsForm f(settings, secrets, &main);
  f.show();
  const QRect m = main.frameGeometry();
  const QRect d = f.frameGeometry();
  EXPECT_EQ(d.left(), m.left() + m.width() / 2 - d.width() / 2);
  EXPECT_EQ(d.top(), m.top() + m.height() / 2 - d.height() / 2);
}

}  // namespace

TEST_F(SettingsFormTest, NetworkSettingsApplyAtOnceAndTheProxyPasswordStaysOutOfTheFile) {
  form.show();
  EXPECT_EQ(child<QSpinBox>("TimeoutSpin")->value(), 30);
  EXPECT_EQ(child<QLineEdit>("ProxyPasswordEdit")->echoMode(), QLineEdit::Password);
  child<QSpinBox>("TimeoutSpin")->setValue(7);
  child<QLineEdit>("ProxyEdit")->setText(QStringLiteral(" socks5://127.0.0.1:1080 "));
  child<QLineEdit>("ProxyUserEdit")->setText(QStringLiteral("ann"));
  child<QLineEdit>("ProxyPasswordEdit")->setText(QStringLiteral("Pr0xyPass"));
  child<QPushButton>("ApplyBtn")->click();

  EXPECT_EQ(settings.readString(QStringLiteral("RequestTimeout")), QStringLiteral("7"));
  EXPECT_EQ(settings.readString(QStringLiteral("Proxy")), QStringLiteral("socks5://127.0.0.1:1080"));
  EXPECT_EQ(settings.readString(QStringLiteral("ProxyUsername")), QStringLiteral("ann"));
  EXPECT_EQ(secrets.read(tessaly::kProxyPasswordAccount), QStringLiteral("Pr0xyPass"));
  EXPECT_FALSE(iniText().contains(QStringLiteral("Pr0xyPass")));
  // Requests made from now on use them.
  const tessaly::NetworkOptions& net = settings.hosts().network;
  EXPECT_EQ(net.timeoutSeconds, 7);
  EXPECT_EQ(net.proxy, QStringLiteral("socks5://127.0.0.1:1080"));
  EXPECT_EQ(net.proxyUser, QStringLiteral("ann"));
  EXPECT_EQ(net.proxyPassword, QStringLiteral("Pr0xyPass"));

  // A later start picks the password up from the store before the dialog is ever shown.
  AppSettings later;
  SettingsForm again(later, secrets);
  EXPECT_EQ(later.hosts().network.proxyPassword, QStringLiteral("Pr0xyPass"));
}

// What marks items as mine goes to the settings file as lists; the shared history store's
// password only to the secret store, even when typed into the address.
TEST_F(SettingsFormTest, TrackingSettingsKeepTheHistoryPasswordOutOfTheFile) {
  form.setPage(SettingsForm::TrackingPage);
  form.show();
  child<QLineEdit>("MyUsernamesEdit")->setText(QStringLiteral("@AnnMakes, pinterest.com/annshop/"));
  child<QLineEdit>("MyDomainsEdit")->setText(QStringLiteral("https://www.annshop.com/x; blog.ann.io"));
  child<QLineEdit>("HistoryUrlEdit")->setText(QStringLiteral(" postgresql://team:S3cretPw@db.example:5433/history "));
  child<QPushButton>("ApplyBtn")->click();

  EXPECT_EQ(settings.readString(QStringLiteral("MyUsernames")), QStringLiteral("annmakes, annshop"));
  EXPECT_EQ(settings.readString(QStringLiteral("MyDomains")), QStringLiteral("annshop.com, blog.ann.io"));
  EXPECT_EQ(settings.readString(QStringLiteral("HistoryUrl")), QStringLiteral("postgresql://team@db.example:5433/history"));
  EXPECT_EQ(secrets.read(tessaly::kHistoryPasswordAccount), QStringLiteral("S3cretPw"));
  EXPECT_FALSE(iniText().contains(QStringLiteral("S3cretPw")));

  // Shown again as kept; a cleared password leaves the keychain.
  form.hide();
  form.show();
  EXPECT_EQ(child<QLineEdit>("HistoryPasswordEdit")->text(), QStringLiteral("S3cretPw"));
  EXPECT_EQ(child<QLineEdit>("HistoryPasswordEdit")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(child<QLineEdit>("MyUsernamesEdit")->text(), QStringLiteral("annmakes, annshop"));
  child<QLineEdit>("HistoryPasswordEdit")->clear();
  child<QPushButton>("ApplyBtn")->click();
  EXPECT_TRUE(secrets.read(tessaly::kHistoryPasswordAccount).isEmpty());
}

// The window offers the time-out range tessaly-cli's --timeout takes, so a longer time-out set
// there or by hand is shown as it is and an Apply keeps it.
TEST_F(SettingsFormTest, TimeOutRangeIsTheDeclaredOneAndALongTimeOutSurvivesApply) {
  settings.writeString(QStringLiteral("RequestTimeout"), QStringLiteral("1200"));
  form.show();
  auto* spin = child<QSpinBox>("TimeoutSpin");
  EXPECT_EQ(spin->minimum(), 1);
  EXPECT_EQ(spin->maximum(), 3600);
  EXPECT_EQ(spin->value(), 1200);
  child<QPushButton>("ApplyBtn")->click();
  EXPECT_EQ(settings.readString(QStringLiteral("RequestTimeout")), QStringLiteral("1200"));
  EXPECT_EQ(settings.hosts().network.timeoutSeconds, 1200);
}

namespace {

// However the window system sizes it, the dialog never opens below what its content needs, and
// a squeezed size once saved does not come back.
TEST_F(SettingsFormTest, OpensNoSmallerThanItsContentAndForgetsASqueezedSize) {
  tessaly::gui::WindowSizes::keep(&form, settings, QSize());
  const QSize least = form.minimumSize();
  auto* tabs = child<QTabWidget>("SettingsTabControl");
  const QFontMetrics fm = form.fontMetrics();
  for (const char* name : {"EmailEdit", "PasswordEdit", "KeApiKeyEdit", "ProxyEdit", "ProxyUserEdit"})
    EXPECT_GE(child<QLineEdit>(name)->minimumWidth(), fm.averageCharWidth() * 20) << name;

  settings.writeString(tessaly::gui::WindowSizes::sizeKey(&form), QStringLiteral("273,200"));
  form.show();
  QApplication::processEvents();
  EXPECT_GE(form.width(), least.width());
  EXPECT_GE(form.height(), least.height());
  const QTabBar* bar = tabs->tabBar();
  EXPECT_LE(bar->tabRect(bar->count() - 1).right(), bar->width()) << "every tab caption fits, no scroll arrows";
  for (const char* name : {"EmailEdit", "ProxyEdit"})
    EXPECT_GE(child<QLineEdit>(name)->width(), fm.averageCharWidth() * 20) << name;
  form.reject();

  // A size the user chose above the floor of the shown dialog is kept.
  const QSize chosen = form.minimumSize().expandedTo(least) + QSize(60, 40);
  settings.writeString(tessaly::gui::WindowSizes::sizeKey(&form),
                       QStringLiteral("%1,%2").arg(chosen.width()).arg(chosen.height()));
  SettingsForm again(settings, secrets);
  tessaly::gui::WindowSizes::keep(&again, settings, QSize());
  again.show();
  EXPECT_EQ(again.size(), chosen);
}

// Without a keychain: the dialog says so, asks once before anything is kept in the file, and the
// file is the user's alone; the settings file never holds a secret either way.
TEST_F(SettingsFormTest, WithoutAKeychainSecretsGoToAnOwnerOnlyFileOnlyWhenTheUserAgrees) {
  QDir().mkpath(settings.DataDir);
  for (bool agree : {false, true}) {
    SCOPED_TRACE(agree ? "agrees" : "declines");
    const QString path = tessaly::SecretFile::pathIn(settings.DataDir);
    QFile::remove(path);
    auto inner = std::make_unique<MemorySecretStore>();
    inner->setAvailable(false);
    tessaly::FallbackSecretStore store(std::move(inner), path);
    tessaly::test::RecordingPort port;
    port.nextAnswer = agree;
    SettingsForm f(settings, store);
    f.setPort(&port);
    f.setPage(SettingsForm::PinterestLoginPage);
    f.show();
    auto* notice = f.findChild<QLabel*>(QStringLiteral("KeychainNoticeLabel"));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("No system keychain is available"))) << notice->text().toStdString();

    f.findChild<QLineEdit*>(QStringLiteral("PasswordEdit"))->setText(QStringLiteral("Tr0ub4dor"));
    f.findChild<QLineEdit*>(QStringLiteral("KeApiKeyEdit"))->setText(QStringLiteral("ke-5ecret"));
    f.findChild<QPushButton*>(QStringLiteral("ApplyBtn"))->click();
    ASSERT_EQ(port.confirms.size(), 1);
    EXPECT_TRUE(port.confirms.first().contains(QStringLiteral("only your user can read")));
    EXPECT_EQ(QFileInfo::exists(path), agree);
    EXPECT_EQ(store.read(tessaly::kKeywordsEverywhereAccount), QStringLiteral("ke-5ecret")) << "kept this session either way";
    const QString ini = iniText();
    EXPECT_FALSE(ini.contains(QStringLiteral("Tr0ub4dor")) || ini.contains(QStringLiteral("ke-5ecret"))) << ini.toStdString();
    if (agree) {
      EXPECT_EQ(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
      tessaly::SecretFile file(path);
      EXPECT_EQ(file.read(tessaly::kPinterestPasswordAccount), QStringLiteral("Tr0ub4dor"));
      EXPECT_EQ(file.read(tessaly::kKeywordsEverywhereAccount), QStringLiteral("ke-5ecret"));
      f.show();
      EXPECT_TRUE(notice->text().contains(QStringLiteral("in a file only you can read")));
    } else {
      // Declined: not asked again this session.
      f.show();
      f.findChild<QPushButton*>(QStringLiteral("ApplyBtn"))->click();
      EXPECT_EQ(port.confirms.size(), 1);
    }
  }
}

}  // namespace
