// One table of awkward cells written by the CSV and JSON Lines writers and read back by Python's
// csv and json modules: every field must read as what the grid shows of the cell (entities
// decoded once where the program escaped them, web text never decoded, formulas defused, lone
// signs left alone).
#include "FilesTestSupport.h"
#include "core/Texts.h"
#include "RealReaders.h"

#include "files/CsvExport.h"
#include "files/JsonLinesExport.h"
#include "files/ListFiles.h"
#include "table/CellMarkup.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tessaly;
using tessaly::test::CatalogueTables;
using tessaly::test::put;

namespace {

// One awkward cell: the column it goes into, its stored text, and the CSV field expected for it.
struct CellCase {
  const char* name;
  const char* column;
  QString stored;    // the cell as a tool writes it
  QString expected;  // the CSV field; empty: what the grid shows of the cell
};

QString longText() {
  QString s;
  // Words are added until the text reaches 40,000 characters, so it ends a little past that; the
  // trim drops the last blank.
  for (int i = 0; s.size() < 40000; ++i) s += QStringLiteral("word%1 ").arg(i);
  return s.trimmed();
}

// Cases for the pin table; an empty expected means the field must equal the grid's visible text,
// so entities and markup in web text are compared as shown.
QList<CellCase> pinCases() {
  return {
      {"web entities stay as written", "Title", QStringLiteral("Fish &amp; Chips &lt;3"), {}},
      {"web text with angle brackets", "Title", QStringLiteral("I <3 fish > chips"), {}},
      {"web markup stays text", "Title", QStringLiteral("<b>bold</b> claim"), {}},
      {"apostrophe", "Title", QStringLiteral("Men's Fashion"), {}},
      {"comma and line break", "Title", QStringLiteral("Cherry, pie\r\nwith lattice"), {}},
      {"RTL and emoji", "Title", QStringLiteral("שלום עולם 🎉 مرحبا"), {}},
      {"40,000 characters", "Title", longText(), {}},
      {"formula", "Title", QStringLiteral("=1+41"), QStringLiteral("'=1+41")},
      {"command formula", "Description", QStringLiteral("+cmd|' /C calc'!A0"), QStringLiteral("'+cmd|' /C calc'!A0")},
      {"at formula", "Description", QStringLiteral("@SUM(1+1)"), QStringLiteral("'@SUM(1+1)")},
      {"lone minus placeholder", "Category", QStringLiteral("-"), QStringLiteral("-")},
      {"lone plus", "Domain", QStringLiteral("+"), QStringLiteral("+")},
      {"lone at", "Site Name", QStringLiteral("@"), QStringLiteral("@")},
      {"negative count", "Removes", QStringLiteral("-1,234"), QStringLiteral("-1,234")},
      {"count", "Saves", QStringLiteral("185,659"), QStringLiteral("185,659")},
      {"id link", "Pin ID",
       markupLink(QStringLiteral("https://www.pinterest.com/pin/985231169974316542/"), QStringLiteral("985231169974316542")),
       {}},
      {"apostrophe in a link", "Board Link",
       markupLink(QStringLiteral("https://www.pinterest.com/o'brien/decor/"),
                  QStringLiteral("https://www.pinterest.com/o'brien/decor/")),
       {}},
      {"colour swatch", "Dominant Color",
       QStringLiteral("<FONT color=\"#ffffff\" bgcolor=\"#1558e5\"> COLOR </FONT> #1558e5"), QStringLiteral("#1558e5")},
      {"placeholder", "Video link", notGivenText, {}},
      {"date", "Created", QStringLiteral("Wed, 03 May 2017 05:27:53"), {}},
      {"lone surrogate", "Pinner Name", QString(QChar(0xD800)) + QStringLiteral("x"), QString(QChar(0xFFFD)) + QStringLiteral("x")},
  };
}

// Writes with the given options, or default ones when none are passed, and fails the test if
// saveTable reports an error.
QByteArray writeCsv(const ResultsTable& g, const CsvOptions& options = {}) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(CsvExport::saveTable(g, &buffer, options));
  return buffer.data();
}

}  // namespace

