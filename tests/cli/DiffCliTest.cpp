// `diff OLD NEW -o OUT` on small project files: the changes table's rows as a spreadsheet reads
// them, "mine" from the settings, and the usage errors.
#include "CliRunner.h"
#include "RecordingPort.h"
#include "TempDataDir.h"
#include "core/AppSettings.h"
#include "files/ProjectFiles.h"
#include "table/GridCatalogue.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableSet.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tessaly;

namespace {

// One pin's cells, in the order pins() writes them into its columns.
struct PinRow {
  QString id, title, saves, pinner, domain;
};

class DiffCliTest : public ::testing::Test {
protected:
  QString path(const QString& name) const { return dir.filePath(name); }

  // Saves a fresh PinGrid in which rows[i] becomes table row i+1, and returns the file's path. The
  // id goes in as an anchor, whose text the diff reports as Item. EXPECT is used instead of ASSERT
  // because the function returns a value.
  QString pins(const QString& name, const QList<PinRow>& rows) {
    AppSettings settings;
    TableSet tables;
    GridCatalogue catalogue;
    catalogue.SetGrid(tables, u"all"_s, settings);
    ResultsTable& g = *tables.GetGridObjectByName(u"PinGrid"_s);
    for (int i = 0; i < rows.size(); ++i) {
      const int row = i + 1;
      if (row > 1) g.addRow();
      const PinRow& r = rows[i];
      g.setCell(GetColIndex(g, u"Pin ID"_s), row,
                u"<a href=\"https://www.pinterest.com/pin/"_s + r.id + u"/\">"_s + r.id + u"</a>"_s);
      g.setCell(GetColIndex(g, u"Title"_s), row, r.title);
      g.setCell(GetColIndex(g, u"Saves"_s), row, r.saves);
      g.setCell(GetColIndex(g, u"Pinner Username"_s), row, r.pinner);
      g.setCell(GetColIndex(g, u"Domain"_s), row, r.domain);
    }
    test::RecordingPort port;
    const QString file = path(name);
    EXPECT_TRUE(ProjectFiles::save(g, file, SaveFormat::Project, port));
    return file;
  }

  // The CSV's rows (BOM and header dropped), each as its first columns up to "Saves Change %".
  QList<QStringList> rowsOf(const QString& csv, QStringList* header = nullptr) {
    const QList<QStringList> lines = csvFields(csv);
    EXPECT_FALSE(lines.isEmpty()) << csv.toStdString();
    QList<QStringList> out;
    // The first line is the header; it is handed out through *header when asked for and left out
    // of the rows.
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QStringList& fields = lines[i];
      if (i == 0) {
        if (header) *header = fields;
        continue;
      }
      // mid(0, 12) keeps the columns from Kind to Saves Change %; a shorter row is kept whole.
      out << fields.mid(0, 12);
    }
    return out;
  }

  test::TempDataDir data;
  QTemporaryDir dir;
};

