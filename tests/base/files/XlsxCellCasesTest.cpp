// The hard cells of every table written to a workbook and read back with an XML parser: what
// each cell becomes (number, date, hyperlink, text) and that its text is what the table shows.
#include "FilesTestSupport.h"
#include "XlsxReader.h"
#include "files/XlsxExport.h"
#include "table/CellMarkup.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <optional>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Turns a 0-based column index into letters by bijective base 26: index 25 gives n=26, so
// (26-1)%26=25 is 'Z' and n becomes 0, giving "Z"; index 27 gives n=28, so 'B' is prepended, then
// n=(28-1)/26=1 prepends 'A', giving "AB".
QString sheetColumnName(int index) {  // 0 -> "A"
  QString s;
  for (int n = index + 1; n > 0; n = (n - 1) / 26) s.prepend(QChar(u'A' + (n - 1) % 26));
  return s;
}

// Columns of width 0 take no sheet column, so the sheet letter is the count of shown columns
// before `title`, not its index; column 0 is never counted. If column 2 is hidden, a title at
// column 4 has place 2 and lands in "C".
QString refOf(const ResultsTable& g, const QString& title, int sheetRow) {
  const int c = GetColIndex(g, title);
  int place = 0;
  for (int i = 1; i < c; ++i) place += g.colWidth(i) > 0;
  return sheetColumnName(place) + QString::number(sheetRow);
}

// The kind of cell the reader must find: Text and Link are inline strings, and the other four are
// numbers whose style format is checked as well.
enum class Want { Text, Number, Date, DateTime, Link, Currency };

// One cell to write and what must come back; several cases may share a title because each goes
// into its own row.
struct Case {
  const char* title;
  QString cell;       // as the tool wrote it
  Want want;
  QString value;      // the text read back, or the number
  QString link = {};  // the hyperlink's target
};

// Writes `cases` one per row into table `gridName` and checks each cell read back.
void checkCases(const QString& gridName, const QList<Case>& cases, XlsxReport* reportOut = nullptr) {
  // A fresh table, so only the cells put below hold anything.
  CatalogueTables t;
  ResultsTable& g = t.fresh(gridName);
  for (int c = 1; c < g.colCount(); ++c)
    if (g.colWidth(c) == 0) g.setColWidth(c, 100);  // every column shown
  // Row 0 is the header, so the cases need one row more than their count.
  g.setRowCount(int(cases.size()) + 1);
  for (int i = 0; i < cases.size(); ++i) put(g, QString::fromLatin1(cases[i].title), i + 1, cases[i].cell);

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("cases.xlsx"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  XlsxReport report;
  // Default options; the report records what the writer had to change, such as cells cut to
  // length.
  ASSERT_TRUE(XlsxExport::write(g, &out, {}, &report));
  out.close();
  if (reportOut) *reportOut = report;

  // unzip -tq tests every member of the archive and exits 0 only if all of them are sound.
  QProcess unzipTest;
  unzipTest.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), file});
  ASSERT_TRUE(unzipTest.waitForFinished(60000));
  EXPECT_EQ(unzipTest.exitCode(), 0) << unzipTest.readAllStandardOutput().toStdString();

  const Workbook book = readWorkbook(file);
  ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
  for (int i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Case i is in table row i+1, and the sheet's header takes row 1, so its sheet row is i+2.
    const QString ref = refOf(g, QString::fromLatin1(c.title), i + 2);
    SCOPED_TRACE(gridName.toStdString() + " " + c.title + " " + ref.toStdString() + ": " +
                 c.cell.left(60).toStdString());
    const SheetCell got = book.cell(ref);
    EXPECT_FALSE(got.formula);
    switch (c.want) {
      case Want::Text:
      case Want::Link:
        // Plain text and links are both inline strings; a Text case leaves `link` empty, so it
        // also checks that no hyperlink was attached.
        EXPECT_EQ(got.type, QStringLiteral("inlineStr"));
        EXPECT_EQ(got.value, c.value);
        EXPECT_EQ(got.link, c.link);
        // The text is what the table shows (a colour cell gives its code rather than its swatch,
        // a chart cell its history rather than its picture).
        if (c.want == Want::Text && c.cell.size() <= 32767 && qstrcmp(c.title, "Dominant Color") != 0 &&
            qstrcmp(c.title, "Chart") != 0)
          EXPECT_EQ(got.value, g.visibleText(GetColIndex(g, QString::fromLatin1(c.title)), i + 1));
        break;
      case Want::Number:
      case Want::Date:
      case Want::DateTime:
      case Want::Currency: {
        // A number cell has no t attribute, so the reader reports an empty type.
        EXPECT_EQ(got.type, QString()) << "a number cell";
        // The tolerance lets date-time serials, whose fraction holds the time of day, match the
        // value spelled in the case.
        EXPECT_NEAR(got.value.toDouble(), c.value.toDouble(), 1e-6) << got.value.toStdString();
        if (c.want == Want::Date) EXPECT_EQ(got.format, QStringLiteral("dd-mm-yyyy"));
        if (c.want == Want::DateTime) EXPECT_EQ(got.format, QStringLiteral("dd-mm-yyyy hh:mm:ss"));
        if (c.want == Want::Currency) EXPECT_TRUE(got.format.contains(QStringLiteral("\"$\""))) << got.format.toStdString();
        if (c.want == Want::Number) EXPECT_EQ(got.format, QString());
        break;
      }
    }
  }
}

