/*
 * Keeps account-to-secret pairs as percent-encoded "account=value" lines in one small file behind
 * a fixed comment header. Each read parses the whole file and looks up one account. Each write
 * parses it too, changes one entry in the map, serialises the full map and swaps it in by renaming
 * a freshly made owner-only file over the old one. A file larger than the size cap is read as
 * holding no entries.
 */
#include "core/SecretFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QUrl>

#include <cstdio>

namespace tessaly {

namespace {

constexpr qint64 kMaxFileBytes = 256 * 1024;  // a handful of keys; anything larger is not ours
const QByteArray kHeader = QByteArrayLiteral(
    "# Tessaly keeps the secrets here because no system keychain was available.\n"
    "# Only your user may read this file. Delete it to forget them.\n");

// account=value lines, both percent-encoded so no secret can break a line or the "=".
QMap<QString, QString> parse(const QByteArray& bytes) {
  QMap<QString, QString> entries;
  for (const QByteArray& raw : bytes.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const qsizetype eq = line.indexOf('=');
    // Skips lines with no "=" and lines whose account part is empty; encoding means "a%3Db=x"
    // gives account "a=b" and value "x".
    if (eq <= 0) continue;
    entries.insert(QUrl::fromPercentEncoding(line.left(eq)), QUrl::fromPercentEncoding(line.mid(eq + 1)));
  }
  return entries;
}

QByteArray serialise(const QMap<QString, QString>& entries) {
  QByteArray out = kHeader;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it)
    out += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value()) + '\n';
  return out;
}

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

}  // namespace

SecretFile::SecretFile(QString path) : path_(std::move(path)) {}

QString SecretFile::pathIn(const QString& dataDir) {
  return QDir(dataDir).filePath(QStringLiteral("credentials"));
}

bool SecretFile::exists() const { return QFileInfo(path_).isFile(); }

QString SecretFile::read(const QString& account) const {
  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes) return {};
  return parse(f.read(kMaxFileBytes)).value(account);
}

bool SecretFile::create(QString* error) {
  // An existing file is left exactly as it is, entries included.
  if (exists()) return true;
  // An empty account skips the edit step, so the entries already on disk (none when the file is
  // missing) are written back behind the header.
  return write(QString(), QString(), error);
}

bool SecretFile::write(const QString& account, const QString& secret, QString* error) {
  QMap<QString, QString> entries;
  {
    QFile current(path_);
    if (current.open(QIODevice::ReadOnly) && current.size() <= kMaxFileBytes) entries = parse(current.read(kMaxFileBytes));
  }
  if (!account.isEmpty()) {
    if (secret.isEmpty()) entries.remove(account);
    else entries.insert(account, secret);
  }
  QDir().mkpath(QFileInfo(path_).absolutePath());
  // The new file is born owner-only (not narrowed after the fact), then renamed over the old one.
  const QString fresh = path_ + QStringLiteral(".new");
  // Clears a leftover file from an earlier failed attempt, since the NewOnly open below refuses an
  // existing file.
  QFile::remove(fresh);
  QFile out(fresh);
  // Closes and deletes the partial new file, so a failure leaves the old file as the only copy.
  const auto fail = [&](const QString& why) {
    if (error) *error = path_ + QStringLiteral(": ") + why;
    out.close();
    QFile::remove(fresh);
    return false;
  };
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)) return fail(out.errorString());
  const QByteArray bytes = serialise(entries);
  if (out.write(bytes) != bytes.size() || !out.flush()) return fail(out.errorString());
  out.close();
  if (!out.setPermissions(kOwnerOnly)) return fail(out.errorString());
  // rename(2) replaces the old file in one step; QFile::rename would refuse an existing target.
  if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path_).constData()) != 0)
    return fail(QStringLiteral("could not replace the file"));
  return true;
}

}  // namespace tessaly
