// `tessaly-cli ke data` in-process against the fake Keywords Everywhere service: the key from the
// environment only, the list codes, the project file written, failures and the summary line.
#include "CliRunner.h"
#include "QStringPrinter.h"

#include "FakeKeywordsEverywhere.h"
#include "HostileServer.h"
#include "TempDataDir.h"

#include "core/SecretFile.h"
#include "core/SecretStore.h"
#include "files/ProjectFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <ostream>

using namespace Qt::StringLiterals;
using tessaly::test::FakeKeywordsEverywhere;
using tessaly::test::FakeRequest;
using tessaly::test::FakeResponse;
using tessaly::test::KeFault;

namespace {

class KeDataCli : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("TESSALY_KE_API_KEY", fake.apiKey().toUtf8());
    QFile f(keywordsFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBFred shoes\r\n\r\nblue hats\r\ngreen socks\r\n");
  }
  // The key is unset again so that it does not carry into other tests in the same process.
  void TearDown() override { qunsetenv("TESSALY_KE_API_KEY"); }
  QString keywordsFile() const { return outDir.filePath(u"kw.txt"_s); }
  // The fake's URL and the scratch data folder are global options, so they come before the ke
  // command.
  QStringList baseArgs() const { return {u"--ke-url"_s, fake.root(), u"--data-dir"_s, data.path()}; }

  FakeKeywordsEverywhere fake;
  tessaly::test::TempDataDir data;
  QTemporaryDir outDir;
};

TEST_F(KeDataCli, WritesTheProjectFileAndEndsWithTheSummary) {
  const QString out = outDir.filePath(u"ke.qkdf"_s);
  QString stdOut, err;
  const int rc = runCli(baseArgs() + QStringList{u"ke"_s, u"data"_s, keywordsFile(), u"--country"_s, u"uk"_s,
                                                 u"--currency"_s, u"GBP"_s, u"--source"_s, u"gkp"_s, u"-o"_s, out},
                        &stdOut, &err);
  ASSERT_EQ(rc, 0) << err.toStdString();
  ASSERT_EQ(fake.posts().size(), 1);
  const auto post = fake.posts().first();
  EXPECT_EQ(post.keywords, (QStringList{u"red shoes"_s, u"blue hats"_s, u"green socks"_s}));
  EXPECT_EQ(post.country, u"uk"_s);
  // --currency GBP reaches the service in lower case.
  EXPECT_EQ(post.currency, u"gbp"_s);
  EXPECT_EQ(post.dataSource, u"gkp"_s);
  // With -o naming a file, standard output stays empty, and both the written count and the summary
  // go to standard error, with the summary last. The key must appear in neither stream nor in the
  // file (611).
  EXPECT_TRUE(stdOut.isEmpty()) << "standard output carries the table only";
  EXPECT_TRUE(err.contains(u"3 rows written to "_s + out + u'\n')) << err.toStdString();
  EXPECT_EQ(err.trimmed().split(u'\n').last(), u"Filled 3 of 3 keywords in 1 request."_s);
  EXPECT_FALSE((stdOut + err).contains(fake.apiKey()));

  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  EXPECT_TRUE(saved.contains("red shoes"));
  // Monthly history is saved as "Month, Year=value|" pairs in one cell.
  EXPECT_TRUE(saved.contains("January, 2024=100|February, 2024=200|March, 2024=300|"));
  EXPECT_TRUE(saved.contains("ImageHex:")) << "the history thumbnails travel in the file";
  EXPECT_FALSE(saved.contains(fake.apiKey().toUtf8()));
}

