// `tessaly-cli trends ...` in-process against the fake trends site.
#include "CliRunner.h"
#include "QStringPrinter.h"

#include "FakeTrends.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include "files/ProjectFiles.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;
using tessaly::test::FakeTerm;
using tessaly::test::FakeTrends;

namespace {

// Each test gets its own fake trends site, data directory and output directory. The members are
// built in declaration order, and `baseArgs` needs `site` and `data` to exist before it reads
// them.
class TrendsCli : public ::testing::Test {
protected:
  // Every `runCli` call puts these arguments first, so the command talks only to the fake site and
  // writes only into this test's temporary data directory.
  QStringList baseArgs() { return {u"--trends-url"_s, site.root(), u"--data-dir"_s, data.path()}; }
  // Writes the raw bytes given, so a test controls line endings and blank lines exactly. Every
  // call writes the same `keywords.txt`, so a second call replaces the first file.
  QString keywordsFile(const QByteArray& text) {
    const QString path = outDir.filePath(u"keywords.txt"_s);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
  }
  FakeTrends site;
  tessaly::test::TempDataDir data;
  QTemporaryDir outDir;
};

// `generate` writes a `.qztf` project. The test reads that project back the way the window does
// and checks that each row kept its own chart.
TEST_F(TrendsCli, GenerateWritesTheProjectFileWithItsThumbnails) {
  const QString out = outDir.filePath(u"trends.qztf"_s);
  QString stdOut, err;
  // Standard output and standard error are captured separately, so the checks below can tell the
  // table channel apart from the progress and summary channel.
  const int rc = runCli(baseArgs() + QStringList{u"trends"_s, u"generate"_s, u"dog toys"_s, u"-o"_s, out}, &stdOut, &err);
  ASSERT_EQ(rc, 0) << err.toStdString();
  // The 37 requests match the "Read 37 of 37 pages" summary below, one request per page read.
  EXPECT_EQ(site.requests("/prefix_match/"), 37);
  EXPECT_TRUE(stdOut.isEmpty()) << "standard output carries the table only";
  // With `-o`, the row count and target path are reported on standard error, ending with a
  // newline, while standard output stays empty.
  EXPECT_TRUE(err.contains(u"75 rows written to "_s + out + u'\n')) << err.toStdString();
  // `trimmed` drops the trailing newline, so `last()` is the summary line and not an empty string.
  EXPECT_EQ(err.trimmed().split(u'\n').last(), u"Read 37 of 37 pages; added 75 trends."_s);

  // Read back as the window opens it: every row with its own picture and series.
  tessaly::test::RecordingPort port;
  tessaly::Workbench bench(port);
  tessaly::ResultsTable& grid = bench.freshTable(tessaly::TableId::Trends);
  // The project is loaded into a fresh Trends table through the same workbench catalogue the
  // window uses. Any loader warnings are collected in `port` and printed if loading is incomplete.
  const auto loaded = tessaly::ProjectFiles::load(grid, {out}, bench.catalogue(), port);
  ASSERT_TRUE(loaded.complete) << port.warnings.join(u'\n').toStdString();
  // Row 0 is the header, so the data rows are `rowCount() - 1`. This must match the "75 rows
  // written" message.
  ASSERT_EQ(grid.rowCount() - 1, 75);
  const int chart = tessaly::GetColIndex(grid, u"Chart"_s);
  const int seed = tessaly::GetColIndex(grid, u"Seed"_s);
  for (int r = 1; r < grid.rowCount(); ++r) {
    EXPECT_FALSE(grid.pictures().image(grid.cellPicture(chart, r)).isNull()) << r;
    // The chart cell holds the series wrapped in `<Z>` markup. `rowSeries` below strips it to read
    // the counts.
    EXPECT_TRUE(grid.cell(chart, r).startsWith(u"<Z>"_s)) << r;
  }
  // Row 1 is the first data row. The seed column repeats the phrase given to `generate`.
  EXPECT_EQ(grid.cell(seed, 1), u"dog toys"_s);
}

TEST_F(TrendsCli, EachCommandSendsItsCountryAndEndsWithItsSummary) {
  // Only the `related` case uses "cat tree"'s related term. "quiet term" has no metric values,
  // which gives the "skipped 1 term without history" part of the `latest` summary.
  site.setRelatedTerms(u"cat tree"_s, {{u"cat tower"_s, u"1,2"_s}});
  site.setMetrics(u"quiet term"_s, {});
  // The file holds two non-blank lines between CRLF endings, and the `keywords` and `related`
  // summaries expect 2 pages for them.
  const QString words = keywordsFile("cat tree\r\n\r\nno such term\r\n");
  const QString csv = outDir.filePath(u"t.csv"_s);
  struct Case {
    const char* name;
    QStringList args;
    int rc;
    std::string path, param;
    QString sent;
    QString lastLine;
  };
  // The `sent` column shows what the site receives: a region name becomes its codes joined with
  // "+", a lower-case code is upper-cased, and `related` with no `--country` sends "US".
  const Case cases[] = {
      {"generate, a region by name", {u"generate"_s, u"tea"_s, u"--country"_s, u"Southern-Europe"_s}, 0,
       "/prefix_match/", "country", u"IT+ES+PT+GR+MT"_s, u"Read 37 of 37 pages; added 75 trends."_s},
      {"keywords, a code", {u"keywords"_s, words, u"--country"_s, u"gb"_s}, 0, "/prefix_match/", "country", u"GB"_s,
       u"Read 2 of 2 pages; added 2 trends."_s},
      {"related, the default country", {u"related"_s, words}, 0, "/related_terms/", "country", u"US"_s,
       u"Read 2 of 2 pages; added 3 trends."_s},
      {"latest", {u"latest"_s, u"--country"_s, u"australasia"_s}, 0, "/metrics/", "country", u"AU+NZ"_s,
       u"Read 3 of 3 pages; added 2 trends; skipped 1 term without history."_s},
  };
  for (const Case& c : cases) {
    // Counters are cleared so that the parameter read below belongs to this case and not to an
    // earlier one.
    site.server().resetCounters();
    QString stdOut, err;
    EXPECT_EQ(runCli(baseArgs() + QStringList{u"trends"_s} + c.args + QStringList{u"-o"_s, csv}, &stdOut, &err), c.rc)
        << c.name << err.toStdString();
    // `value(0)` is the first recorded value. It is an empty string when no request reached the
    // path, so such a case fails here.
    EXPECT_EQ(site.params(c.path, c.param).value(0), c.sent) << c.name;
    EXPECT_EQ(err.trimmed().split(u'\n').last(), c.lastLine) << c.name;
    EXPECT_TRUE(QFile::exists(csv)) << c.name;
    // The file is removed so the next case's `exists` check proves that case wrote it.
    QFile::remove(csv);
  }
}

TEST_F(TrendsCli, NothingFoundAndBadInputs) {
  const QString csv = outDir.filePath(u"t.csv"_s);
  // "zzz" has no prefix terms, so the `keywords` run finds no row at all.
  site.setPrefixTerms(u"zzz"_s, {});
  struct Case {
    const char* name;
    QStringList args;
    int rc;
    QString inErr;
  };
  // In these cases a bad argument exits with 2, and no data or an unreadable file exits with 1.
  // The blank-seed case has an empty `inErr`, which any error text contains, so only its status is
  // checked.
  const Case cases[] = {
      {"no row: the no-data warning, status 1", {u"keywords"_s, keywordsFile("zzz\n"), u"-o"_s, csv}, 1,
       u"No data was returned from Pinterest for the keywords."_s},
      {"unknown country", {u"latest"_s, u"--country"_s, u"atlantis"_s, u"-o"_s, csv}, 2, u"--country"_s},
      {"a code list is not a name", {u"latest"_s, u"--country"_s, u"GB, IE"_s, u"-o"_s, csv}, 2, u"--country"_s},
      {"wrong output kind", {u"generate"_s, u"tea"_s, u"-o"_s, outDir.filePath(u"t.qzkf"_s)}, 2, u".qztf"_s},
      {"missing keywords file", {u"related"_s, outDir.filePath(u"none.txt"_s), u"-o"_s, csv}, 1, u"No such file"_s},
      {"blank seed", {u"generate"_s, u"  "_s, u"-o"_s, csv}, 2, QString()},
  };
  for (const Case& c : cases) {
    QString stdOut, err;
    EXPECT_EQ(runCli(baseArgs() + QStringList{u"trends"_s} + c.args, &stdOut, &err), c.rc) << c.name << err.toStdString();
    EXPECT_TRUE(err.contains(c.inErr)) << c.name << err.toStdString();
    // `csv` is never removed inside this loop, so one case that wrote it would also fail every
    // later case.
    EXPECT_FALSE(QFile::exists(csv)) << c.name;
  }
  // Both `latest` cases are rejected on `--country`, and this shows that no request reached
  // `/latest_available_date/` before that check.
  EXPECT_EQ(site.requests("/latest_available_date/"), 0);
}

}  // namespace

