#pragma once
// Where secrets (the Pinterest password, the Keywords Everywhere key) are kept: the system
// keychain in the window program, memory in tests. Never the settings file.
#include <QHash>
#include <QString>

namespace tessaly {

class SecretStore {
public:
  virtual ~SecretStore() = default;
  // False when no keychain service could be reached; the caller then keeps the value for the
  // running session only and tells the user so.
  virtual bool available() const = 0;
  virtual QString read(const QString& account) = 0;
  virtual bool write(const QString& account, const QString& secret) = 0;
};

class MemorySecretStore : public SecretStore {
public:
  bool available() const override { return available_; }
  QString read(const QString& account) override { return values_.value(account); }
  bool write(const QString& account, const QString& secret) override {
    values_.insert(account, secret);
    return available_;
  }
  void setAvailable(bool on) { available_ = on; }

private:
  QHash<QString, QString> values_;
  bool available_ = true;
};

inline const QString kSecretService = QStringLiteral("Tessaly");
inline const QString kPinterestPasswordAccount = QStringLiteral("PinterestPassword");
inline const QString kKeywordsEverywhereAccount = QStringLiteral("ApiKeyEdit");
inline const QString kProxyPasswordAccount = QStringLiteral("ProxyPassword");

}  // namespace tessaly