TEST_F(KeDataCli, GlobalByDefaultAndFailuresEndWithStatusOne) {
  const QString csv = outDir.filePath(u"ke.csv"_s);
  QString stdOut, err;
  ASSERT_EQ(runCli(baseArgs() + QStringList{u"ke"_s, u"data"_s, keywordsFile(), u"-o"_s, csv}, &stdOut, &err), 0)
      << err.toStdString();
  // Without --country the country is still sent, as an empty value, with usd and the cli source as
  // defaults.
  EXPECT_TRUE(fake.posts().first().countrySent);
  EXPECT_EQ(fake.posts().first().country, QString());
  EXPECT_EQ(fake.posts().first().currency, u"usd"_s);
  EXPECT_EQ(fake.posts().first().dataSource, u"cli"_s);

  // Every request fails with a 503, so the run ends with 1, and the summary counts 0 filled and 1
  // failed request.
  fake.setFaultAlways(KeFault::ServerError);
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"ke"_s, u"data"_s, keywordsFile(), u"-o"_s, csv}, &stdOut, &err), 1);
  EXPECT_TRUE(err.contains(u"HTTP 503"_s)) << err.toStdString();
  EXPECT_EQ(err.trimmed().split(u'\n').last(), u"Filled 0 of 3 keywords in 1 request; 1 request failed."_s);

  // With the key removed from the environment, the run stops on an empty key before posting, so
  // the fake's post count stays the same.
  qunsetenv("TESSALY_KE_API_KEY");
  const int before = int(fake.posts().size());
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"ke"_s, u"data"_s, keywordsFile(), u"-o"_s, csv}, &stdOut, &err), 1);
  EXPECT_TRUE(err.contains(u"API key is empty"_s)) << err.toStdString();
  EXPECT_EQ(fake.posts().size(), before);
}

// The file holds every listed keyword, filled or not: the written count says rows, the summary
// says how many the answers filled.
TEST_F(KeDataCli, RowsWrittenAndRowsFilledAreCountedApart) {
  // keywords is 0 to use the fixture's three-line file, or else a count of generated lines. setUp
  // shapes a fresh fake. written and summary are the stderr prefix and last line that the case
  // expects.
  struct Case {
    const char* what;
    int keywords;  // 0: the three of the fixture's file
    std::function<void(FakeKeywordsEverywhere&)> setUp;
    int exit;
    const char* written;
    const char* summary;
  };
  const Case cases[] = {
      {"a keyword answered under another form", 0,
       [](FakeKeywordsEverywhere& f) {
         // The answer names "blue hat" instead of "blue hats", so that keyword is not counted as
         // filled, yet its row is still written: 3 rows, 2 filled.
         f.setElement(u"blue hats"_s, uR"({"keyword":"blue hat","vol":"10","cpc":{"currency":"$","value":"0.40"},"competition":"0.1","trend":[]})"_s);
       },
       0, "3 rows written to ", "Filled 2 of 3 keywords in 1 request."},
      {"the second of three batches failing", 200, [](FakeKeywordsEverywhere& f) { f.setFault(1, KeFault::ServerError); },
       3, "200 rows written to ", "Filled 110 of 200 keywords in 3 requests; 1 request failed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fake for each case keeps faults and answers from leaking between cases. It shares the
    // fixture's key, which SetUp already put into the environment.
    FakeKeywordsEverywhere ke(fake.apiKey());
    c.setUp(ke);
    QString list = keywordsFile();
    if (c.keywords > 0) {
      list = outDir.filePath(u"many.txt"_s);
      QFile f(list);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      for (int i = 0; i < c.keywords; ++i) f.write("keyword " + QByteArray::number(i) + "\n");
    }
    const QString csv = outDir.filePath(u"counted.csv"_s);
    QString stdOut, err;
    EXPECT_EQ(runCli({u"--ke-url"_s, ke.root(), u"--data-dir"_s, data.path(), u"ke"_s, u"data"_s, list, u"-o"_s, csv},
                     &stdOut, &err),
              c.exit)
        << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.written) + csv + u'\n')) << err.toStdString();
    EXPECT_EQ(err.trimmed().split(u'\n').last(), QString::fromUtf8(c.summary));
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The line count minus the header must equal the number of keywords listed: every keyword gets
    // a row whether it was filled or not.
    EXPECT_EQ(QString::fromUtf8(written.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts).size() - 1,
              c.keywords > 0 ? c.keywords : 3);
  }
}

// An answer that began with 200 and then stalled failed by stalling, not by its status.
TEST_F(KeDataCli, AStalledAnswerIsNamedAsAStall) {
  // The drip server starts an answer and then stalls. --timeout 1 makes the stall fail within a
  // second, and the message must name the stall, not the 200 status.
  tessaly::test::HostileServer drip(tessaly::test::HostileServer::Mode::Drip);
  QString err;
  EXPECT_EQ(runCli({u"--ke-url"_s, drip.url({}), u"--data-dir"_s, data.path(), u"--timeout"_s, u"1"_s, u"ke"_s,
                    u"data"_s, keywordsFile(), u"-o"_s, outDir.filePath(u"ke.csv"_s)},
                   nullptr, &err),
            1);
  EXPECT_TRUE(err.contains(u"The Keywords Everywhere request failed: it stalled: "_s)) << err.toStdString();
  EXPECT_FALSE(err.contains(u"HTTP 200"_s)) << err.toStdString();
}