// The character that each code unit a sheet cannot hold is read back as, one per unit.
const QString kReplacement = QString(QChar(0xFFFD));

}  // namespace

TEST(XlsxCellCases, PinsCells) {
  // 40000 characters is more than the 32767 a cell takes, so only the first 32767 are expected
  // back.
  const QString longText(40000, QLatin1Char('a'));
  // An emoji whose two halves straddle the 32,767th character.
  const QString emojiAtCut = QString(32766, QLatin1Char('b')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("tail");
  const QString rtl = QString::fromUtf8("\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85");
  // Each noncharacter and each lone surrogate comes back as one U+FFFD, 0x01 and 0x0B come back as
  // Excel escapes, and the tab is kept as it is.
  QString forbidden = QStringLiteral("a");
  forbidden += QChar(0xFFFE);
  forbidden += QStringLiteral("b");
  forbidden += QChar(0xFFFF);
  forbidden += QChar(0xD800);  // a high surrogate with no partner
  forbidden += QStringLiteral("c");
  forbidden += QChar(0xDC00);  // a low surrogate alone
  forbidden += QChar(0x01);
  forbidden += QChar(0x0B);
  forbidden += QStringLiteral("\tend");
  // Traced in order: "a", FFFE as FFFD, "b", FFFF and D800 as two FFFD, "c", DC00 as FFFD, then
  // "_x0001__x000B_" and "\tend". Because the value holds "_x0", this case is checked raw below.
  const QString forbiddenBack = QStringLiteral("a") + kReplacement + QStringLiteral("b") + kReplacement +
                                kReplacement + QStringLiteral("c") + kReplacement + QStringLiteral("_x0001__x000B_\tend");

  // A text that is not a whole date or plain number, a "javascript:" URL and a "1.2K" count stay
  // text. "a_x0041_b" comes back with its underscore escaped as _x005F_, so Excel shows the text
  // as typed.
  const QList<Case> cases = {
      {"Created", QStringLiteral("Wed, 03 May 2017 05:27:53"), Want::DateTime, QStringLiteral("42858.22769675926")},
      {"Created", QStringLiteral("Sat, 08 Jun 2019 03:14:37 +0000"), Want::DateTime, QStringLiteral("43624.135150462964")},
      {"Created", QStringLiteral("05-03-2024"), Want::Date, QStringLiteral("45356")},
      {"Created", QStringLiteral("not-given"), Want::Text, QStringLiteral("not-given")},
      {"Created", QStringLiteral("Wed, 31 Feb 2017 05:27:53"), Want::Text, QStringLiteral("Wed, 31 Feb 2017 05:27:53")},
      {"Created", QStringLiteral("yesterday"), Want::Text, QStringLiteral("yesterday")},
      {"Pin ID", markupLink(QStringLiteral("https://www.pinterest.com/pin/985231169974316542/"),
                            QStringLiteral("985231169974316542")),
       Want::Link, QStringLiteral("985231169974316542"), QStringLiteral("https://www.pinterest.com/pin/985231169974316542/")},
      {"Board Link", markupLink(QStringLiteral("https://www.pinterest.com/anna/o'brien-&-co/"), QStringLiteral("O'Brien & Co")),
       Want::Link, QStringLiteral("O'Brien & Co"), QStringLiteral("https://www.pinterest.com/anna/o'brien-&-co/")},
      {"Link", QStringLiteral("https://shop.example/item?id=7&ref=pin"), Want::Link,
       QStringLiteral("https://shop.example/item?id=7&ref=pin"), QStringLiteral("https://shop.example/item?id=7&ref=pin")},
      {"Link", QStringLiteral("javascript:alert(1)"), Want::Text, QStringLiteral("javascript:alert(1)")},
      {"Link", QStringLiteral("not-given"), Want::Text, QStringLiteral("not-given")},
      {"Dominant Color",
       QStringLiteral("<FONT color=\"#ffffff\" bgcolor=\"#1558e5\"> COLOR </FONT> #1558e5"), Want::Text,
       QStringLiteral("#1558e5")},
      {"Saves", QStringLiteral("1,234"), Want::Number, QStringLiteral("1234")},
      {"Saves", QStringLiteral("1.2K"), Want::Text, QStringLiteral("1.2K")},
      {"Saves", QStringLiteral("-"), Want::Text, QStringLiteral("-")},
      // Web text is never markup: tags and entities stay as the table shows them.
      {"Title", QStringLiteral("<b>bold</b> <a href=\"https://x.example\">x</a> &amp; &lt;3"), Want::Text,
       QStringLiteral("<b>bold</b> <a href=\"https://x.example\">x</a> &amp; &lt;3")},
      {"Title", QStringLiteral("Fish &amp; Chips"), Want::Text, QStringLiteral("Fish &amp; Chips")},
      // Formula-like texts and lone placeholders are plain strings, written as typed.
      {"Title", QStringLiteral("=1+41"), Want::Text, QStringLiteral("=1+41")},
      {"Title", QStringLiteral("+cmd|' /C calc'!A0"), Want::Text, QStringLiteral("+cmd|' /C calc'!A0")},
      {"Title", QStringLiteral("@SUM(1+1)"), Want::Text, QStringLiteral("@SUM(1+1)")},
      {"Title", QStringLiteral("-"), Want::Text, QStringLiteral("-")},
      {"Title", QStringLiteral("+"), Want::Text, QStringLiteral("+")},
      {"Title", QStringLiteral("  padded  "), Want::Text, QStringLiteral("  padded  ")},
      {"Title", rtl, Want::Text, rtl},
      {"Title", QStringLiteral("a_x0041_b"), Want::Text, QStringLiteral("a_x005F_x0041_b")},
      {"Description", forbidden, Want::Text, forbiddenBack},
      {"Description", longText, Want::Text, longText.left(32767)},
      {"Hashtags", emojiAtCut, Want::Text, emojiAtCut.left(32766)},
  };
  // The two texts written with Excel's escapes read back as the escapes: what Excel shows of
  // them is the character; compare those two by their escaped form, not with visibleText.
  QList<Case> plain, escaped;
  // A value that holds "_x0" is compared as raw sheet text, because visibleText would show the
  // unescaped character. In this list that is "a_x0041_b" and `forbidden`.
  for (const Case& c : cases)
    (c.value.contains(QStringLiteral("_x0")) ? escaped : plain).append(c);
  XlsxReport report;
  // The report from this run is the one checked below; the escaped cases are written separately
  // without a report.
  checkCases(QStringLiteral("PinGrid"), plain, &report);
  // The cut emoji cell counts as cut although 32766 characters come back: the cut falls between
  // the halves of the emoji, and the whole pair is dropped.
  EXPECT_EQ(report.cutCells, 2) << "the 40,000-character cell and the one with the emoji at the cut";
  // The note gives the count and the file name it is passed, in one sentence.
  EXPECT_EQ(XlsxExport::notes(report, QStringLiteral("f.xlsx")),
            QStringList{QStringLiteral("2 cells held more than the 32767 characters an Excel cell takes and were cut "
                                       "to that length in f.xlsx")});

  // Escaped texts: checked for what the sheet holds.
  CatalogueTables t;
  // The columns keep their default widths here; refOf still finds the right sheet column because
  // it counts only shown columns.
  ResultsTable& g = t.fresh(QStringLiteral("PinGrid"));
  g.setRowCount(int(escaped.size()) + 1);
  for (int i = 0; i < escaped.size(); ++i) put(g, QString::fromLatin1(escaped[i].title), i + 1, escaped[i].cell);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("escaped.xlsx"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  ASSERT_TRUE(XlsxExport::write(g, &out));
  out.close();
  const Workbook book = readWorkbook(file);
  ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
  // Compared with the read value as stored, with no unescaping, so "_x005F_" and "_x0001_" must
  // appear literally.
  for (int i = 0; i < escaped.size(); ++i)
    EXPECT_EQ(book.cell(refOf(g, QString::fromLatin1(escaped[i].title), i + 2)).value, escaped[i].value)
        << escaped[i].title;
}

TEST(XlsxCellCases, BoardsPeopleAnnotationsAndKeywordCells) {
  // A link whose visible text is its own URL still becomes a hyperlink cell with that URL as its
  // text.
  const QString owner = markupLink(QStringLiteral("http://owner.example"), QStringLiteral("http://owner.example"));
  checkCases(QStringLiteral("BoardGrid"),
             {
                 {"Owner Url", owner, Want::Link, QStringLiteral("http://owner.example"), QStringLiteral("http://owner.example")},
                 {"Owner Url", QStringLiteral("not-given"), Want::Text, QStringLiteral("not-given")},
                 {"Last Modified", QStringLiteral("Fri, 02 Feb 2024 10:00:00"), Want::DateTime,
                  QStringLiteral("45324.416666666664")},
                 {"Board Followers", QStringLiteral("12,400"), Want::Number, QStringLiteral("12400")},
             });
  // The Website target keeps its trailing slash while the shown text has none, so text and target
  // are checked separately.
  checkCases(QStringLiteral("UserGrid"),
             {
                 {"Website", markupLink(QStringLiteral("https://maker.example/"), QStringLiteral("https://maker.example")),
                  Want::Link, QStringLiteral("https://maker.example"), QStringLiteral("https://maker.example/")},
                 {"Last Pin", QStringLiteral("Wed, 03 May 2017 05:27:53"), Want::DateTime, QStringLiteral("42858.22769675926")},
             });
  // The long digit string in Annotation Id stays text, so no digits are lost to a float. The
  // category tree's two links read back as their joined texts, with the first link's target as the
  // cell's one hyperlink.
  checkCases(QStringLiteral("AnnotationGrid"),
             {
                 {"Last Updated", QStringLiteral("Mar 5, 2024"), Want::Date, QStringLiteral("45356")},
                 {"Last Updated", QStringLiteral("not-found"), Want::Text, QStringLiteral("not-found")},
                 {"Annotation Id", QStringLiteral("938472910384756"), Want::Text, QStringLiteral("938472910384756")},
                 {"Category Tree",
                  markupLink(QStringLiteral("https://www.pinterest.com/ideas/fashion/1/"), QStringLiteral("Men's Fashion")) +
                      QStringLiteral(" > ") +
                      markupLink(QStringLiteral("https://www.pinterest.com/ideas/shoes/2/"), QStringLiteral("Shoes")),
                  Want::Link, QStringLiteral("Men's Fashion > Shoes"), QStringLiteral("https://www.pinterest.com/ideas/fashion/1/")},
             });
  // A "$" amount becomes a number with a dollar format, and the chart history is written as
  // "label: value" pairs joined by "; ".
  checkCases(QStringLiteral("KEGrid"),
             {
                 {"CPC", QStringLiteral("$3.08"), Want::Currency, QStringLiteral("3.08")},
                 {"CPC", QStringLiteral("not-given"), Want::Text, QStringLiteral("not-given")},
                 {"Date", QStringLiteral("Sun Dec, 13 2026 12:51:13 pm"), Want::DateTime, QStringLiteral("46369.53556712963")},
                 {"Chart", QStringLiteral("<Z>October, 2024=1200|November, 2024=1500|</Z>"), Want::Text,
                  QStringLiteral("October, 2024: 1200; November, 2024: 1500")},
                 {"Volume", QStringLiteral("18,100"), Want::Number, QStringLiteral("18100")},
             });
}

// A lone trend row. A2 is read as the Chart cell, which holds only if Chart is the first shown
// column of a fresh TrendGrid.
TEST(XlsxCellCases, TrendChartsKeepTheirHistoryAsText) {
  CatalogueTables t;
  ResultsTable& g = t.fresh(QStringLiteral("TrendGrid"));
  put(g, QStringLiteral("Chart"), 1, QStringLiteral("<Z>Mar 3, 2024=41|Mar 10, 2024=56|</Z>"));
  put(g, QStringLiteral("Keyword"), 1, QStringLiteral("linen dress"));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("t.xlsx"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  ASSERT_TRUE(XlsxExport::write(g, &out));
  out.close();
  const Workbook book = readWorkbook(file);
  ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
  EXPECT_EQ(book.cell(QStringLiteral("A2")).value, QStringLiteral("Mar 3, 2024: 41; Mar 10, 2024: 56"));
  // No cell anywhere, the Keyword cell included, may keep the chart markup.
  for (const SheetCell& c : book.cells) EXPECT_FALSE(c.value.contains(QStringLiteral("<Z>")));
}
