#pragma once
// A secret store that puts a file beside another store (the system keychain): while the
// keychain answers it is used as before; without one, secrets last for the session only until
// the user agrees to keep them in a file only the user can read (SecretFile).
#include "core/SecretFile.h"
#include "core/SecretStore.h"

#include <QSet>
#include <memory>

namespace tessaly {

class FallbackSecretStore : public SecretStore {
public:
  FallbackSecretStore(std::unique_ptr<SecretStore> keychain, const QString& filePath);

  bool available() const override;
  // The keychain's value; without one (or when it holds none), the file's, then the session's.
  QString read(const QString& account) override;
  // The keychain when it answers (a copy in the file is then removed), else the file once agreed
  // to, else the session. False when the value lasts for the session only.
  bool write(const QString& account, const QString& secret) override;

  QString fallbackFile() const override { return file_.path(); }
  bool usesFallbackFile() const override { return file_.exists(); }
  bool useFallbackFile(QString* error = nullptr) override;

  SecretStore& keychain() { return *keychain_; }

private:
  std::unique_ptr<SecretStore> keychain_;
  SecretFile file_;
  QSet<QString> sessionOnly_;  // accounts written while they could only be kept for the session
};

}  // namespace tessaly
