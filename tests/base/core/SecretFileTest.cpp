// Secrets kept without a keychain: the owner-only file (its mode, its round trip, its updates)
// and the store that falls back to it only once the user has agreed.
#include "core/FallbackSecretStore.h"
#include "core/SecretFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace tessaly;

namespace {

mode_t modeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0777;
  return st.st_mode & 0777;
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SecretFileTest, IsReadableByTheOwnerOnlyFromBirthAndThroughEveryRewrite) {
  QTemporaryDir dir;
  SecretFile file(SecretFile::pathIn(dir.path()));
  EXPECT_FALSE(file.exists());
  EXPECT_EQ(file.read(QStringLiteral("ApiKeyEdit")), QString());

  // Whatever the process's umask would allow, the file never is group or world readable.
  const mode_t old = ::umask(0);
  ASSERT_TRUE(file.create());
  EXPECT_EQ(modeOf(file.path()), mode_t(0600));
  ASSERT_TRUE(file.write(QStringLiteral("ApiKeyEdit"), QStringLiteral("k3y")));
  EXPECT_EQ(modeOf(file.path()), mode_t(0600));
  ::umask(old);

  // A file someone widened is narrowed again by the next write.
  ASSERT_TRUE(QFile::setPermissions(file.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
  ASSERT_TRUE(file.write(QStringLiteral("ProxyPassword"), QStringLiteral("p")));
  EXPECT_EQ(modeOf(file.path()), mode_t(0600));
  EXPECT_FALSE(QFileInfo::exists(file.path() + QStringLiteral(".new"))) << "no temporary copy stays behind";
}

TEST(SecretFileTest, KeepsEveryAccountAndAnyCharacterApart) {
  QTemporaryDir dir;
  SecretFile file(SecretFile::pathIn(dir.path()));
  const QString awkward = QStringLiteral("a=b\nc%d # é \r\n=");
  ASSERT_TRUE(file.write(QStringLiteral("PinterestPassword"), awkward));
  ASSERT_TRUE(file.write(QStringLiteral("ApiKeyEdit"), QStringLiteral("k3y")));
  EXPECT_EQ(file.read(QStringLiteral("PinterestPassword")), awkward);
  EXPECT_EQ(file.read(QStringLiteral("ApiKeyEdit")), QStringLiteral("k3y"));
  EXPECT_EQ(bytesOf(file.path()).count('\n'), 4) << "two comment lines and one line per entry";

  // Replacing one entry keeps the other; an empty secret removes its entry.
  ASSERT_TRUE(file.write(QStringLiteral("ApiKeyEdit"), QStringLiteral("new")));
  EXPECT_EQ(file.read(QStringLiteral("ApiKeyEdit")), QStringLiteral("new"));
  EXPECT_EQ(file.read(QStringLiteral("PinterestPassword")), awkward);
  ASSERT_TRUE(file.write(QStringLiteral("PinterestPassword"), QString()));
  EXPECT_EQ(file.read(QStringLiteral("PinterestPassword")), QString());
  EXPECT_FALSE(bytesOf(file.path()).contains("PinterestPassword"));
}

TEST(SecretFileTest, AFolderItCannotWriteIsAnHonestFailure) {
  // A data "folder" that is a file: nothing can be made beneath it, whoever runs the test.
  QTemporaryDir dir;
  const QString notAFolder = dir.filePath(QStringLiteral("plain-file"));
  QFile plain(notAFolder);
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  SecretFile file(SecretFile::pathIn(notAFolder));
  QString why;
  EXPECT_FALSE(file.write(QStringLiteral("ApiKeyEdit"), QStringLiteral("k"), &why));
  EXPECT_TRUE(why.startsWith(file.path())) << why.toStdString();
  EXPECT_FALSE(file.exists());
}

class FallbackStoreTest : public ::testing::Test {
protected:
  FallbackSecretStore makeStore(bool keychain) {
    auto inner = std::make_unique<MemorySecretStore>();
    inner->setAvailable(keychain);
    return FallbackSecretStore(std::move(inner), SecretFile::pathIn(dir.path()));
  }
  QTemporaryDir dir;
};

TEST_F(FallbackStoreTest, WithoutAKeychainSecretsStayInTheSessionUntilTheUserAgrees) {
  FallbackSecretStore store = makeStore(false);
  EXPECT_FALSE(store.available());
  EXPECT_FALSE(store.usesFallbackFile());
  EXPECT_EQ(store.fallbackFile(), SecretFile::pathIn(dir.path()));

  EXPECT_FALSE(store.write(kKeywordsEverywhereAccount, QStringLiteral("session-key"))) << "kept for the session only";
  EXPECT_EQ(store.read(kKeywordsEverywhereAccount), QStringLiteral("session-key"));
  EXPECT_FALSE(QFileInfo::exists(store.fallbackFile())) << "no file before the user agrees";

  // Agreeing moves what the session holds into the file; later writes go there.
  ASSERT_TRUE(store.useFallbackFile());
  EXPECT_TRUE(store.usesFallbackFile());
  EXPECT_EQ(SecretFile(store.fallbackFile()).read(kKeywordsEverywhereAccount), QStringLiteral("session-key"));
  EXPECT_TRUE(store.write(kPinterestPasswordAccount, QStringLiteral("pw")));
  EXPECT_TRUE(store.write(kKeywordsEverywhereAccount, QStringLiteral("newer")));
  EXPECT_EQ(store.read(kKeywordsEverywhereAccount), QStringLiteral("newer")) << "the file's copy wins over the session's";

  // The next start (a new store on the same folder) finds them.
  FallbackSecretStore later = makeStore(false);
  EXPECT_TRUE(later.usesFallbackFile());
  EXPECT_EQ(later.read(kPinterestPasswordAccount), QStringLiteral("pw"));
  EXPECT_EQ(later.read(kKeywordsEverywhereAccount), QStringLiteral("newer"));
}

TEST_F(FallbackStoreTest, AKeychainTakesOverAndTheFileCopyGoes) {
  {
    FallbackSecretStore without = makeStore(false);
    ASSERT_TRUE(without.useFallbackFile());
    ASSERT_TRUE(without.write(kKeywordsEverywhereAccount, QStringLiteral("from-file")));
  }
  FallbackSecretStore with = makeStore(true);
  EXPECT_EQ(with.read(kKeywordsEverywhereAccount), QStringLiteral("from-file")) << "read until the keychain holds one";
  EXPECT_TRUE(with.write(kKeywordsEverywhereAccount, QStringLiteral("in-keychain")));
  EXPECT_EQ(with.keychain().read(kKeywordsEverywhereAccount), QStringLiteral("in-keychain"));
  EXPECT_EQ(SecretFile(with.fallbackFile()).read(kKeywordsEverywhereAccount), QString());
  EXPECT_EQ(with.read(kKeywordsEverywhereAccount), QStringLiteral("in-keychain"));
}

}  // namespace
