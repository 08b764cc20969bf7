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

namespace {

// Python's zipfile: the entry count it sees and the first entry whose checksum fails ("" none).
QString pythonZipCheck(const QString& file, qint64* count) {
  QProcess p;
  p.start(QStringLiteral("python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import sys, zipfile\n"
                          "z = zipfile.ZipFile(sys.argv[1])\n"
                          "print(len(z.namelist()))\n"
                          "print(z.testzip() or '')\n"),
           file});
  p.waitForFinished(300000);
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
  if (p.exitCode() != 0 || lines.size() < 2) return QStringLiteral("python failed: ") + QString::fromUtf8(p.readAllStandardError());
  *count = lines[0].toLongLong();
  return lines[1];
}

}  // namespace

TEST(ZipWriter, PastSixtyFiveThousandEntriesTheArchiveTakesZip64Records) {
  QTemporaryDir dir;
  for (const int entries : {100, 66000}) {
    SCOPED_TRACE(entries);
    const QString file = dir.filePath(QStringLiteral("many%1.zip").arg(entries));
    {
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      ZipWriter zip(&out);
      for (int i = 0; i < entries; ++i)
        ASSERT_TRUE(zip.add(QStringLiteral("xl/media/image%1.png").arg(i + 1), QByteArray::number(i), i % 2 == 0));
      ASSERT_TRUE(zip.finish());
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only an archive that needs them carries the ZIP64 end records.
    EXPECT_EQ(f.readAll().contains("PK\x06\x06"), entries > 65535);
    int code = -1;
    const QByteArray report = unzip({QStringLiteral("-tq"), file}, &code);
    EXPECT_EQ(code, 0) << report.toStdString();
    qint64 count = 0;
    EXPECT_EQ(pythonZipCheck(file, &count), QString());
    EXPECT_EQ(count, entries);
    EXPECT_EQ(unzip({QStringLiteral("-p"), file, QStringLiteral("xl/media/image%1.png").arg(entries)}),
              QByteArray::number(entries - 1));
  }
}

// Over 4 GiB in one streamed entry (and so past 4 GiB of offsets inside it): zeros, which deflate
// to a few megabytes, so the archive stays small while its entry does not. Slow (inflating 4 GiB
// twice to check it), so run on request: TESSALY_LARGE_ZIP_TEST=1.
TEST(ZipWriter, AnEntryPastFourGibibytesIsWrittenWithZip64Sizes) {
  if (qEnvironmentVariableIntValue("TESSALY_LARGE_ZIP_TEST") != 1)
    GTEST_SKIP() << "set TESSALY_LARGE_ZIP_TEST=1 to write and check a 4.3 GB entry";
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("large.zip"));
  const qint64 total = (qint64(1) << 32) + (qint64(200) << 20);
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ZipWriter zip(&out);
    ASSERT_TRUE(zip.add(QStringLiteral("first.txt"), "before"));
    ASSERT_TRUE(zip.begin(QStringLiteral("xl/worksheets/sheet1.xml"), true));
    const QByteArray chunk(8 << 20, '\0');
    for (qint64 done = 0; done < total; done += chunk.size()) ASSERT_TRUE(zip.write(chunk));
    ASSERT_TRUE(zip.end());
    ASSERT_TRUE(zip.add(QStringLiteral("last.txt"), "after"));
    ASSERT_TRUE(zip.finish());
  }
  int code = -1;
  const QByteArray report = unzip({QStringLiteral("-tq"), file}, &code);
  EXPECT_EQ(code, 0) << report.toStdString();
  qint64 count = 0;
  EXPECT_EQ(pythonZipCheck(file, &count), QString());
  EXPECT_EQ(count, 3);
  EXPECT_EQ(unzip({QStringLiteral("-p"), file, QStringLiteral("last.txt")}), "after");

  // The same entry begun as a plain one cannot describe its size: the archive fails, never lies.
  QFile sink(dir.filePath(QStringLiteral("plain.zip")));
  ASSERT_TRUE(sink.open(QIODevice::WriteOnly));
  ZipWriter plain(&sink);
  ASSERT_TRUE(plain.begin(QStringLiteral("big.xml")));
  const QByteArray chunk(8 << 20, '\0');
  for (qint64 done = 0; done < total; done += chunk.size()) ASSERT_TRUE(plain.write(chunk));
  EXPECT_FALSE(plain.end());
  EXPECT_FALSE(plain.finish());
}
