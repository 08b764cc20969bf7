/*
 * Covers the case where no system keychain answers. One function picks the sentence the dialogs
 * show about where secrets are kept. The other asks once per session whether to switch the
 * SecretStore to its fallback file. A "No" and a failed switch both mark the file as declined, and
 * that mark stops any later asking.
 */
#include "app/SecretFileOffer.h"

#include "core/SecretStore.h"
#include "core/UserPort.h"

#include <QDir>

namespace tessaly::gui {

const QString kSecretFileQuestion = QStringLiteral(
    "No system keychain is available, so the passwords and the Keywords Everywhere API key can only be kept "
    "until Tessaly closes.\n\nKeep them in a file that only your user can read?\n%1");

// Four cases in order. A keychain gives empty text, a file in use gives its path, a file on offer
// gives the ask-on-apply text, and no file gives the session-only text.
QString secretKeepingNotice(const SecretStore& secrets) {
  if (secrets.available()) return {};
  if (secrets.usesFallbackFile())
    return QStringLiteral("No system keychain is available: passwords and the API key are kept in a file only you "
                          "can read (%1).")
        .arg(QDir::toNativeSeparators(secrets.fallbackFile()));
  if (!secrets.fallbackFile().isEmpty())
    return QStringLiteral("No system keychain is available: passwords and the API key are kept only until Tessaly "
                          "closes, unless you let Tessaly keep them in a file only you can read (asked when you "
                          "apply).");
  return QStringLiteral("No system keychain is available: the password is kept only until Tessaly closes.");
}

bool offerSecretFile(SecretStore& secrets, UserPort& port) {
  if (secrets.available()) return true;
  if (secrets.usesFallbackFile()) return true;
  // A declined file returns false without asking, so the question comes at most once per session.
  if (secrets.fallbackFile().isEmpty() || secrets.fallbackDeclined()) return false;
  if (!port.confirm(kSecretFileQuestion.arg(QDir::toNativeSeparators(secrets.fallbackFile())))) {
    secrets.declineFallbackFile();
    return false;
  }
  QString why;
  // On failure, why holds the reason; declining afterwards keeps the error from being followed by
  // the same question again.
  if (secrets.useFallbackFile(&why)) return true;
  port.error(QStringLiteral("Could not keep the secrets in a file: ") + why +
             QStringLiteral("\nThey are kept until Tessaly closes."));
  secrets.declineFallbackFile();
  return false;
}

}  // namespace tessaly::gui
