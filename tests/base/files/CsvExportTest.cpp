/*
 * Checks the CSV writer: how single fields are quoted, the header and field layout for the pin,
 * keyword, trend and annotation tables, that a failing device makes saveTable return false, and
 * the formula guard and plain-number options as read from the settings through ProjectFiles::save.
 * The helpers write a table into memory, check for the UTF-8 byte order mark in front and a CRLF
 * at the end, and return the text or its lines. The settings tests go through a file in a
 * temporary folder instead and read it back with the same three bytes skipped.
 */
#include "FilesTestSupport.h"
#include "core/Texts.h"
#include "files/CsvExport.h"
#include "files/ProjectFiles.h"

#include <gtest/gtest.h>

using namespace tessaly;
using tessaly::test::CatalogueTables;
using tessaly::test::FailDevice;
using tessaly::test::put;

namespace {

// Fails the test if saveTable returns false, the output lacks the three-byte UTF-8 byte order
// mark, or the last record has no closing CRLF; returns the text after the mark.
QString csvOf(const ResultsTable& g) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  EXPECT_TRUE(CsvExport::saveTable(g, &buf));
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  return QString::fromUtf8(bytes.mid(3));
}

QStringList csvLines(const ResultsTable& g) {
  // The closing CRLF leaves an empty last piece, which is dropped.
  QStringList lines = csvOf(g).split(QStringLiteral("\r\n"));
  lines.removeLast();
  return lines;
}

}  // namespace

// Quoting is needed for commas, quotes, line breaks, and blanks or tabs at either end; quotes
// inside are doubled, a blank in the middle alone needs none, a NUL is dropped, and an empty field
// stays empty.
TEST(CsvExport, FieldQuoting) {
  const QList<QPair<QString, QString>> cases = {
      {QStringLiteral("plain"), QStringLiteral("plain")},
      {QStringLiteral("a,b"), QStringLiteral("\"a,b\"")},
      {QStringLiteral("say \"hi\""), QStringLiteral("\"say \"\"hi\"\"\"")},
      {QStringLiteral("5\" nails, box"), QStringLiteral("\"5\"\" nails, box\"")},
      {QStringLiteral("Cherry\r\npie"), QStringLiteral("\"Cherry\r\npie\"")},
      {QStringLiteral("two\nlines"), QStringLiteral("\"two\nlines\"")},
      {QStringLiteral("  padded  "), QStringLiteral("\"  padded  \"")},
      {QStringLiteral("\tlead"), QStringLiteral("\"\tlead\"")},
      {QStringLiteral("trail "), QStringLiteral("\"trail \"")},
      {QStringLiteral("in side"), QStringLiteral("in side")},
      {QStringLiteral("nul") + QChar(0) + QStringLiteral("led"), QStringLiteral("nulled")},
      {QString(), QString()},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CsvExport::field(in), out) << in.toStdString();
}

TEST(CsvExport, PinsLayout) {
  CatalogueTables t;
  ResultsTable& g = t.grid(QStringLiteral("PinGrid"));
  g.addRow();
  // Row 1's hidden data names an original picture, so its Image field is that original; row 2 has
  // only the small picture, which is exported instead.
  g.setCell(0, 1, QStringLiteral("<Z>Image:https://i.example/236x/a.jpg|OriginalImage:https://i.example/originals/a.jpg|</Z>"));
  g.setCell(0, 2, QStringLiteral("<Z>Image:https://i.example/236x/b.jpg|Title:x|</Z>"));
  for (int row : {1, 2}) {
    put(g, QStringLiteral("Pin ID"), row, QStringLiteral("<a href=\"https://www.pinterest.com/pin/77/\">77</a>"));
    // Edge blanks, a comma and quotes, so the field must be quoted with its quotes doubled.
    put(g, QStringLiteral("Title"), row, QStringLiteral("  Cakes, \"best\" ones  "));
    put(g, QStringLiteral("Hashtags"), row, QStringLiteral("#cake #sweet"));
    // In this default layout, the comma in a count makes the field quoted.
    put(g, QStringLiteral("Saves"), row, QStringLiteral("1,234"));
  }
  const QStringList lines = csvLines(g);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Image,Pin ID,Title,Saves,")));
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(",Annotations,main link")));
  // Splitting on commas works for row 1's first field only because that URL holds no comma or
  // quote.
  const QStringList row1 = lines[1].split(QStringLiteral(","));
  EXPECT_EQ(row1.first(), QStringLiteral("https://i.example/originals/a.jpg"));
  // Every character of the title kept: its edge blanks and its quotes, doubled inside the field.
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("https://i.example/236x/b.jpg,77,\"  Cakes, \"\"best\"\" ones  \",\"1,234\",")));
  EXPECT_TRUE(lines[1].contains(QStringLiteral(",#cake #sweet,")));  // plain text keeps every "#"
  // The last field, main link, is the address of the Pin ID link.
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",https://www.pinterest.com/pin/77/")));
}

