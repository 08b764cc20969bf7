/*
 * Checks that both browser windows copy the saved Pinterest login to the clipboard. For each case
 * it builds a fresh data folder, settings, in-memory secret store and recording port, then clicks
 * the search browser's two copy menu items and the extraction browser's two copy buttons. A click
 * either replaces the clipboard text and reports nothing, or leaves the clipboard untouched and
 * reports exactly one message that names what is missing.
 */
#include "EngineProbe.h"

#include "RecordingPort.h"
#include "kit/SendTargets.h"
#include "browser/BrowserForm.h"
#include "browser/BrowserSearchForm.h"
#include "core/AppSettings.h"
#include "core/RunState.h"
#include "core/SecretStore.h"
#include "tools/ToolState.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

using namespace tessaly;
using namespace tessaly::gui;

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// Both browsers copy the saved Pinterest login for the user to paste: the name from the settings
// file, the password from the secret store only, never from the settings file.
TEST(CopyLogin, BothBrowsersCopyTheSavedNameAndTheKeychainPasswordOrSayWhatIsMissing) {
  // Both forms create web views, so the test skips with the engine's reason when no page can load.
  SKIP_WITHOUT_BROWSER_ENGINE();
  // %1 is filled per window: the search browser names the command in quotes, and the extraction
  // browser names "the ... button".
  const QString noName = u("There is no Pinterest username saved in the settings. Click %1 to save your Pinterest "
                           "username and password in the software settings.");
  const QString noPassword = u("There is no Pinterest password saved in the settings. Click %1 to save your "
                               "Pinterest username and password in the software settings.");
  struct Case {
    const char* name;
    const char* storedName;  // nullptr: no settings file at all
    const char* keychainPassword;
    bool nameCopied, passwordCopied;
  } cases[] = {
      {"both saved", "ann@example.com", "s3cret", true, true},
      {"no settings file", nullptr, "s3cret", false, true},
      {"blank name, no password", "   ", "", false, false},
  };
  // The objects are declared inside the loop, so no setting, secret or message carries over from
  // one case to the next.
  for (const Case& c : cases) {
    test::EngineDataDir dir;
    test::RecordingPort port;
    MemorySecretStore secrets;
    AppSettings settings;
    SendTargets targets;
    RunState run;
    ToolState state;
    if (c.storedName) {
      settings.writeString(u("PinterestUsername"), u(c.storedName));
      // A password left in the settings file in the clear is never used.
      settings.writeString(u("PinterestPassword"), u("from-the-ini"));
    }
    // An empty keychain password writes nothing to the store. So "blank name, no password" expects
    // the missing-password message even though the settings file holds "from-the-ini".
    if (*c.keychainPassword) secrets.write(kPinterestPasswordAccount, u(c.keychainPassword));
    BrowserSearchForm search(settings, secrets, port, targets, BrowserSearchForm::Services{});
    BrowserForm extraction(settings, secrets, port, run, state, [] {});

    // One entry per click. The expected name is the stored one trimmed, so "   " leaves nothing to
    // copy.
    struct Copy {
      std::function<void()> click;
      bool copied;
      QString expected, missing;
    } copies[] = {
        {[&] { search.CopyUserMIClick(); }, c.nameCopied, QString::fromUtf8(c.storedName ? c.storedName : "").trimmed(),
         noName.arg(u("\"Open Settings\""))},
        {[&] { search.CopyPassMIClick(); }, c.passwordCopied, u(c.keychainPassword),
         noPassword.arg(u("\"Open Settings\""))},
        {[&] { extraction.CopyUsernameBtnClick(); }, c.nameCopied,
         QString::fromUtf8(c.storedName ? c.storedName : "").trimmed(),
         noName.arg(u("the \"Open Settings\" button"))},
        {[&] { extraction.CopyPasswordBtnClick(); }, c.passwordCopied, u(c.keychainPassword),
         noPassword.arg(u("the \"Open Settings\" button"))},
    };
    for (const Copy& copy : copies) {
      // Seeding "before" tells a copy that was refused apart from one that copied an empty string.
      QApplication::clipboard()->setText(u("before"));
      // Cleared so each click's messages are checked on their own.
      port.informations.clear();
      copy.click();
      if (copy.copied) {
        EXPECT_EQ(QApplication::clipboard()->text(), copy.expected) << c.name;
        EXPECT_TRUE(port.informations.isEmpty()) << c.name;
      } else {
        EXPECT_EQ(QApplication::clipboard()->text(), u("before")) << c.name;
        EXPECT_EQ(port.informations, QStringList{copy.missing}) << c.name;
      }
    }
  }
}
