#pragma once
// Secrets in the system keychain (Secret Service, KWallet, macOS Keychain, Windows Credential
// Manager) through QtKeychain. When no keychain answers, values live in this object only, so
// they last until the program closes and never reach a file.
#include "core/SecretStore.h"

#include <QHash>
#include <QString>
#include <optional>

namespace tessaly {

class KeychainSecretStore : public SecretStore {
public:
  explicit KeychainSecretStore(const QString& service = kSecretService);

  // Asks the keychain once (a read of a probe entry) and remembers the answer.
  bool available() const override;
  QString read(const QString& account) override;
  // An empty secret removes the entry. False when the value could only be kept for this session.
  bool write(const QString& account, const QString& secret) override;

private:
  QString service_;
  mutable std::optional<bool> available_;
  QHash<QString, QString> session_;
};

}  // namespace tessaly
