#include "core/FallbackSecretStore.h"

namespace tessaly {

FallbackSecretStore::FallbackSecretStore(std::unique_ptr<SecretStore> keychain, const QString& filePath)
    : keychain_(std::move(keychain)), file_(filePath) {}

bool FallbackSecretStore::available() const { return keychain_->available(); }

QString FallbackSecretStore::read(const QString& account) {
  if (keychain_->available()) {
    const QString value = keychain_->read(account);
    return value.isEmpty() && file_.exists() ? file_.read(account) : value;
  }
  // Without a keychain the file is the lasting copy; the store below still holds what was written
  // this session before the file was agreed to.
  const QString stored = file_.exists() ? file_.read(account) : QString();
  return stored.isEmpty() ? keychain_->read(account) : stored;
}

bool FallbackSecretStore::write(const QString& account, const QString& secret) {
  const bool keychain = keychain_->available();
  // A keychain that fails keeps the value for the session itself (the store below does that).
  if (keychain && keychain_->write(account, secret)) {
    // One place per secret: the keychain's copy wins and the file's would only linger.
    if (file_.exists() && !file_.read(account).isEmpty()) file_.write(account, QString());
    sessionOnly_.remove(account);
    return true;
  }
  if (file_.exists() && file_.write(account, secret)) {
    sessionOnly_.remove(account);
    // The session copy would otherwise outlive an emptied entry.
    if (secret.isEmpty() && !keychain) keychain_->write(account, QString());
    return true;
  }
  if (!keychain) keychain_->write(account, secret);
  if (secret.isEmpty()) sessionOnly_.remove(account);
  else sessionOnly_.insert(account);
  return false;
}

bool FallbackSecretStore::useFallbackFile(QString* error) {
  if (!file_.create(error)) return false;
  const QSet<QString> pending = sessionOnly_;
  for (const QString& account : pending) {
    const QString value = keychain_->read(account);
    if (!value.isEmpty() && !file_.write(account, value, error)) return false;
    sessionOnly_.remove(account);
  }
  return true;
}

}  // namespace tessaly
