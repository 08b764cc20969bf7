// `tessaly-cli keywords generate` in-process against the fake autosuggest service.
#include "CliRunner.h"
#include "QStringPrinter.h"

#include "FakeTypeahead.h"
#include "TempDataDir.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;
using tessaly::test::FakePinterest;
using tessaly::test::FakeTypeahead;
using tessaly::test::TypeaheadFault;

namespace {

// Each test gets its own fake site with the autosuggest fake attached, a fresh data directory and
// an empty output directory, so request counts and written files start at zero.
class KeywordsGenerateCli : public ::testing::Test {
protected:
  // Prefix for every run: point the command at the fake site and at the temporary data directory;
  // the test appends the subcommand and its options.
  QStringList baseArgs() { return {u"--pinterest-url"_s, site.root(), u"--data-dir"_s, data.path()}; }
  FakePinterest site;
  FakeTypeahead typeahead{site};
  tessaly::test::TempDataDir data;
  QTemporaryDir outDir;
};

TEST_F(KeywordsGenerateCli, DogToysRangeZeroWritesTheKeywordsCsv) {
  const QString csv = outDir.filePath(u"kw.csv"_s);
  QString out, err;
  const int rc = runCli(baseArgs() + QStringList{u"keywords"_s, u"generate"_s, u"dog toys"_s, u"--range"_s, u"0"_s,
                                                 u"-o"_s, csv},
                        &out, &err);
  ASSERT_EQ(rc, 0) << err.toStdString();
  // Range 0 sends 37 autosuggest queries in all; the seed's own query is one of them.
  EXPECT_EQ(typeahead.requests(), 37);
  // Queries go out side by side, so they reach the fake in any order.
  EXPECT_TRUE(typeahead.terms().contains(u"dog toys "_s));
  // "dog toys ": "dog toys ideas", "dog toys for small spaces", "dog toys", "dog toys café";
  // each other query three new ones ("dog toys" is taken).
  const int rows = 4 + 36 * 3;
  EXPECT_TRUE(out.isEmpty()) << "standard output carries the table only";
  EXPECT_TRUE(err.contains(QString::number(rows) + u" rows written to "_s + csv + u'\n')) << err.toStdString();
  EXPECT_EQ(err.trimmed().split(u'\n').last(), u"Asked 37 of 37 queries; added 112 keywords."_s);

  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Rows end in CRLF; skipping empty parts drops the piece after the final line break, leaving the
  // header plus 112 rows.
  const QStringList lines = QString::fromUtf8(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 1 + rows);
  EXPECT_TRUE(lines[0].contains(u"Keyword"_s)) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].contains(u"dog toys ideas"_s)) << lines[1].toStdString();
}

TEST_F(KeywordsGenerateCli, EndsAndFails) {
  struct Case {
    const char* name;
    QStringList args;
    int rc;
    QString errHas;
  };
  // Only the query "cat " fails, so the "cat" seed fails on its first request while the "dog"
  // cases never reach the fault.
  typeahead.setFault(u"cat "_s, TypeaheadFault::NotFound);
  const QString out = outDir.filePath(u"x.csv"_s);
  const QList<Case> cases = {
      {"blank seed", {u" "_s, u"-o"_s, out}, 2, QString()},
      {"commas only", {u",,"_s, u"-o"_s, out}, 1, u"Asked 0 of 0 queries; added 0 keywords."_s},
      {"404 on the first query", {u"cat"_s, u"-o"_s, out}, 1, u"the service answered \"not found\""_s},
      {"range out of choices", {u"dog"_s, u"--range"_s, u"4"_s, u"-o"_s, out}, 2, u"--range"_s},
      {"wrong extension", {u"dog"_s, u"-o"_s, outDir.filePath(u"x.qzdf"_s)}, 2, u"qzkf"_s},
  };
  for (const Case& c : cases) {
    QString o, e;
    EXPECT_EQ(runCli(baseArgs() + QStringList{u"keywords"_s, u"generate"_s} + c.args, &o, &e), c.rc) << c.name;
    // An empty errHas checks only the exit status, as for the blank seed.
    if (!c.errHas.isEmpty()) {
      EXPECT_TRUE(e.contains(c.errHas)) << c.name << ": " << e.toStdString();
    }
  }
  // Every case writes to x.csv (the extension case writes to another name), and none may leave a
  // file behind, even those that end with status 1.
  EXPECT_FALSE(QFile::exists(out));
}

}  // namespace