TEST(ExportCellCases, CsvReadsBackAsTheGridShows) {
  if (!test::havePython()) GTEST_SKIP() << "python3 is not installed";
  CatalogueTables t;
  ResultsTable& g = t.fresh(QStringLiteral("PinGrid"));
  const QList<CellCase> cases = pinCases();
  // One row per case, so a field cannot be confused with its neighbours'.
  g.setRowCount(int(cases.size()) + 1);
  for (int r = 1; r <= cases.size(); ++r) {
    // Each row gets its own picture and Pin ID link, so the first and last fields show which row a
    // record came from.
    g.setCell(0, r, QStringLiteral("<Z>Image:https://i.example/%1.jpg|</Z>").arg(r));
    put(g, QStringLiteral("Pin ID"), r,
        markupLink(QStringLiteral("https://www.pinterest.com/pin/%1/").arg(r), QString::number(r)));
    // The case's cell is written after the Pin ID, so the id link case replaces that row's link,
    // which is why its last field differs below.
    put(g, QString::fromLatin1(cases[r - 1].column), r, cases[r - 1].stored);
  }
  const QList<QStringList> rows = test::pythonCsvRows(writeCsv(g));
  ASSERT_EQ(rows.size(), cases.size() + 1) << "every record whole, none split by a line break";
  const QStringList header = rows[0];
  for (int r = 1; r <= cases.size(); ++r) {
    const CellCase& c = cases[r - 1];
    SCOPED_TRACE(c.name);
    // The grid column and the CSV field are looked up separately by title, since the CSV starts at
    // Image without the check column and so numbers its fields differently.
    const int col = GetColIndex(g, QString::fromLatin1(c.column));
    const qsizetype field = header.indexOf(QString::fromLatin1(c.column));
    ASSERT_GE(field, 0);
    // Each record has exactly as many fields as the header, so no comma or line break escaped from
    // a field.
    ASSERT_EQ(rows[r].size(), header.size());
    const QString expected = c.expected.isEmpty() ? g.visibleText(col, r) : c.expected;
    EXPECT_EQ(rows[r][field].toStdString(), expected.toStdString());
    // The Image field is the row's picture URL taken from the hidden data in column 0.
    EXPECT_EQ(rows[r].first(), QStringLiteral("https://i.example/%1.jpg").arg(r));
    // The last field is the Pin ID link's address; for the id link case, that is the address the
    // case wrote.
    if (QLatin1String(c.column) != QLatin1String("Pin ID"))
      EXPECT_EQ(rows[r].last(), QStringLiteral("https://www.pinterest.com/pin/%1/").arg(r));
    else
      EXPECT_EQ(rows[r].last(), QStringLiteral("https://www.pinterest.com/pin/985231169974316542/"));
  }
}