TEST(CsvExport, KeywordsTrendsAndAnnotationsDoubleTheirQuotes) {
  CatalogueTables t;
  ResultsTable& k = t.grid(QStringLiteral("KeywordGrid"));
  put(k, QStringLiteral("Keyword"), 1, QStringLiteral("12\" pizza"));
  put(k, QStringLiteral("Rank"), 1, QStringLiteral("1"));
  put(k, QStringLiteral("Monthly Searches"), 1, QStringLiteral("1,000"));
  // Empty columns still get their commas: Word Count, Character Count, Seed, CPC and Competition
  // are empty here.
  EXPECT_EQ(csvLines(k), (QStringList{
                             QStringLiteral("Keyword,Rank,Word Count,Character Count,Seed,Monthly Searches,CPC,Competition"),
                             QStringLiteral("\"12\"\" pizza\",1,,,,\"1,000\",,"),
                         }));

  ResultsTable& tr = t.grid(QStringLiteral("TrendGrid"));
  put(tr, QStringLiteral("Chart"), 1, QStringLiteral("<Z>01-01-2024=5|01-02-2024=7|</Z>"));
  put(tr, QStringLiteral("Keyword"), 1, QStringLiteral("say \"cheese\""));
  put(tr, QStringLiteral("Country"), 1, QStringLiteral("US"));
  const QStringList trends = csvLines(tr);
  ASSERT_EQ(trends.size(), 2);
  EXPECT_EQ(trends[0], QStringLiteral("Trend Data,Keyword,Seed,Word Count,Character Count,Country,1 Month Average,"
                                      "3 Month Average,6 Month Average,Total Average,Trend Slope,Trending Spike,"
                                      "Monthly Searches,CPC,Competition"));
  // The chart's hidden data is written as the text between its tags.
  EXPECT_EQ(trends[1], QStringLiteral("\"01-01-2024=5|01-02-2024=7|\",\"say \"\"cheese\"\"\",,,,US,,,,,,,,,"));

  ResultsTable& a = t.grid(QStringLiteral("AnnotationGrid"));
  a.addRow();
  put(a, QStringLiteral("Annotation"), 1, QStringLiteral("home decor"));
  put(a, QStringLiteral("Category Tree"), 1,
      QStringLiteral("<a href=\"https://p.example/ideas/home/1/\"> Home </a> > "
                     "<a href=\"https://p.example/ideas/decor/2/\">Decor, \"rustic\"</a>"));
  put(a, QStringLiteral("Link"), 1, QStringLiteral("https://p.example/ideas/home-decor/3/"));
  put(a, QStringLiteral("Annotation"), 2, QStringLiteral("plain"));
  put(a, QStringLiteral("Category Tree"), 2, notExtractedText);
  const QStringList ann = csvLines(a);
  ASSERT_EQ(ann.size(), 3);
  EXPECT_EQ(ann[0], QStringLiteral("Annotation,Word Count,Character Count,Search Volume,Follower Count,Last Updated,"
                                   "Annotation Id,Category Tree,Category Tree Links,Annotation Link"));
  // The tree's link texts are written trimmed and joined by " > ", its addresses go to Category
  // Tree Links, and Link becomes Annotation Link.
  EXPECT_EQ(ann[1], QStringLiteral("home decor,,,,,,,\"Home > Decor, \"\"rustic\"\"\","
                                   "https://p.example/ideas/home/1/ > https://p.example/ideas/decor/2/,"
                                   "https://p.example/ideas/home-decor/3/"));
  // The not-extracted placeholder in the tree becomes not-given in both tree columns, and the
  // empty Link gives an empty last field.
  EXPECT_EQ(ann[2], QStringLiteral("plain,,,,,,,not-given,not-given,"));
}

TEST(CsvExport, WriteFailuresAreReported) {
  CatalogueTables t;
  ResultsTable& k = t.grid(QStringLiteral("KeywordGrid"));
  put(k, QStringLiteral("Keyword"), 1, QStringLiteral("x"));
  // Each table kind, even one with no data, must report the failed device.
  for (const QString& name : {QStringLiteral("PinGrid"), QStringLiteral("KeywordGrid"), QStringLiteral("TrendGrid"),
                              QStringLiteral("AnnotationGrid")}) {
    FailDevice fail;
    EXPECT_FALSE(CsvExport::saveTable(t.grid(name), &fail)) << name.toStdString();
  }
}

