// `-o -` and what goes where: the table on standard output (CSV, or JSON Lines with --format
// jsonl), every message on standard error, --quiet, progress only on a terminal, and the real
// program in a shell pipe against the fake site.
#include "CliRunner.h"

#include "FakePinterest.h"
#include "TempDataDir.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using tessaly::test::FakePinterest;

namespace {

// Same layout as the search test's ids with prefix 8300000000. For example, i = 0 gives
// "83000000000000", which contains the "830000000000" checked below.
QStringList pinIds(int count) {
  QStringList ids;
  for (int i = 0; i < count; ++i) ids << u"8300000000%1"_s.arg(i, 4, 10, QLatin1Char('0'));
  return ids;
}

class StandardOutputCli : public ::testing::Test {
protected:
  // The fake holds 30 results and args asks for 20, so each run fills 20 rows from one query.
  void SetUp() override { fake.setSearchResults(u"red shoes"_s, pinIds(30)); }
  // globals go between the fixed global options and the search command; tail follows --total 20.
  QStringList args(const QStringList& globals, const QStringList& tail) {
    return QStringList{u"--pinterest-url"_s, fake.root(), u"--data-dir"_s, data.path(), u"--threads"_s, u"4"_s} +
           globals + QStringList{u"pins"_s, u"search"_s, u"red shoes"_s, u"--total"_s, u"20"_s} + tail;
  }
  FakePinterest fake;
  tessaly::test::TempDataDir data;
  QTemporaryDir outDir;
};

TEST_F(StandardOutputCli, DashWritesCsvToStandardOutputAndEveryMessageToStandardError) {
  QString out, err;
  ASSERT_EQ(runCli(args({}, {u"-o"_s, u"-"_s}), &out, &err), 0) << err.toStdString();
  // The table on standard output starts straight with the header, with no U+FEFF byte-order mark.
  EXPECT_FALSE(out.startsWith(QChar(0xFEFF))) << "no byte-order mark in a pipe";
  const QStringList lines = out.split(u"\r\n"_s, Qt::SkipEmptyParts);
  // One header line plus the 20 rows asked for by --total.
  ASSERT_EQ(lines.size(), 1 + 20);
  EXPECT_TRUE(lines[0].startsWith(u"Image,Pin ID,Title,Saves"_s));
  EXPECT_TRUE(lines[1].contains(u"830000000000"_s));
  EXPECT_TRUE(err.contains(u"20 rows written to standard output\n"_s)) << err.toStdString();
  // The summary goes to standard error only, never mixed into the table.
  EXPECT_FALSE(out.contains(u"rows written"_s));
}

TEST_F(StandardOutputCli, FormatJsonlWritesOneObjectPerLine) {
  // JSON Lines comes either from --format jsonl with -o -, or from the .jsonl extension alone when
  // writing to a file.
  for (const bool toFile : {false, true}) {
    SCOPED_TRACE(toFile ? "-o rows.jsonl" : "-o - --format jsonl");
    QString out, err;
    const QString file = outDir.filePath(u"rows.jsonl"_s);
    const QStringList globals = toFile ? QStringList{} : QStringList{u"--format"_s, u"jsonl"_s};
    ASSERT_EQ(runCli(args(globals, {u"-o"_s, toFile ? file : u"-"_s}), &out, &err), 0) << err.toStdString();
    QByteArray bytes = out.toUtf8();
    if (toFile) {
      EXPECT_TRUE(out.isEmpty());
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      bytes = f.readAll();
    }
    // Splitting on '\n' gives 21 parts with the last one empty. That means each of the 20 objects
    // ends with a line break and there are no blank lines between them.
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 20 + 1);
    EXPECT_TRUE(lines.last().isEmpty());
    for (qsizetype i = 0; i < 20; ++i) {
      QJsonParseError e{};
      const QJsonDocument doc = QJsonDocument::fromJson(lines[i], &e);
      ASSERT_EQ(e.error, QJsonParseError::NoError) << lines[i].toStdString();
      ASSERT_TRUE(doc.isObject());
      // The pin id is written as a JSON string, not a number.
      EXPECT_TRUE(doc.object().value(u"Pin ID"_s).isString());
    }
  }
}