TEST_F(DiffCliTest, PinsFilesGiveNewGoneMovedAndChangedRows) {
  // Row 22 counts as mine through its pinner "myshop" matched against "@MyShop". Row 44, whose
  // pinner is "x", counts through its domain shop.myshop.example, which lies under myshop.example.
  AppSettings().writeString(u"MyUsernames"_s, u"@MyShop"_s);
  AppSettings().writeString(u"MyDomains"_s, u"myshop.example"_s);
  const QString older = pins(u"week1.qzdf"_s, {{u"11"_s, u"Linen bed"_s, u"1,200"_s, u"someone"_s, u"a.example"_s},
                                               {u"22"_s, u"Rattan lamp"_s, u"80"_s, u"myshop"_s, u""_s},
                                               {u"33"_s, u"Macrame"_s, u"0"_s, u"other"_s, u"b.example"_s}});
  const QString newer = pins(u"week2.qzdf"_s, {{u"22"_s, u"Rattan lamp"_s, u"100"_s, u"myshop"_s, u""_s},
                                               {u"44"_s, u"Jute rug"_s, u"7"_s, u"x"_s, u"shop.myshop.example"_s},
                                               {u"11"_s, u"Linen bed"_s, u"1,200"_s, u"someone"_s, u"a.example"_s},
                                               {u"33"_s, u"Macrame"_s, u"5"_s, u"other"_s, u"b.example"_s}});
  // Pin 11 left, pin 55 arrived: a third week compared with the second.
  const QString third = pins(u"week3.qzdf"_s, {{u"55"_s, u"Boucle chair"_s, u"n/a"_s, u"y"_s, u""_s}});

  QString out, err;
  const QString csv = path(u"changes.csv"_s);
  ASSERT_EQ(runCli({u"diff"_s, older, newer, u"-o"_s, csv}, &out, &err), 0) << err.toStdString();
  EXPECT_EQ(out, u"1 new, 0 gone, 3 kept; 4 rows written to "_s + csv + u'\n');
  QStringList header;
  const QList<QStringList> rows = rowsOf(csv, &header);
  EXPECT_EQ(header.mid(0, 12), (QStringList{u"Kind"_s, u"Item"_s, u"Label"_s, u"Change"_s, u"Mine"_s, u"Old Rank"_s,
                                            u"New Rank"_s, u"Rank Move"_s, u"Saves Before"_s, u"Saves After"_s,
                                            u"Saves Change"_s, u"Saves Change %"_s}));
  // Rows follow the new file's order. Pin 22: rank 2→1, move 1, saves 80→100, change 20, and 20/80
  // = 25.0%. Pin 11: "1,200" is read as 1200, rank 1→3, move -2. Pin 33: saves 0→5 with no
  // percentage, since the old value is 0. Pin 44 is new, so its old rank, move and before figures
  // are empty.
  const QList<QStringList> expected = {
      {u"pin"_s, u"22"_s, u"Rattan lamp"_s, u"kept"_s, u"yes"_s, u"2"_s, u"1"_s, u"1"_s, u"80"_s, u"100"_s, u"20"_s, u"25.0"_s},
      {u"pin"_s, u"44"_s, u"Jute rug"_s, u"new"_s, u"yes"_s, u""_s, u"2"_s, u""_s, u""_s, u"7"_s, u""_s, u""_s},
      {u"pin"_s, u"11"_s, u"Linen bed"_s, u"kept"_s, u""_s, u"1"_s, u"3"_s, u"-2"_s, u"1200"_s, u"1200"_s, u"0"_s, u"0.0"_s},
      {u"pin"_s, u"33"_s, u"Macrame"_s, u"kept"_s, u""_s, u"3"_s, u"4"_s, u"-1"_s, u"0"_s, u"5"_s, u"5"_s, u""_s},
  };
  EXPECT_EQ(rows, expected);

  // To standard output the table stands alone; the account goes with the notes.
  ASSERT_EQ(runCli({u"diff"_s, older, newer, u"-o"_s, u"-"_s}, &out, &err), 0) << err.toStdString();
  EXPECT_TRUE(out.startsWith(u"Kind,Item,Label,Change"_s)) << out.toStdString();
  EXPECT_FALSE(out.contains(u"rows written"_s)) << out.toStdString();
  EXPECT_TRUE(err.contains(u"1 new, 0 gone, 3 kept; 4 rows written to standard output\n"_s)) << err.toStdString();

  const QString txt = path(u"changes.txt"_s);
  // Week 2 against week 3: pin 55 is new, and all four pins of week 2 are gone, giving 5 rows.
  ASSERT_EQ(runCli({u"diff"_s, newer, third, u"-o"_s, txt}, &out, &err), 0) << err.toStdString();
  EXPECT_EQ(out, u"1 new, 4 gone, 0 kept; 5 rows written to "_s + txt + u'\n');
  const QList<QStringList> later = rowsOf(txt);
  ASSERT_EQ(later.size(), 5);
  // The new row comes first, then the gone ones. A gone row keeps its old saves (100 for pin 22,
  // index 8).
  EXPECT_EQ(later[0].mid(0, 4), (QStringList{u"pin"_s, u"55"_s, u"Boucle chair"_s, u"new"_s}));
  EXPECT_EQ(later[0][9], u""_s) << "a cell that is no number is an unknown figure";
  EXPECT_EQ(later[1].mid(0, 4), (QStringList{u"pin"_s, u"22"_s, u"Rattan lamp"_s, u"gone"_s}));
  EXPECT_EQ(later[1][8], u"100"_s);
}

TEST_F(DiffCliTest, RefusesFilesOfDifferentKindsAndUnknownOutputs) {
  const QString older = pins(u"a.qzdf"_s, {{u"1"_s, u"t"_s, u"1"_s, u"u"_s, u""_s}});
  const QString keywords = QStringLiteral(TESSALY_FIXTURES "/projects/old-keywords.qzkf");
  QString err;
  // A pin file against a keyword file is a usage error (2), as is a .qzdf output (517). A missing
  // NEW file is a failure (1), and no output file is left behind.
  EXPECT_EQ(runCli({u"diff"_s, older, keywords, u"-o"_s, path(u"c.csv"_s)}, nullptr, &err), 2);
  EXPECT_TRUE(err.contains(u"same kind"_s)) << err.toStdString();
  EXPECT_EQ(runCli({u"diff"_s, older, older, u"-o"_s, path(u"c.qzdf"_s)}, nullptr, &err), 2);
  EXPECT_TRUE(err.contains(u"OUT must end in"_s)) << err.toStdString();
  EXPECT_EQ(runCli({u"diff"_s, older, path(u"missing.qzdf"_s), u"-o"_s, path(u"c.csv"_s)}, nullptr, &err), 1);
  EXPECT_FALSE(QFile::exists(path(u"c.csv"_s)));
}

TEST_F(DiffCliTest, KeywordFilesCompareMonthlySearches) {
  // The keywords fixture against itself: every keyword kept, nothing moved.
  const QString keywords = QStringLiteral(TESSALY_FIXTURES "/projects/old-keywords.qzkf");
  QString out, err;
  const QString csv = path(u"k.csv"_s);
  ASSERT_EQ(runCli({u"diff"_s, keywords, keywords, u"-o"_s, csv}, &out, &err), 0) << err.toStdString();
  const QList<QStringList> rows = rowsOf(csv);
  ASSERT_FALSE(rows.isEmpty());
  // Comparing a file with itself makes every row a kept keyword with a Rank Move (index 7) of 0.
  for (const QStringList& r : rows) {
    EXPECT_EQ(r[0], u"keyword"_s);
    EXPECT_EQ(r[3], u"kept"_s);
    EXPECT_EQ(r[7], u"0"_s);
  }
}

}  // namespace