TEST(CsvExport, FormulaGuardDefusesFormulasButNotNumbers) {
  // A field starting with =, +, -, @, a tab or a carriage return gets a leading apostrophe; lone
  // signs other than = stay, and signed numbers with decimals, a percent or proper thousands
  // groups stay too, while -1,23 has no three-digit group and is guarded.
  const QList<QPair<QString, QString>> cases = {
      {QStringLiteral("=HYPERLINK(\"http://x\")"), QStringLiteral("'=HYPERLINK(\"http://x\")")},
      {QStringLiteral("+cmd|' /C calc'!A0"), QStringLiteral("'+cmd|' /C calc'!A0")},
      {QStringLiteral("-2+3+cmd"), QStringLiteral("'-2+3+cmd")},
      {QStringLiteral("@SUM(A1)"), QStringLiteral("'@SUM(A1)")},
      {QStringLiteral("\t=1"), QStringLiteral("'\t=1")},
      {QStringLiteral("\r=1"), QStringLiteral("'\r=1")},
      // Too short to be a formula: placeholders and signs stay as they are.
      {QStringLiteral("-"), QStringLiteral("-")},
      {QStringLiteral("+"), QStringLiteral("+")},
      {QStringLiteral("@"), QStringLiteral("@")},
      {QStringLiteral("="), QStringLiteral("'=")},
      {QStringLiteral("--"), QStringLiteral("'--")},
      {QStringLiteral("- x"), QStringLiteral("'- x")},
      {QStringLiteral("-1,234"), QStringLiteral("-1,234")},
      {QStringLiteral("+5"), QStringLiteral("+5")},
      {QStringLiteral("-0.5"), QStringLiteral("-0.5")},
      {QStringLiteral("-12%"), QStringLiteral("-12%")},
      {QStringLiteral("-1,23"), QStringLiteral("'-1,23")},  // not a thousands grouping
      {QStringLiteral("a=b"), QStringLiteral("a=b")},
      {QStringLiteral("1,234"), QStringLiteral("1,234")},
      {QString(), QString()},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CsvExport::guardFormula(in), out) << in.toStdString();
}

TEST(CsvExport, FormulaGuardFollowsTheSetting) {
  CatalogueTables t;
  ResultsTable& k = t.grid(QStringLiteral("KeywordGrid"));
  put(k, QStringLiteral("Keyword"), 1, QStringLiteral("=1+1"));
  put(k, QStringLiteral("Seed"), 1, QStringLiteral("-1,234"));
  put(k, QStringLiteral("Character Count"), 1, QStringLiteral("4"));
  QTemporaryDir dir;
  const struct {
    const char* setting;  // nullptr: not in the settings file
    const char* expected;
  } cases[] = {{nullptr, "'=1+1"}, {"1", "'=1+1"}, {"0", "=1+1"}, {"off", "=1+1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "absent");
    // Each case writes or removes the key, so no setting is left over from the case before.
    if (c.setting) t.settings.writeString(QStringLiteral("CsvFormulaGuard"), QString::fromLatin1(c.setting));
    else t.settings.removeKey(QStringLiteral("CsvFormulaGuard"));
    test::RecordingPort port;
    QString written;
    ASSERT_TRUE(ProjectFiles::save(k, dir.path() + QStringLiteral("/k.csv"), SaveFormat::Csv, port, &t.settings, &written));
    // The file is read back by the path save reports, with the byte order mark skipped.
    const QStringList lines = QString::fromUtf8(test::readAll(written).mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QString::fromLatin1(c.expected) + QLatin1Char(','))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",\"-1,234\","))) << "a number is never guarded";
  }
}

TEST(CsvExport, PlainNumbersFollowTheSetting) {
  CatalogueTables t;
  ResultsTable& k = t.grid(QStringLiteral("KeywordGrid"));
  put(k, QStringLiteral("Keyword"), 1, QStringLiteral("lamp"));
  put(k, QStringLiteral("Monthly Searches"), 1, QStringLiteral("185,659"));
  put(k, QStringLiteral("Character Count"), 1, QStringLiteral("4"));
  QTemporaryDir dir;
  const struct {
    const char* setting;  // nullptr: not in the settings file
    const char* expected;
  } cases[] = {{nullptr, "\"185,659\""}, {"0", "\"185,659\""}, {"1", "185659"}, {"on", "185659"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "absent");
    if (c.setting) t.settings.writeString(QStringLiteral("CsvPlainNumbers"), QString::fromLatin1(c.setting));
    else t.settings.removeKey(QStringLiteral("CsvPlainNumbers"));
    test::RecordingPort port;
    QString written;
    ASSERT_TRUE(ProjectFiles::save(k, dir.path() + QStringLiteral("/k.csv"), SaveFormat::Csv, port, &t.settings, &written));
    const QStringList lines = QString::fromUtf8(test::readAll(written).mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains(QLatin1Char(',') + QString::fromLatin1(c.expected) + QLatin1Char(','))) << lines[1].toStdString();
  }
}