// Only count columns lose their thousands commas: Saves and Removes become plain numbers, while
// 12K is not a plain count and text columns keep their digits and commas.
TEST(ExportCellCases, PlainNumbersDropTheThousandsCommasOfCountsOnly) {
  if (!test::havePython()) GTEST_SKIP() << "python3 is not installed";
  CatalogueTables t;
  ResultsTable& g = t.fresh(QStringLiteral("PinGrid"));
  put(g, QStringLiteral("Pin ID"), 1, markupLink(QStringLiteral("https://p.example/pin/1/"), QStringLiteral("1")));
  put(g, QStringLiteral("Saves"), 1, QStringLiteral("185,659"));
  put(g, QStringLiteral("Removes"), 1, QStringLiteral("-1,234,567"));
  put(g, QStringLiteral("Shares"), 1, QStringLiteral("12K"));
  put(g, QStringLiteral("Title"), 1, QStringLiteral("1,000 ideas"));
  put(g, QStringLiteral("Description"), 1, QStringLiteral("185,659"));  // a text column keeps its text
  CsvOptions plain;
  plain.plainNumbers = true;
  // Each pass writes the same table, once in the default layout and once with plainNumbers set.
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "plain numbers" : "the table's layout");
    const QList<QStringList> rows = test::pythonCsvRows(writeCsv(g, on ? plain : CsvOptions{}));
    ASSERT_EQ(rows.size(), 2);
    const auto field = [&](const char* title) { return rows[1][rows[0].indexOf(QString::fromLatin1(title))]; };
    EXPECT_EQ(field("Saves"), on ? QStringLiteral("185659") : QStringLiteral("185,659"));
    EXPECT_EQ(field("Removes"), on ? QStringLiteral("-1234567") : QStringLiteral("-1,234,567"));
    EXPECT_EQ(field("Shares"), QStringLiteral("12K"));
    EXPECT_EQ(field("Title"), QStringLiteral("1,000 ideas"));
    EXPECT_EQ(field("Description"), QStringLiteral("185,659"));
  }
}

TEST(ExportCellCases, CategoryTreeIsDecodedOnceAsTheGridShowsIt) {
  if (!test::havePython()) GTEST_SKIP() << "python3 is not installed";
  CatalogueTables t;
  ResultsTable& a = t.fresh(QStringLiteral("AnnotationGrid"));
  put(a, QStringLiteral("Annotation"), 1, QStringLiteral("fish &amp; chips"));  // web text: kept
  // The links are built with markupLink, which escapes the apostrophe; the CSV must decode it once
  // into Men's, while the Annotation's &amp; came from the web and is written as is.
  const QString tree = markupLink(QStringLiteral("https://p.example/ideas/men's-fashion/1/"), QStringLiteral("Men's Fashion")) +
                       QStringLiteral(" > ") +
                       markupLink(QStringLiteral("https://p.example/ideas/r&b/2/"), QStringLiteral("R&B <style>"));
  put(a, QStringLiteral("Category Tree"), 1, tree);
  ASSERT_TRUE(tree.contains(QStringLiteral("&#39;"))) << "the collector's form escapes the apostrophe";
  const QList<QStringList> rows = test::pythonCsvRows(writeCsv(a));
  ASSERT_EQ(rows.size(), 2);
  const auto field = [&](const char* title) { return rows[1][rows[0].indexOf(QString::fromLatin1(title))]; };
  EXPECT_EQ(field("Annotation"), QStringLiteral("fish &amp; chips"));
  EXPECT_EQ(field("Category Tree"), QStringLiteral("Men's Fashion > R&B <style>"));
  EXPECT_EQ(field("Category Tree"), a.visibleText(GetColIndex(a, QStringLiteral("Category Tree")), 1));
  // The addresses are joined by " > " like the texts, with the apostrophe and ampersand decoded.
  EXPECT_EQ(field("Category Tree Links"),
            QStringLiteral("https://p.example/ideas/men's-fashion/1/ > https://p.example/ideas/r&b/2/"));
}

