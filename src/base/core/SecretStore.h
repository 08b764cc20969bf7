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

  // Where secrets can go instead when no keychain answers: a file only the user can read, used
  // once the user agrees. Empty when this store offers none.
  virtual QString fallbackFile() const { return {}; }
  // True once the user has agreed (the file exists).
  virtual bool usesFallbackFile() const { return false; }
  // The user agreed: the file is made, and what was kept for the session moves there. False, with
  // the reason, when the file could not be made.
  virtual bool useFallbackFile(QString* error = nullptr) {
    if (error) *error = QStringLiteral("no file is offered");
    return false;
  }
  // The user declined the file for this session: not asked again until the next start.
  bool fallbackDeclined() const { return fallbackDeclined_; }
  void declineFallbackFile() { fallbackDeclined_ = true; }

private:
  bool fallbackDeclined_ = false;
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
// The password of a shared PostgreSQL history store whose address carries none.
inline const QString kHistoryPasswordAccount = QStringLiteral("HistoryPassword");

}  // namespace tessaly
