// The values tessaly-cli refuses before any request goes out, and the ones at the edge it still
// accepts, from one table: counts, phrases, global options, input files.
#include "CliRunner.h"

#include "FakePinterest.h"
#include "TempDataDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tessaly::test::FakePinterest;

namespace {

struct Case {
  const char* name;
  QStringList args;  // "{dir}" stands for a scratch folder
  int status;
  QString said;      // on standard error; "{dir}" as above
};

class CliInputValidation : public ::testing::Test {
protected:
  QString expand(QString text) const { return text.replace(u"{dir}"_s, outDir.path()); }

  FakePinterest fake;
  tessaly::test::TempDataDir data;
  QTemporaryDir outDir;
};

TEST_F(CliInputValidation, RefusedAndAcceptedValues) {
  // Every search the fake answers is "not found", so an accepted value ends with status 1 after
  // one search request, and a refused one with status 2 before any.
  fake.setSearchNotFound(true);
  const QString total = u"--total takes a whole number from 1 to 1000000"_s;
  const QString search = u"pins"_s, s = u"search"_s, o = u"-o"_s, csv = u"{dir}/a.csv"_s;
  const Case cases[] = {
      {"total overflowing int", {search, s, u"red"_s, u"--total"_s, u"2147483647"_s, o, csv}, 2, total},
      {"total past the cap", {search, s, u"red"_s, u"--total"_s, u"1000001"_s, o, csv}, 2, total},
      {"total past long long", {search, s, u"red"_s, u"--total"_s, u"99999999999999999999"_s, o, csv}, 2, total},
      {"total zero", {search, s, u"red"_s, u"--total"_s, u"0"_s, o, csv}, 2, total},
      {"total negative", {search, s, u"red"_s, u"--total"_s, u"-3"_s, o, csv}, 2, total},
      {"total fraction", {search, s, u"red"_s, u"--total=1.5"_s, o, csv}, 2, total},
      {"total twice", {search, s, u"red"_s, u"--total"_s, u"5"_s, u"--total"_s, u"6"_s, o, csv}, 2,
       u"--total is given twice"_s},
      {"category total overflowing int", {search, u"category"_s, u"art"_s, u"--total"_s, u"2147483647"_s, o, csv}, 2,
       total},
      {"total at the cap", {search, s, u"red"_s, u"--total"_s, u"1000000"_s, o, csv}, 1, u"No results were found"_s},
      {"total joined by =", {search, s, u"red"_s, u"--total=1"_s, o, csv}, 1, u"No results were found"_s},
      {"empty phrase", {search, s, u""_s, o, csv}, 2, u"PHRASE is empty"_s},
      {"blank phrase", {search, s, u"  \t "_s, o, csv}, 2, u"PHRASE is empty"_s},
      {"phrase after --", {search, s, o, csv, u"--"_s, u"-red"_s}, 1, u"No results were found"_s},
      {"unknown option", {search, s, u"red"_s, u"--bogus"_s, o, csv}, 2, u"unknown option --bogus"_s},
      {"global option after the command", {search, s, u"red"_s, u"--threads"_s, u"3"_s, o, csv}, 2,
       u"--threads is a global option"_s},
      {"threads zero", {u"--threads"_s, u"0"_s, search, s, u"red"_s, o, csv}, 2,
       u"--threads takes a whole number from 1 to 15"_s},
      {"timeout zero", {u"--timeout"_s, u"0"_s, search, s, u"red"_s, o, csv}, 2,
       u"--timeout takes a whole number from 1 to 3600"_s},
      {"timeout past an hour", {u"--timeout"_s, u"3601"_s, search, s, u"red"_s, o, csv}, 2,
       u"--timeout takes a whole number from 1 to 3600"_s},
      {"timeout fraction", {u"--timeout"_s, u"2.5"_s, search, s, u"red"_s, o, csv}, 2,
       u"--timeout takes a whole number from 1 to 3600"_s},
      {"timeout at the edge", {u"--timeout"_s, u"3600"_s, search, s, u"red"_s, o, csv}, 1,
       u"No results were found"_s},
      {"blank proxy", {u"--proxy"_s, u" "_s, search, s, u"red"_s, o, csv}, 2, u"--proxy is empty"_s},
      {"links file missing", {search, u"links"_s, u"{dir}/none.txt"_s, o, csv}, 1,
       u"tessaly-cli: No such file: {dir}/none.txt\n"_s},
      {"links file a folder", {search, u"links"_s, u"{dir}"_s, o, csv}, 1, u"tessaly-cli: Not a file: {dir}\n"_s},
      {"convert input missing", {u"convert"_s, u"{dir}/none.qzdf"_s, o, csv}, 1,
       u"tessaly-cli: No such file: {dir}/none.qzdf\n"_s},
      // A usage error wins over a missing file: nothing is looked at before the words are right.
      {"convert input missing, output of another kind", {u"convert"_s, u"{dir}/none.qzdf"_s, o, u"{dir}/a.qzbf"_s}, 2,
       u"OUT must end in .qzdf, .csv, .txt, .html, .xlsx or .jsonl"_s},
      {"convert --feed to a file that is no page", {u"convert"_s, u"{dir}/none.qzdf"_s, o, u"{dir}/a.csv"_s, u"--feed"_s}, 2,
       u"--feed needs OUT to end in .html"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList args = {u"--pinterest-url"_s, fake.root(), u"--data-dir"_s, data.path()};
    for (const QString& a : c.args) args << expand(a);
    const int searchesBefore = fake.searchRequests();
    QString out, err;
    EXPECT_EQ(runCli(args, &out, &err), c.status) << err.toStdString();
    EXPECT_TRUE(err.contains(expand(c.said))) << err.toStdString();
    if (c.status == 2) {
      EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
      EXPECT_TRUE(err.trimmed().endsWith(u"--help)"_s)) << err.toStdString();
      EXPECT_EQ(fake.searchRequests(), searchesBefore);
    }
    EXPECT_FALSE(QFile::exists(outDir.filePath(u"a.csv"_s)));
  }
}

}  // namespace