TEST_F(StandardOutputCli, QuietLeavesStandardErrorEmptyOnSuccess) {
  QString out, err;
  // The fourth argument turns on terminal mode, so --quiet must silence even the progress lines.
  ASSERT_EQ(runCli(args({u"--quiet"_s}, {u"-o"_s, outDir.filePath(u"p.csv"_s)}), &out, &err, true), 0);
  EXPECT_TRUE(out.isEmpty());
  EXPECT_TRUE(err.isEmpty()) << err.toStdString();

  // A failure still says why, quiet or not.
  fake.setSearchNotFound(true);
  // The failing run uses the default non-terminal mode; its reason still reaches standard error
  // under --quiet.
  ASSERT_EQ(runCli(args({u"--quiet"_s}, {u"-o"_s, outDir.filePath(u"q.csv"_s)}), &out, &err), 1);
  EXPECT_FALSE(err.isEmpty());
}

TEST_F(StandardOutputCli, ProgressIsDrawnOnlyOnATerminal) {
  for (const bool terminal : {false, true}) {
    QString out, err;
    ASSERT_EQ(runCli(args({}, {u"-o"_s, outDir.filePath(u"p.csv"_s)}), &out, &err, terminal), 0);
    // The "Done" line shows up exactly when terminal mode is on, while the summary line appears in
    // both modes.
    EXPECT_EQ(err.split(u'\n').contains(u"Done"_s), terminal) << err.toStdString();
    EXPECT_TRUE(err.contains(u"20 rows written to "_s));
  }
}

TEST_F(StandardOutputCli, PlainNumbersReachTheCsv) {
  QString out, err;
  ASSERT_EQ(runCli(args({u"--plain-numbers"_s}, {u"-o"_s, u"-"_s}), &out, &err), 0) << err.toStdString();
  const QStringList lines = out.split(u"\r\n"_s, Qt::SkipEmptyParts);
  ASSERT_GT(lines.size(), 1);
  ASSERT_TRUE(lines[0].startsWith(u"Image,Pin ID,Title,Saves,"_s));
  // The fixture's pins have thousands of saves, which the table writes as "15,230".
  const QString saves = lines[1].section(u',', 3, 3);
  // At least four digits shows the count was in the thousands and kept all its digits.
  EXPECT_GE(saves.size(), 4) << lines[1].toStdString();
  EXPECT_TRUE(std::all_of(saves.cbegin(), saves.cend(), [](QChar c) { return c.isDigit(); })) << saves.toStdString();
}

#ifdef TESSALY_CLI_PROGRAM
// Built only when TESSALY_CLI_PROGRAM is defined. Each word is wrapped in single quotes for sh,
// and head -n 3 closes the pipe after three lines.
TEST_F(StandardOutputCli, TheProgramInAPipeGivesCsvLines) {
  QStringList words = args({}, {u"-o"_s, u"-"_s});
  QString command = u"'"_s + QStringLiteral(TESSALY_CLI_PROGRAM) + u"'"_s;
  for (const QString& w : words) command += u" '"_s + w + u"'"_s;
  command += u" | head -n 3"_s;
  QProcess shell;
  shell.start(u"sh"_s, {u"-c"_s, command});
  // The program runs against the fake site, so the wait allows up to two minutes.
  ASSERT_TRUE(shell.waitForFinished(120000));
  // sh gives the exit status of the last command in the pipeline, which is head's.
  EXPECT_EQ(shell.exitCode(), 0);
  const QStringList lines = QString::fromUtf8(shell.readAllStandardOutput()).split(u"\r\n"_s, Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith(u"Image,Pin ID,Title"_s));
  EXPECT_TRUE(lines[1].contains(u"830000000000"_s));
  // Standard error is not piped to head, so the summary line still arrives in full.
  EXPECT_TRUE(QString::fromUtf8(shell.readAllStandardError()).contains(u"rows written to standard output"_s));
}
#endif

}  // namespace