// A desktop without a keychain keeps the window's key in the data folder's owner-only file; the
// command line reads it there, and the environment still comes first.
TEST_F(KeDataCli, ReadsTheKeyTheWindowKeptInTheCredentialsFile) {
  qunsetenv("TESSALY_KE_API_KEY");
  // The key is written to the data folder's credentials file under the Keywords Everywhere
  // account, and it is the only key available, since the environment was cleared.
  tessaly::SecretFile file(tessaly::SecretFile::pathIn(data.path()));
  ASSERT_TRUE(file.write(tessaly::kKeywordsEverywhereAccount, fake.apiKey()));
  const QString csv = outDir.filePath(u"ke.csv"_s);
  QString stdOut, err;
  ASSERT_EQ(runCli(baseArgs() + QStringList{u"ke"_s, u"data"_s, keywordsFile(), u"-o"_s, csv}, &stdOut, &err), 0)
      << err.toStdString();
  ASSERT_EQ(fake.posts().size(), 1);
  EXPECT_FALSE((stdOut + err).contains(fake.apiKey()));

  // A key in the environment wins over the file's (here a wrong one, which the service refuses).
  ASSERT_TRUE(file.write(tessaly::kKeywordsEverywhereAccount, u"not-the-key"_s));
  qputenv("TESSALY_KE_API_KEY", fake.apiKey().toUtf8());
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"ke"_s, u"data"_s, keywordsFile(), u"-o"_s, csv}, &stdOut, &err), 0)
      << err.toStdString();
  qunsetenv("TESSALY_KE_API_KEY");
  // With the environment cleared again, the wrong key in the file is sent and refused, so the run
  // ends with 1.
  EXPECT_EQ(runCli(baseArgs() + QStringList{u"ke"_s, u"data"_s, keywordsFile(), u"-o"_s, csv}, &stdOut, &err), 1)
      << "the file's wrong key is the one sent once the environment has none";
}

TEST_F(KeDataCli, UnknownCodesAreUsageErrors) {
  const QString csv = outDir.filePath(u"ke.csv"_s);
  // Each unknown country, currency or source code alone must give status 2, and none may cause a
  // post (727).
  for (const QStringList& extra : {QStringList{u"--country"_s, u"fr"_s}, QStringList{u"--currency"_s, u"abc"_s},
                                   QStringList{u"--source"_s, u"web"_s}}) {
    QString err;
    EXPECT_EQ(runCli(baseArgs() + QStringList{u"ke"_s, u"data"_s, keywordsFile()} + extra + QStringList{u"-o"_s, csv},
                     nullptr, &err),
              2)
        << extra.join(u' ').toStdString();
  }
  EXPECT_TRUE(fake.posts().isEmpty());
}

}  // namespace

// The keyword data read from the saved answer: every keyword gets its volume and its sum.
TEST_F(KeDataCli, TheSavedDataAnswerFillsVolumesAndSums) {
  QFile saved(QStringLiteral(TESSALY_FIXTURES "/ke_keyword_data.json"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const std::string answer = saved.readAll().toStdString();
  fake.server().route("/v1/get_keyword_data", [answer](const FakeRequest&) { return FakeResponse{200, answer}; });
  QFile list(keywordsFile());
  ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
  list.write("boho bedroom\nboho bedroom ideas\nboho bedroom zzz\n");
  list.close();
  const QString csv = outDir.filePath(u"saved.csv"_s);
  QString stdOut, err;
  ASSERT_EQ(runCli(baseArgs() + QStringList{u"ke"_s, u"data"_s, keywordsFile(), u"-o"_s, csv}, &stdOut, &err), 0)
      << err.toStdString();
  QFile written(csv);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(written.readAll());
  // Volumes come out with thousands separators and the cost per click with its currency sign.
  EXPECT_TRUE(text.contains(u"49,500"_s)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"12,100"_s)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"$0.62"_s)) << text.toStdString();
  EXPECT_TRUE(err.contains(u"Filled 3 of 3 keywords"_s)) << err.toStdString();
}
