// The archive is checked by unzip itself (checksums, sizes, the central directory), with entries
// of every kind the workbook writer makes: stored, deflated whole, and streamed over many chunks.
#include "files/ZipWriter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace tessaly;

namespace {

QByteArray unzip(const QStringList& args, int* exitCode = nullptr) {
  QProcess p;
  p.start(QStringLiteral("unzip"), args);
  p.waitForFinished(60000);
  if (exitCode) *exitCode = p.exitCode();
  return p.readAllStandardOutput();
}

TEST(ZipWriter, ArchiveOfStoredDeflatedAndStreamedEntriesTestsClean) {
  QByteArray noise(300000, '\0');  // does not compress: deflate must still round-trip it
  auto* random = QRandomGenerator::global();
  for (char& c : noise) c = char(random->bounded(256));
  QByteArray streamed;

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("a.zip"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ZipWriter zip(&out);
    ASSERT_TRUE(zip.add(QStringLiteral("stored.bin"), noise, false));
    ASSERT_TRUE(zip.add(QStringLiteral("empty.txt"), QByteArray()));
    ASSERT_TRUE(zip.begin(QStringLiteral("dir/streamed.xml")));
    for (int i = 0; i < 3000; ++i) {
      const QByteArray piece = "<row r=\"" + QByteArray::number(i) + "\">" + noise.mid(i * 50, 50).toHex() + "</row>";
      streamed += piece;
      ASSERT_TRUE(zip.write(piece));
    }
    ASSERT_TRUE(zip.end());
    ASSERT_TRUE(zip.add(QStringLiteral("noise.bin"), noise));
    ASSERT_TRUE(zip.finish());
  }
  int code = -1;
  const QByteArray report = unzip({QStringLiteral("-t"), file}, &code);
  EXPECT_EQ(code, 0) << report.toStdString();
  EXPECT_EQ(unzip({QStringLiteral("-p"), file, QStringLiteral("dir/streamed.xml")}), streamed);
  EXPECT_EQ(unzip({QStringLiteral("-p"), file, QStringLiteral("noise.bin")}), noise);
  EXPECT_EQ(unzip({QStringLiteral("-p"), file, QStringLiteral("stored.bin")}), noise);
  EXPECT_EQ(unzip({QStringLiteral("-Z1"), file}), "stored.bin\nempty.txt\ndir/streamed.xml\nnoise.bin\n");
}

TEST(ZipWriter, RefusedBytesAndMisuseFailTheArchive) {
  QBuffer readOnly;
  readOnly.open(QIODevice::ReadOnly);
  ZipWriter refused(&readOnly);
  EXPECT_FALSE(refused.add(QStringLiteral("a.txt"), "abc"));
  EXPECT_FALSE(refused.finish());

  QBuffer out;
  out.open(QIODevice::WriteOnly);
  ZipWriter zip(&out);
  EXPECT_FALSE(zip.write("no entry open"));
  ASSERT_TRUE(zip.begin(QStringLiteral("a.txt")));
  EXPECT_FALSE(zip.begin(QStringLiteral("b.txt"))) << "one streamed entry at a time";
}

}  // namespace