TEST(ExportCellCases, KeywordListCsvTakesTheTableExportsGuardAndQuoting) {
  if (!test::havePython()) GTEST_SKIP() << "python3 is not installed";
  CatalogueTables t;
  ResultsTable& k = t.fresh(QStringLiteral("KeywordGrid"));
  // Keywords that need the table's quoting and guard: formulas, quotes with a comma, a lone minus,
  // a line break and an empty cell.
  const QStringList keywords = {QStringLiteral("+cmd|' /C calc'!A0"), QStringLiteral("@SUM(1+1)"),
                                QStringLiteral("=1+41"),              QStringLiteral("say \"hi\", world"),
                                QStringLiteral("-"),                  QStringLiteral("red, blue"),
                                QStringLiteral("two\r\nlines"),       QString()};
  // Formulas get an apostrophe as in the table export, and the lone minus stays.
  const QStringList expected = {QStringLiteral("'+cmd|' /C calc'!A0"), QStringLiteral("'@SUM(1+1)"),
                                QStringLiteral("'=1+41"),              QStringLiteral("say \"hi\", world"),
                                QStringLiteral("-"),                   QStringLiteral("red, blue"),
                                QStringLiteral("two\r\nlines"),        QString()};
  k.setRowCount(int(keywords.size()) + 1);
  for (int r = 1; r <= keywords.size(); ++r) put(k, QStringLiteral("Keyword"), r, keywords[r - 1]);

  QBuffer csv;
  csv.open(QIODevice::WriteOnly);
  ASSERT_TRUE(ListFiles::writeKeywordList(k, true, &csv));
  const QList<QStringList> rows = test::pythonCsvRows(csv.data());
  // One record per keyword, with no title line.
  ASSERT_EQ(rows.size(), keywords.size());
  for (qsizetype i = 0; i < keywords.size(); ++i) {
    SCOPED_TRACE(keywords[i].toStdString());
    // An empty keyword is written as an empty line, which Python's csv reader returns as a row
    // with no fields.
    if (expected[i].isEmpty()) {
      EXPECT_TRUE(rows[i].isEmpty()) << "an empty cell is an empty line";
      continue;
    }
    EXPECT_EQ(rows[i], QStringList{expected[i]});
  }

  // The TXT list keeps every cell bare, one per line.
  QBuffer txt;
  txt.open(QIODevice::WriteOnly);
  // false selects the TXT list: cells written bare with formulas unguarded, after the byte order
  // mark, each ended by CRLF.
  ASSERT_TRUE(ListFiles::writeKeywordList(k, false, &txt));
  EXPECT_TRUE(txt.data().startsWith("\xEF\xBB\xBF+cmd|' /C calc'!A0\r\n@SUM(1+1)\r\n=1+41\r\nsay \"hi\", world\r\n"));
}

