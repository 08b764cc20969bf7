// A keyword table cut into sets for the outside keyword tools, and what "Copy" takes from a set.
#include "RecordingPort.h"
#include "QStringPrinter.h"
#include "TempDataDir.h"

#include "keywords/KeywordSets.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace tessaly;
using namespace Qt::StringLiterals;

namespace {

// Members initialise in declaration order. The temporary data folder and the recording port exist
// before the Workbench, which must exist before its Keywords table is made and searched for the
// "Keyword" column.
struct Bench {
  test::TempDataDir data;
  test::RecordingPort port;
  Workbench bench{port};
  ResultsTable& keywords = bench.freshTable(TableId::Keywords);
  int keywordCol = GetColIndex(keywords, u"Keyword"_s);

  // Rows as the generator leaves them: a rank in column 1 and the keyword.
  void fill(const QStringList& words) {
    for (int i = 0; i < words.size(); ++i) {
      // Row 1 already exists in a fresh table and takes the first word; every later word adds a
      // row.
      const int r = i == 0 ? 1 : keywords.addRow();
      keywords.setCell(1, r, QString::number(i + 1));
      keywords.setCell(keywordCol, r, words.at(i));
    }
  }
};

QStringList numbered(int n) {
  QStringList out;
  for (int i = 1; i <= n; ++i) out << u"keyword %1"_s.arg(i);
  return out;
}

// Sets are cut in table order, with the last one holding the rest: 1700 at 800 gives 800, 800 and
// 100, and a set size above the count gives one set. Joining the sets must give back the words
// unchanged, with none lost or repeated.
TEST(KeywordSets, EveryKeywordLandsInExactlyOneSetInTableOrder) {
  struct Case {
    int keywords;
    int setSize;
    QList<int> sizes;
  } const cases[] = {
      {1700, 800, {800, 800, 100}},
      {1700, 2500, {1700}},
      {800, 800, {800}},
      {801, 800, {800, 1}},
      {5000, 2500, {2500, 2500}},
      {1, 800, {1}},
  };
  for (const Case& c : cases) {
    // A fresh Bench for each case, so rows from the previous case don't carry over.
    Bench b;
    const QStringList words = numbered(c.keywords);
    b.fill(words);
    const QList<QStringList> sets = CreateKeywordSets(b.keywords, b.keywordCol, c.setSize);
    QList<int> sizes;
    QStringList joined;
    for (const QStringList& s : sets) {
      sizes << int(s.size());
      joined << s;
    }
    EXPECT_EQ(sizes, c.sizes) << c.keywords << " at " << c.setSize;
    EXPECT_EQ(joined, words) << c.keywords << " at " << c.setSize;
  }
}

// Blank and null cells are skipped and don't count toward the set size, so three keywords at size
// 2 give sets of 2 and 1.
TEST(KeywordSets, KeywordsAreTrimmedAndBlankCellsAreNoKeywords) {
  Bench b;
  b.fill({u"  rose gold "_s, u"   "_s, u"boho"_s, QString(), u"\tgarden\t"_s});
  const QList<QStringList> sets = CreateKeywordSets(b.keywords, b.keywordCol, 2);
  EXPECT_EQ(sets, (QList<QStringList>{{u"rose gold"_s, u"boho"_s}, {u"garden"_s}}));
}

// There are no sets for an empty table, a column index of -1 or a set size of 0.
TEST(KeywordSets, AnEmptyTableOrAMissingColumnGivesNoSets) {
  Bench b;
  EXPECT_FALSE(HasKeywordsToSet(b.keywords, b.keywordCol));
  EXPECT_TRUE(CreateKeywordSets(b.keywords, b.keywordCol, 800).isEmpty());
  b.fill({u"rose gold"_s});
  EXPECT_TRUE(CreateKeywordSets(b.keywords, -1, 800).isEmpty());
  EXPECT_TRUE(CreateKeywordSets(b.keywords, b.keywordCol, 0).isEmpty());
  // A trends row may have no chart text in column 1; its keyword still counts.
  b.keywords.setCell(1, 1, QString());
  EXPECT_TRUE(HasKeywordsToSet(b.keywords, b.keywordCol));
}

// Each keyword is followed by CRLF, and the list sits between <Z> and </Z>. Reading back takes
// what lies between the markers, even with spaces around them. It gives empty text when a marker
// is missing or the set was empty.
TEST(KeywordSets, CopyTakesTheKeywordsOfTheHiddenTextOnePerLine) {
  const QStringList words{u"rose gold"_s, u"boho bedroom"_s};
  const QString hidden = KeywordSetHiddenText(words);
  EXPECT_EQ(hidden, u"<Z>rose gold\r\nboho bedroom\r\n</Z>"_s);
  EXPECT_EQ(KeywordSetClipboardText(u"  "_s + hidden + u"\r\n"_s), u"rose gold\r\nboho bedroom\r\n"_s);
  EXPECT_EQ(KeywordSetClipboardText(KeywordSetHiddenText({})), QString());
  EXPECT_EQ(KeywordSetClipboardText(u"rose gold"_s), QString());
  EXPECT_EQ(KeywordSetClipboardText(u"<Z>rose gold"_s), QString());
}

}  // namespace
