// `tessaly-cli annotations ...` run in-process against the fake site: the file of rows, the
// written line, the summary as the last line of standard error, and refusals.
#include "CliRunner.h"
#include "QStringPrinter.h"

#include "FakeAnnotations.h"
#include "FakePinterest.h"
#include "TempDataDir.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;
using tessaly::test::FakeAnnotations;
using tessaly::test::FakeInterest;
using tessaly::test::FakePinterest;
using tessaly::test::PinFault;

namespace {

// Each test gets its own fixture: a fake site, the annotation data registered on it, a temporary
// data directory for the CLI and a temporary directory for the files it writes.
class AnnotationsCli : public ::testing::Test {
protected:
  // The initializer relies on declaration order: `fake` is declared before `annotations`, so it
  // already exists when `annotations` is built on it.
  AnnotationsCli() : annotations(fake) {}
  // These are the global options every run starts with. The site points at the fake, the data
  // directory is the temporary one, and five threads is the bound that the search test checks
  // against the fake server's peak concurrency.
  QStringList baseArgs() {
    return {u"--pinterest-url"_s, fake.root(), u"--data-dir"_s, data.path(), u"--threads"_s, u"5"_s};
  }
  // `pins` pins of four annotations each, neighbours sharing one; interest 900003 stays at 0.
  QStringList stock(int pins) {
    QStringList pinIds;
    for (int p = 0; p < pins; ++p) {
      QStringList ids;
      for (int a = 0; a < 4; ++a) {
        // Pins step by 3 but hold 4 ids, so each pin's last annotation is the next pin's first.
        // For example, pin 0 gets n = 0..3 and pin 1 gets n = 3..6, so interest 900003 sits on
        // both.
        const int n = p * 3 + a;
        const QString id = QString::number(900000 + n);
        annotations.addInterest({.id = id, .name = u"Boho Idea "_s + QString::number(n),
                                 .volumes = {n == 3 ? 0 : 2000 + n}});
        ids << id;
      }
      // The `LL` suffix is needed because 8300000000000 does not fit in a 32-bit int.
      pinIds << QString::number(8300000000000LL + p);
      annotations.addPin(pinIds.last(), ids);
    }
    return pinIds;
  }
  // Empty lines are dropped. This uses EXPECT rather than ASSERT, so a file that will not open
  // yields an empty list and the caller's size or `at()` checks fail instead.
  QStringList lines(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
  FakePinterest fake;
  FakeAnnotations annotations;
  tessaly::test::TempDataDir data;
  QTemporaryDir outDir;
};

TEST_F(AnnotationsCli, BohoBedroomSearchWritesFiftyRows) {
  // 30 pins give 91 distinct interests (n = 0..90), which is more than the 50 asked for. The first
  // 50 distinct ones are Boho Idea 0 to 49.
  fake.setSearchResults(u"boho bedroom"_s, stock(30));
  const QString csv = outDir.filePath(u"ann.csv"_s);
  QString out, err;
  const int rc = runCli(baseArgs() + QStringList{u"annotations"_s, u"search"_s, u"boho bedroom"_s, u"--total"_s,
                                                 u"50"_s, u"-o"_s, csv},
                        &out, &err);
  ASSERT_EQ(rc, 0) << err.toStdString();
  EXPECT_TRUE(out.isEmpty()) << "standard output carries the table only";
  // The "rows written" message carries the exact output path and ends with a newline.
  EXPECT_TRUE(err.contains(u"50 rows written to "_s + csv + u'\n')) << err.toStdString();
  const QStringList rows = lines(csv);
  // 51 lines are the header plus 50 rows.
  ASSERT_EQ(rows.size(), 51);
  EXPECT_TRUE(rows.at(0).startsWith(u"Annotation,"_s)) << rows.at(0).toStdString();
  // Rows keep the name the pin lists; only the row the extra pass filled again is lower-cased.
  EXPECT_TRUE(rows.at(1).startsWith(u"Boho Idea 0,"_s)) << rows.at(1).toStdString();
  // Rows 1 to 4 hold n = 0..3, so row 4 is the zero-volume interest 900003.
  EXPECT_TRUE(rows.at(4).startsWith(u"boho idea 3,"_s)) << rows.at(4).toStdString();
  EXPECT_TRUE(rows.at(50).startsWith(u"Boho Idea 49,"_s)) << rows.at(50).toStdString();
  // The zero-volume interest sits on two pins, so the search asked it twice; then its detail pass
  // and the one extra pass.
  EXPECT_EQ(annotations.interestRequests(u"900003"_s), 4);
  EXPECT_LE(fake.server().maxConcurrent(), 5);
  // Two detail passes are the regular one plus the extra pass for the interest whose volume came
  // back 0.
  EXPECT_TRUE(err.trimmed().split(u'\n').last().startsWith(u"Collected 50 annotations over 2 detail passes; last pass: "_s))
      << err.toStdString();
}

TEST_F(AnnotationsCli, PinsAndKeywordsFromFiles) {
  stock(2);
  const QString links = outDir.filePath(u"links.txt"_s);
  QFile lf(links);
  ASSERT_TRUE(lf.open(QIODevice::WriteOnly));
  // One pin is listed by bare id and the other by a full pin link on the fake root. Both forms
  // must be read as pins.
  lf.write(QByteArray("8300000000000\n") + fake.root().toUtf8() + "/pin/8300000000001/\n");
  lf.close();
  const QString csv = outDir.filePath(u"pins.csv"_s);
  QString out, err;
  ASSERT_EQ(runCli(baseArgs() + QStringList{u"annotations"_s, u"pins"_s, links, u"-o"_s, csv}, &out, &err), 0)
      << err.toStdString();
  EXPECT_TRUE(out.isEmpty()) << "standard output carries the table only";
  EXPECT_TRUE(err.contains(u"8 rows written to "_s + csv + u'\n')) << err.toStdString();  // the shared annotation once per pin

  const QString words = outDir.filePath(u"words.txt"_s);
  QFile wf(words);
  ASSERT_TRUE(wf.open(QIODevice::WriteOnly));
  // Two lines differ only in case and yield one row, so three lines give 2 rows.
  wf.write("Boho Idea 1\nboho idea 1\nBoho Idea 4\n");
  wf.close();
  const QString kcsv = outDir.filePath(u"words.csv"_s);
  out.clear();
  err.clear();
  ASSERT_EQ(runCli(baseArgs() + QStringList{u"annotations"_s, u"keywords"_s, words, u"-o"_s, kcsv}, &out, &err), 0)
      << err.toStdString();
  EXPECT_TRUE(out.isEmpty()) << "standard output carries the table only";
  EXPECT_TRUE(err.contains(u"2 rows written to "_s + kcsv + u'\n')) << err.toStdString();
  // The 3 and 11 match the word count and length of "boho idea 1", as 2,12 and 2,11 do for the
  // corner keywords below. The volume 2001 is accepted either bare as 2,001 or quoted.
  EXPECT_TRUE(lines(kcsv).at(1).startsWith(u"boho idea 1,3,11,2,001,"_s) || lines(kcsv).at(1).startsWith(u"boho idea 1,3,11,\"2,001\""_s))
      << lines(kcsv).at(1).toStdString();
}

TEST_F(AnnotationsCli, KeywordsWithoutInterestPagesFail) {
  annotations.addInterest({.id = u"960"_s, .name = u"Quiet Corner"_s, .raw = "{}"});
  // The interest page for 961 reports a volume of 0, which counts as an answer.
  annotations.addInterest({.id = u"961"_s, .name = u"Loud Corner"_s, .volumes = {0}});
  const QString words = outDir.filePath(u"words.txt"_s);
  const QString csv = outDir.filePath(u"words.csv"_s);
  // Rewrites the word file (truncating it) before each run and writes to the same CSV, returning
  // the CLI's exit code.
  const auto run = [&](const QByteArray& list, QString* err) {
    QFile wf(words);
    EXPECT_TRUE(wf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    wf.write(list);
    wf.close();
    QString out;
    return runCli(baseArgs() + QStringList{u"annotations"_s, u"keywords"_s, words, u"-o"_s, csv}, &out, err);
  };
  QString err;
  // Every answer said nothing about its interest: the keywords stay, the run failed. A "data"
  // object that names no interest says nothing either.
  for (const char* raw : {"{}", "{\"resource_response\":{\"status\":\"success\",\"data\":null}}",
                          "{\"resource_response\":{\"status\":\"success\",\"code\":0,\"data\":{}}}",
                          "{\"resource_response\":{\"status\":\"success\",\"data\":{\"bookmark\":null,\"type\":\"interest\"}}}"}) {
    SCOPED_TRACE(raw);
    // Registers 960 again with this iteration's raw answer before the run.
    annotations.addInterest({.id = u"960"_s, .name = u"Quiet Corner"_s, .raw = raw});
    err.clear();
    EXPECT_EQ(run("Quiet Corner\n", &err), 1);
    EXPECT_TRUE(err.trimmed().split(u'\n').last().endsWith(u" 1 of 1 row got no interest page."_s)) << err.toStdString();
    // The keyword row is still written, with "not-found" in the two columns the interest page
    // would have filled.
    EXPECT_TRUE(lines(csv).at(1).startsWith(u"quiet corner,2,12,not-found,not-found,"_s)) << lines(csv).at(1).toStdString();
  }
  // A page that says 0 is an answer; with one row read the run is a partial result and names the other.
  err.clear();
  // Exit code 3 marks a partial result, distinct from 1 for a failed run.
  EXPECT_EQ(run("Quiet Corner\nLoud Corner\n", &err), 3) << err.toStdString();
  EXPECT_TRUE(err.contains(u"tessaly-cli: partial result: 1 of 2 rows lost\n"_s)) << err.toStdString();
  EXPECT_TRUE(err.trimmed().split(u'\n').last().endsWith(u" 1 of 2 rows got no interest page."_s)) << err.toStdString();
  // The loud corner row carries the 0 its page reported instead of "not-found".
  EXPECT_TRUE(lines(csv).at(2).startsWith(u"loud corner,2,11,0,"_s)) << lines(csv).at(2).toStdString();
}

// A tracked keyword list whose interest answers name no interest earns a failed run: nothing of
// it is stored as an item with a volume of 0.
TEST_F(AnnotationsCli, TrackedKeywordsWithoutInterestPagesAreAFailedRun) {
  annotations.addInterest({.id = u"960"_s, .name = u"Quiet Corner"_s,
                           .raw = "{\"resource_response\":{\"status\":\"success\",\"code\":0,\"data\":{}}}"});
  const QString words = outDir.filePath(u"words.txt"_s);
  QFile wf(words);
  ASSERT_TRUE(wf.open(QIODevice::WriteOnly));
  wf.write("Quiet Corner\n");
  wf.close();
  QString out, err;
  // Adding the tracked list succeeds. Only running it below fails.
  ASSERT_EQ(runCli(baseArgs() + QStringList{u"track"_s, u"add"_s, u"annotations"_s, u"keywords"_s, words, u"--name"_s,
                                            u"corners"_s},
                   &out, &err),
            0)
      << err.toStdString();
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"track"_s, u"run"_s, u"corners"_s}, &out, &err), 1);
  EXPECT_TRUE(out.startsWith(u"corners: run 1 failed"_s)) << out.toStdString();
  const QString jsonl = outDir.filePath(u"corners.jsonl"_s);
  ASSERT_EQ(runCli(baseArgs() + QStringList{u"track"_s, u"export"_s, u"corners"_s, u"-o"_s, jsonl}, &out, &err), 0)
      << err.toStdString();
  const QStringList exported = lines(jsonl);
  // One exported line corresponds to the single run, recorded as failed.
  ASSERT_EQ(exported.size(), 1);
  EXPECT_TRUE(exported[0].contains(u"\"status\":\"failed\""_s)) << exported[0].toStdString();
  EXPECT_FALSE(exported[0].contains(u"not-given"_s)) << exported[0].toStdString();
}

// When the search finds nothing, the run exits 1 with the site's message and no output file is
// created.
TEST_F(AnnotationsCli, NothingFoundIsAnErrorWithoutAFile) {
  fake.setSearchNotFound(true);
  const QString csv = outDir.filePath(u"none.csv"_s);
  QString out, err;
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"annotations"_s, u"search"_s, u"zzz"_s, u"-o"_s, csv}, &out, &err), 1);
  EXPECT_TRUE(err.contains(u"No results were found. Try a different search phrase"_s)) << err.toStdString();
  EXPECT_FALSE(QFile::exists(csv));
}

}  // namespace