namespace {

// The site read as the signed-in browser shows it: markup with the answer's "&", "<" and ">"
// escaped. The command asks for and writes the terms as the site spells them.
TEST_F(TrendsCli, LatestTermsWithMarkupCharacters) {
  // The fake serves browser-style pages, in which "&", "<" and ">" in the answer arrive escaped.
  site.setBrowserPages(true);
  site.setTopTerms({u"mac & cheese"_s, u"a<b> c"_s});
  site.setMetrics(u"mac & cheese"_s, {10, 20, 30});
  site.setMetrics(u"a<b> c"_s, {4, 4});
  const QString csv = outDir.filePath(u"latest.csv"_s);
  QString out, err;
  ASSERT_EQ(runCli(baseArgs() + QStringList{u"trends"_s, u"latest"_s, u"-o"_s, csv}, &out, &err), 0) << err.toStdString();
  // The terms are sent unescaped, joined by commas into one parameter value.
  EXPECT_EQ(site.params("/metrics/", "terms"), QStringList{u"mac & cheese,a<b> c"_s});
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  // The written row holds the plain term followed by the "Latest Trends" label and the country.
  EXPECT_TRUE(text.contains(u",mac & cheese,Latest Trends,3,12,US,15,5,2,20,"_s)) << text.toStdString();
  EXPECT_TRUE(text.contains(u",a<b> c,Latest Trends,"_s)) << text.toStdString();
  // No entity from the escaped page survives into the CSV.
  EXPECT_FALSE(text.contains(u"&amp;"_s) || text.contains(u"&lt;"_s));
}

}  // namespace

