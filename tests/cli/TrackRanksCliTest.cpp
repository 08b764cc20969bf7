// `tessaly-cli track ranks` against the fake site over runs whose answers change: where my pins
// ranked per search and run, absent from a complete run, not seen by a failed one.
#include "CliRunner.h"
#include "QStringPrinter.h"

#include "FakePinterest.h"
#include "TempDataDir.h"
#include "core/AppSettings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;
using tessaly::AppSettings;
using tessaly::test::FakePin;
using tessaly::test::FakePinterest;
using tessaly::test::PinFault;

namespace {

QString pin(int n) { return u"84000000000000%1"_s.arg(n, 2, 10, QLatin1Char('0')); }

class TrackRanksCli : public ::testing::Test {
protected:
  void SetUp() override { AppSettings().writeString(u"MyUsernames"_s, u"@MyShop"_s); }

  int cli(const QStringList& words, QString* out = nullptr, QString* err = nullptr) {
    QString o, e;
    const int rc = runCli(QStringList{u"--pinterest-url"_s, fake.root(), u"--threads"_s, u"4"_s} + words, &o, &e);
    if (out) *out = o;
    if (err) *err = e;
    return rc;
  }
  // What the search lists now, in order; pins 7 and 8 are pinned by "myshop", the rest by others.
  void lists(const QString& phrase, const QList<int>& pins, PinFault faultOfLast = PinFault::None) {
    QStringList ids;
    for (qsizetype i = 0; i < pins.size(); ++i) {
      const int n = pins[i];
      ids << pin(n);
      const bool mine = n == 7 || n == 8;
      fake.addPin(FakePin{pin(n), {}, i + 1 == pins.size() ? faultOfLast : PinFault::None,
                          [mine, n](QJsonObject& data) {
                            QJsonObject pinner = data.value(u"pinner"_s).toObject();
                            pinner.insert(u"username"_s, mine ? u"myshop"_s : u"someone%1"_s.arg(n));
                            data.insert(u"pinner"_s, pinner);
                            QJsonObject creator = data.value(u"native_creator"_s).toObject();
                            creator.insert(u"username"_s, mine ? u"myshop"_s : u"someone%1"_s.arg(n));
                            data.insert(u"native_creator"_s, creator);
                          },
                          {}});
    }
    fake.setSearchResults(phrase, ids);
  }
  // The CSV's rows as "Search|Keyword|Run|Run Status|Item|Rank|Rank Move|Result".
  QStringList rows(const QString& csv) {
    const QList<QStringList> lines = csvFields(csv);
    if (lines.isEmpty()) return {};
    const QStringList& header = lines.first();
    QStringList out;
    for (const QStringList& f : lines.mid(1)) {
      QStringList picked;
      for (const QString& t : {u"Search"_s, u"Keyword"_s, u"Run"_s, u"Run Status"_s, u"Item"_s, u"Rank"_s,
                               u"Rank Move"_s, u"Result"_s})
        picked << f.value(header.indexOf(t));
      out << picked.join(u'|');
    }
    return out;
  }
  QString path(const QString& name) const { return dir.filePath(name); }