// Python's json module reads the lines back, and each value is checked by type: counts as numbers,
// ids, links and colours as strings, a placeholder as null, a date in ISO 8601, and other text as
// the grid shows it.
TEST(ExportCellCases, JsonLinesGiveTypedValuesByColumnTitle) {
  if (!test::havePython()) GTEST_SKIP() << "python3 is not installed";
  CatalogueTables t;
  ResultsTable& g = t.fresh(QStringLiteral("PinGrid"));
  const QList<CellCase> cases = pinCases();
  g.setRowCount(int(cases.size()) + 1);
  for (int r = 1; r <= cases.size(); ++r) {
    // Each row's picture has a small and an original URL; the JSON Image value must be the
    // original one.
    g.setCell(0, r, QStringLiteral("<Z>Image:https://i.example/236x/%1.jpg|OriginalImage:https://i.example/o/%1.jpg|</Z>").arg(r));
    // The row number is padded to four digits with zeros, so row 7 gets 985231169974310007, 18
    // digits, more than a double holds exactly.
    put(g, QStringLiteral("Pin ID"), r,
        markupLink(QStringLiteral("https://www.pinterest.com/pin/98523116997431%1/").arg(r, 4, 10, QLatin1Char('0')),
                   QStringLiteral("98523116997431%1").arg(r, 4, 10, QLatin1Char('0'))));
    put(g, QString::fromLatin1(cases[r - 1].column), r, cases[r - 1].stored);
  }
  // A column of width 0 is hidden, and a hidden column is left out of each object.
  g.setColWidth(GetColIndex(g, QStringLiteral("Love")), 0);  // hidden: left out

  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(JsonLinesExport::write(g, &buffer));
  // The newline count equals the row count: every row is one line ended by a newline, and no field
  // holds a raw line break.
  EXPECT_EQ(buffer.data().count('\n'), cases.size()) << "one line per row";
  const QJsonArray rows = test::pythonJsonLines(buffer.data());
  ASSERT_EQ(rows.size(), cases.size());
  for (int r = 1; r <= cases.size(); ++r) {
    const CellCase& c = cases[r - 1];
    SCOPED_TRACE(c.name);
    const QJsonObject o = rows[r - 1].toObject();
    EXPECT_FALSE(o.contains(QStringLiteral("Love")));
    // Good Idea is still present, though nothing was written into it.
    EXPECT_TRUE(o.contains(QStringLiteral("Good Idea")));
    // Ids are strings, every digit kept.
    if (QLatin1String(c.column) != QLatin1String("Pin ID"))
      EXPECT_EQ(o.value(QStringLiteral("Pin ID")).toString(), QStringLiteral("98523116997431%1").arg(r, 4, 10, QLatin1Char('0')));
    EXPECT_EQ(o.value(QStringLiteral("Image")).toString(), QStringLiteral("https://i.example/o/%1.jpg").arg(r));
    const QJsonValue v = o.value(QString::fromLatin1(c.column));
    const QString col = QString::fromLatin1(c.column);
    if (col == QLatin1String("Saves")) {
      // Counts become JSON numbers: "185,659" reads as 185659.
      ASSERT_TRUE(v.isDouble());
      EXPECT_EQ(v.toInteger(), 185659);
    } else if (col == QLatin1String("Removes")) {
      ASSERT_TRUE(v.isDouble());
      // "-1,234" from the negative count case reads as -1234.
      EXPECT_EQ(v.toInteger(), -1234);
    } else if (col == QLatin1String("Board Link")) {
      EXPECT_EQ(v.toString(), QStringLiteral("https://www.pinterest.com/o'brien/decor/"));
    } else if (col == QLatin1String("Dominant Color")) {
      EXPECT_EQ(v.toString(), QStringLiteral("#1558e5"));
    } else if (col == QLatin1String("Pin ID")) {
      EXPECT_EQ(v.toString(), QStringLiteral("985231169974316542"));
    } else if (c.stored == QString(QChar(0xD800)) + QStringLiteral("x")) {
      EXPECT_EQ(v.toString(), QString(QChar(0xFFFD)) + QStringLiteral("x"));
    } else if (col == QLatin1String("Video link")) {
      EXPECT_TRUE(v.isNull()) << "a placeholder in a link column is no address";
    } else if (col == QLatin1String("Created")) {
      EXPECT_EQ(v.toString(), QStringLiteral("2017-05-03T05:27:53")) << "ISO 8601";
    } else {
      // Text: exactly what the grid shows, formulas and all (JSON is never run).
      EXPECT_EQ(v.toString().toStdString(), g.visibleText(GetColIndex(g, col), r).toStdString());
    }
  }
}

TEST(ExportCellCases, JsonLinesLeaveOutFilteredRowsOnlyWhenAsked) {
  CatalogueTables t;
  ResultsTable& k = t.fresh(QStringLiteral("KeywordGrid"));
  // The title row plus three keyword rows.
  k.setRowCount(4);
  for (int r = 1; r <= 3; ++r) put(k, QStringLiteral("Keyword"), r, QStringLiteral("kw%1").arg(r));
  // Row 2 is hidden; with the option on it is left out, giving two lines plus the empty piece
  // after the last newline, and with it off all three rows are written.
  k.setRowHidden(2, true);
  for (const bool only : {false, true}) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(JsonLinesExport::write(k, &buffer, JsonLinesOptions{only}));
    const QList<QByteArray> lines = buffer.data().split('\n');
    ASSERT_EQ(lines.size(), only ? 3 : 4);  // the last is empty: every line ends with "\n"
    EXPECT_EQ(buffer.data().contains("\"kw2\""), !only);
  }
  // A device that fails to write makes write return false.
  test::FailDevice fail;
  EXPECT_FALSE(JsonLinesExport::write(k, &fail));
}