namespace {

// Each row of a written trends project as "keyword -> counts", the counts read back from the
// series the row keeps hidden in its "Chart" cell.
QStringList rowSeries(const QString& project) {
  tessaly::test::RecordingPort port;
  tessaly::Workbench bench(port);
  tessaly::ResultsTable& grid = bench.freshTable(tessaly::TableId::Trends);
  // A single sentinel entry makes the caller's comparison fail with readable output instead of an
  // empty list.
  if (!tessaly::ProjectFiles::load(grid, {project}, bench.catalogue(), port).complete) return {u"(not loaded)"_s};
  const int chart = tessaly::GetColIndex(grid, u"Chart"_s);
  const int keyword = tessaly::GetColIndex(grid, u"Keyword"_s);
  QStringList rows;
  for (int r = 1; r < grid.rowCount(); ++r) {
    QString series = grid.cell(chart, r);
    // Only the tags are removed. What remains is the week entries separated by "|".
    series.remove(u"<Z>"_s).remove(u"</Z>"_s);
    QStringList counts;
    // Each entry keeps the text after its first "=". For example "a=10|b=20|" gives "10" and "20",
    // and the trailing empty part is skipped.
    for (const QString& week : series.split(u'|', Qt::SkipEmptyParts)) counts << week.section(u'=', 1);
    // The result is a line such as "cat tower -> 10/20/30".
    rows << grid.cell(keyword, r) + u" -> "_s + counts.join(u'/');
  }
  return rows;
}

// Answers written as captures of the site show them: "counts" before "term", bare arrays,
// blanks after ":" and ",", line breaks. Every term keeps its own series.
TEST_F(TrendsCli, RealShapedAnswersGiveEachTermItsOwnSeries) {
  // "cat tower" and "cat bed" have series of different lengths, so a mix-up between terms shows in
  // the counts.
  site.setRelatedTerms(u"cat tree"_s, {{u"cat tower"_s, u"10,20,30"_s}, {u"cat bed"_s, u"4,5"_s}});
  // The prefix answer lists "cat tree" among neighbours. `keywords` is expected to keep only the
  // exact term's row, with series 2/4/6.
  site.setPrefixTerms(u"cat tree"_s, {{u"cat tree toy"_s, u"9,9"_s}, {u"cat tree"_s, u"2,4,6"_s}, {u"cat trees"_s, u"1"_s}});
  const QString words = keywordsFile("cat tree\n");
  const QString out = outDir.filePath(u"shapes.qztf"_s);
  // Each writing is a combination of the fake's answer shapes: counts before term, bare arrays,
  // spaces after separators, one member per line.
  const struct {
    const char* name;
    FakeTrends::Writing writing;
  } writings[] = {
      {"counts first", {.countsFirst = true, .bareArrays = true}},
      {"blanks after colon and comma", {.spaced = true}},
      {"counts first with blanks", {.countsFirst = true, .bareArrays = true, .spaced = true}},
      {"counts first, one member a line", {.countsFirst = true, .pretty = true}},
  };
  const struct {
    QString command;
    QStringList rows;
  } commands[] = {
      {u"related"_s, {u"cat tower -> 10/20/30"_s, u"cat bed -> 4/5"_s}},
      {u"keywords"_s, {u"cat tree -> 2/4/6"_s}},
  };
  // Every answer shape is run with both commands, and `SCOPED_TRACE` names the pair in any
  // failure.
  for (const auto& w : writings) {
    site.setWriting(w.writing);
    for (const auto& c : commands) {
      SCOPED_TRACE(std::string(w.name) + ", " + c.command.toStdString());
      // A run that writes nothing then leaves no old project behind, so `rowSeries` reports "(not
      // loaded)".
      QFile::remove(out);
      QString stdOut, err;
      ASSERT_EQ(runCli(baseArgs() + QStringList{u"trends"_s, c.command, words, u"-o"_s, out}, &stdOut, &err), 0)
          << err.toStdString();
      EXPECT_EQ(rowSeries(out), c.rows);
    }
  }
}

}  // namespace