  FakePinterest fake;
  tessaly::test::TempDataDir data;
  QTemporaryDir dir;
};

TEST_F(TrackRanksCli, MyPinsPerSearchAndRunAsTheAnswersChange) {
  for (const auto& [name, phrase] : {std::pair{u"boho"_s, u"boho bedroom"_s}, std::pair{u"attic"_s, u"attic room"_s}})
    ASSERT_EQ(cli({u"track"_s, u"add"_s, u"pins"_s, u"search"_s, phrase, u"--total"_s, u"10"_s, u"--name"_s, name}), 0);

  // Run by run: my pin 7 climbs for boho, then a failed run never reaches it; my pin 8 leaves
  // the attic results for a week and comes back.
  QString out, err;
  lists(u"boho bedroom"_s, {1, 2, 7});
  lists(u"attic room"_s, {8, 1});
  ASSERT_EQ(cli({u"track"_s, u"run"_s, u"--all"_s}, &out, &err), 0) << err.toStdString();
  lists(u"boho bedroom"_s, {7, 1, 2});
  lists(u"attic room"_s, {1, 2});
  ASSERT_EQ(cli({u"track"_s, u"run"_s, u"--all"_s}, &out, &err), 0) << err.toStdString();
  lists(u"boho bedroom"_s, {1, 2, 3}, PinFault::ServerError);
  lists(u"attic room"_s, {1, 8});
  EXPECT_EQ(cli({u"track"_s, u"run"_s, u"--all"_s}, &out, &err), 1);
  EXPECT_TRUE(out.contains(u"boho: run 6 failed"_s)) << out.toStdString();

  const QString csv = path(u"ranks.csv"_s);
  ASSERT_EQ(cli({u"track"_s, u"ranks"_s, u"-o"_s, csv}, &out, &err), 0) << err.toStdString();
  EXPECT_TRUE(err.contains(u"6 rows written to "_s + csv)) << err.toStdString();
  // The searches by name; runs 1, 3, 5 are attic's and 2, 4, 6 boho's (run --all goes by name).
  EXPECT_EQ(rows(csv), (QStringList{
                           u"attic|attic room|1|ok|%1|1||ranked"_s.arg(pin(8)),
                           u"attic|attic room|3|ok|%1|||not in results"_s.arg(pin(8)),
                           u"attic|attic room|5|ok|%1|2||ranked"_s.arg(pin(8)),
                           u"boho|boho bedroom|2|ok|%1|3||ranked"_s.arg(pin(7)),
                           u"boho|boho bedroom|4|ok|%1|1|2|ranked"_s.arg(pin(7)),
                           u"boho|boho bedroom|6|failed|%1|||not seen"_s.arg(pin(7)),
                       }))
      << rows(csv).join(u'\n').toStdString();

  // One search, as JSON Lines on standard output.
  ASSERT_EQ(cli({u"--format"_s, u"jsonl"_s, u"track"_s, u"ranks"_s, u"boho"_s, u"-o"_s, u"-"_s}, &out, &err), 0)
      << err.toStdString();
  const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << out.toStdString();
  const QJsonObject second = QJsonDocument::fromJson(lines[1].toUtf8()).object();
  EXPECT_EQ(second.value(u"Search"_s).toString(), u"boho"_s);
  EXPECT_EQ(second.value(u"Item"_s).toString(), pin(7));
  EXPECT_EQ(second.value(u"Result"_s).toString(), u"ranked"_s);

  EXPECT_EQ(cli({u"track"_s, u"ranks"_s, u"boho"_s, u"nosuch"_s, u"-o"_s, csv}, &out, &err), 1);
  EXPECT_TRUE(err.contains(u"no tracked search is named \"nosuch\""_s)) << err.toStdString();
  EXPECT_EQ(cli({u"track"_s, u"ranks"_s, u"-o"_s, path(u"ranks.qzdf"_s)}, &out, &err), 2);
}

TEST_F(TrackRanksCli, WithoutMyNamesTheEmptyTableSaysWhy) {
  AppSettings().writeString(u"MyUsernames"_s, QString());
  ASSERT_EQ(cli({u"track"_s, u"add"_s, u"pins"_s, u"search"_s, u"linen"_s, u"--name"_s, u"linen"_s}), 0);
  lists(u"linen"_s, {7, 1});
  QString out, err;
  ASSERT_EQ(cli({u"track"_s, u"run"_s, u"linen"_s}, &out, &err), 0) << err.toStdString();
  const QString csv = path(u"none.csv"_s);
  ASSERT_EQ(cli({u"track"_s, u"ranks"_s, u"-o"_s, csv}, &out, &err), 0) << err.toStdString();
  // The header line alone: no row of empty fields for a reader to count.
  EXPECT_TRUE(rows(csv).isEmpty()) << rows(csv).join(u'\n').toStdString();
  EXPECT_EQ(csvFields(csv).size(), 1);
  EXPECT_TRUE(err.contains(u"no usernames or domains of yours are set"_s)) << err.toStdString();
}

}  // namespace
