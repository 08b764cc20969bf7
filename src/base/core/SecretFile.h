#pragma once
// Secrets in a file only the user can read (mode 0600), for desktops without a keychain, as the
// credential stores of command-line tools keep theirs. It lives in the data folder, apart from
// the settings file, and is made only once the user has agreed to it.
#include <QString>

namespace tessaly {

class SecretFile {
public:
  explicit SecretFile(QString path);

  // "<data folder>/credentials".
  static QString pathIn(const QString& dataDir);

  const QString& path() const { return path_; }
  bool exists() const;
  // The stored secret, or empty when the file or the entry is missing or unreadable.
  QString read(const QString& account) const;
  // Stores (or, for an empty secret, removes) one entry; makes the file when missing. The file
  // is replaced whole through a new file that only the user may read, so no moment leaves the
  // secrets readable by others or half written. False, with the reason, when it fails.
  bool write(const QString& account, const QString& secret, QString* error = nullptr);
  // Makes the file (empty) when it is missing; an existing one is left as it is.
  bool create(QString* error = nullptr);

private:
  QString path_;
};

}  // namespace tessaly
