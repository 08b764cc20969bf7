// The history a chart window reads from a row's "Chart" cell, the data files saved from it and
// the names, filters and trends address around them.
#include "keywords/ChartSeries.h"
#include "QStringPrinter.h"

#include <QBuffer>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <ostream>

namespace tessaly {
// Lets gtest print a point as "date=count" when a comparison fails.
inline void PrintTo(const ChartPoint& p, std::ostream* os) { *os << p.date.toStdString() << '=' << p.count; }
}  // namespace tessaly

using namespace tessaly;
using namespace Qt::StringLiterals;

namespace {

struct ParseCase {
  const char* name;
  QString cell;
  QList<ChartPoint> expected;
};

// From these cases: the block starts after the first '>' and ends at "</Z>" or at the end of the
// text. Each entry ends with '|'. The date is the trimmed text before the first '=', and the count
// is the trimmed rest, which must be a whole decimal number with an optional sign. Anything else,
// such as "1,200", "1=2" or a 20-digit overflow, reads as 0. A piece with no date, no '=' or no
// closing '|' is dropped.
TEST(ChartSeries, ParsesTheEntriesOfAChartCell) {
  const ParseCase cases[] = {
      {"weekly trend", u"<Z>Mar 3, 2024=41|Mar 10, 2024=56|</Z>"_s, {{u"Mar 3, 2024"_s, 41}, {u"Mar 10, 2024"_s, 56}}},
      {"monthly volumes", u"<Z>January, 2024=1200|February, 2024=15000|</Z>"_s,
       {{u"January, 2024"_s, 1200}, {u"February, 2024"_s, 15000}}},
      {"no history", u"not-given"_s, {}},
      {"empty cell", QString(), {}},
      {"empty block", u"<Z></Z>"_s, {}},
      {"blanks and line breaks around the parts", u"<Z>\r\n  a = 3 |\tb=\r\n4|\r\n</Z>"_s, {{u"a"_s, 3}, {u"b"_s, 4}}},
      {"counts that are not whole numbers read as 0", u"<Z>a=abc|b=1.5|c=|d=1,200|e=99999999999999999999|f=0x10|</Z>"_s,
       {{u"a"_s, 0}, {u"b"_s, 0}, {u"c"_s, 0}, {u"d"_s, 0}, {u"e"_s, 0}, {u"f"_s, 0}}},
      {"the count is everything after the first =", u"<Z>a=1=2|b==3|</Z>"_s, {{u"a"_s, 0}, {u"b"_s, 0}}},
      {"pieces without a date or without = are skipped", u"<Z>|=5|plain|  =7|ok=8||</Z>"_s, {{u"ok"_s, 8}}},
      {"a last piece not closed by | is not an entry", u"<Z>a=1|b=2</Z>"_s, {{u"a"_s, 1}}},
      {"no closing marker: the block runs to the end", u"<Z>a=1|b=2|"_s, {{u"a"_s, 1}, {u"b"_s, 2}}},
      {"text after the block is not read", u"<Z>a=1|</Z>b=2|</Z>"_s, {{u"a"_s, 1}}},
      {"only the first > opens the block", u"a>b<Z>c=6|</Z>"_s, {{u"b<Z>c"_s, 6}}},
      {"markup in a date stays text", u"<Z><b>x</b>=9|</Z>"_s, {{u"<b>x</b>"_s, 9}}},
      {"negative counts are whole numbers", u"<Z>a=-4|b=+5|</Z>"_s, {{u"a"_s, -4}, {u"b"_s, 5}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ChartSeries::parse(c.cell), c.expected) << c.name;
}

// The result never goes below 0, so an empty list or all-negative counts give 0.
TEST(ChartSeries, LargestCountIsZeroForNoneAndNegatives) {
  EXPECT_EQ(ChartSeries::largestCount({}), 0);
  EXPECT_EQ(ChartSeries::largestCount({{u"a"_s, -3}}), 0);
  EXPECT_EQ(ChartSeries::largestCount({{u"a"_s, 5}, {u"b"_s, 12000}, {u"c"_s, 700}}), 12000);
}

// Writes into an in-memory buffer, checks that the write succeeded and returns the UTF-8 text. The
// guard is on unless a caller turns it off.
QString writeToText(const QString& term, const QString& country, const QString& header, const QList<ChartPoint>& points,
                    bool guard = true) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(ChartSeries::writeDataFile(&buffer, term, country, header, points, guard));
  return QString::fromUtf8(buffer.data());
}

// " 56 " is trimmed to 56 and "x" reads as 0. Every date is quoted, and every line, the header
// lines included, ends with CR LF.
TEST(ChartSeries, DataFileLaysOutTheTermCountryHeaderAndOneLinePerEntry) {
  const QString cell = u"<Z>Mar 3, 2024=41|Mar 10, 2024= 56 |bad=x|</Z>"_s;
  const QString text =
      writeToText(u"red summer dress"_s, u"US"_s, ChartSeries::trendsDataHeader, ChartSeries::parse(cell));
  EXPECT_EQ(text, u"Search Phrase: red summer dress,\r\nCountry: US,\r\nWeek Ending Date,Search Volume Index\r\n"
                  u"\"Mar 3, 2024\",41\r\n\"Mar 10, 2024\",56\r\n\"bad\",0\r\n"_s);

  const QString volumes =
      writeToText(u"tea"_s, u"Global"_s, ChartSeries::volumeDataHeader, ChartSeries::parse(u"<Z>May, 2025=12000|</Z>"_s));
  EXPECT_EQ(volumes.split(u"\r\n"_s).at(2), u"Date,Search Volume"_s);
  EXPECT_TRUE(volumes.endsWith(u"\"May, 2025\",12000\r\n"_s));
}

// Since week % 101 equals week for weeks 1 to 52, each count is its week number. chopped(2) drops
// only the final CR LF, so splitting on '\n' gives 55 lines. Every line but the last keeps its
// '\r'.
TEST(ChartSeries, AYearOfWeeksGivesThreePlusFiftyTwoLinesWithoutAByteOrderMark) {
  QString cell = u"<Z>"_s;
  for (int week = 1; week <= 52; ++week) cell += u"Week %1, 2024=%2|"_s.arg(week).arg(week % 101);
  cell += u"</Z>"_s;
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(ChartSeries::writeDataFile(&buffer, u"tea"_s, u"US"_s, ChartSeries::trendsDataHeader,
                                         ChartSeries::parse(cell)));
  const QByteArray bytes = buffer.data();
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "every line ends with CR LF";
  const QList<QByteArray> lines = bytes.chopped(2).split('\n');
  ASSERT_EQ(lines.size(), 3 + 52);
  EXPECT_EQ(lines.at(3), "\"Week 1, 2024\",1\r");
  EXPECT_EQ(lines.at(3 + 51), "\"Week 52, 2024\",52");
}

// With the guard on, a date starting with '=' gets a leading apostrophe, quotes are doubled, and
// CR LF inside a date or the term becomes one blank. The seventh piece is the empty text after the
// final CR LF.
TEST(ChartSeries, DatesFromTheWebCannotBreakOrRunInASpreadsheet) {
  const QList<ChartPoint> points{{u"=HYPERLINK(\"http://x.test\")"_s, 1}, {u"a\"b"_s, 2}, {u"two\r\nlines"_s, 3}};
  const QStringList guarded =
      writeToText(u"t\r\nerm"_s, u"US"_s, ChartSeries::trendsDataHeader, points).split(u"\r\n"_s);
  ASSERT_EQ(guarded.size(), 3 + 3 + 1);
  EXPECT_EQ(guarded.at(0), u"Search Phrase: t erm,"_s);
  EXPECT_EQ(guarded.at(3), u"\"'=HYPERLINK(\"\"http://x.test\"\")\",1"_s);
  EXPECT_EQ(guarded.at(4), u"\"a\"\"b\",2"_s);
  EXPECT_EQ(guarded.at(5), u"\"two lines\",3"_s);
  // With the guard off, the formula keeps its leading '=', but its quotes are still doubled.
  const QStringList plain = writeToText(u"t"_s, u"US"_s, ChartSeries::trendsDataHeader, points, false).split(u"\r\n"_s);
  EXPECT_EQ(plain.at(3), u"\"=HYPERLINK(\"\"http://x.test\"\")\",1"_s);
}

// Both a device that was never opened and a null device must make the write report failure.
TEST(ChartSeries, DataFileReportsAFailingDevice) {
  QBuffer closed;  // never opened: every write fails
  EXPECT_FALSE(ChartSeries::writeDataFile(&closed, u"t"_s, u"US"_s, ChartSeries::trendsDataHeader, {{u"a"_s, 1}}));
  EXPECT_FALSE(ChartSeries::writeDataFile(nullptr, u"t"_s, u"US"_s, ChartSeries::trendsDataHeader, {}));
}

// Images get "-chart" names and text formats get "-data" names. The country is trimmed, and blanks
// in the term become underscores. An unknown extension gets neither a filter nor a name.
TEST(ChartSeries, SaveDialogFiltersAndSuggestedNames) {
  struct Case {
    const char* ext;
    QString filter, name;
  };
  const Case cases[] = {
      {"png", u"PNG Image File (*.png)|*.PNG"_s, u"red_summer_dress-US-chart.png"_s},
      {"jpg", u"JPG Image File (*.jpg)|*.JPG"_s, u"red_summer_dress-US-chart.jpg"_s},
      {"txt", u"Text File File (*.txt)|*.TXT"_s, u"red_summer_dress-US-data.txt"_s},
      {"csv", u"Comma Separated File (*.csv)|*.CSV"_s, u"red_summer_dress-US-data.csv"_s},
      {"gif", QString(), QString()},
  };
  for (const auto& c : cases) {
    const QString ext = QLatin1String(c.ext);
    EXPECT_EQ(ChartSeries::dialogFilter(ext), c.filter) << c.ext;
    EXPECT_EQ(ChartSeries::suggestedFileName(u"red summer dress"_s, u" US "_s, ext), c.name) << c.ext;
  }
  // A suggested name never carries a folder.
  EXPECT_EQ(ChartSeries::suggestedFileName(u"../etc/x y"_s, u"C:\\"_s, u"csv"_s), u".._etc_x_y-C__-data.csv"_s);
}

// The root's trailing slash is normalised, and country comes before terms. Reserved characters are
// percent-encoded, so "&", "=" and "#" stay inside the terms value. A missing term or a missing
// country gives no URL.
TEST(ChartSeries, TrendsPageCarriesTheTermAndCountryAsSingleParameters) {
  struct Case {
    const char* name;
    QString root, term, country, url;
  };
  const Case cases[] = {
      {"spaces", u"https://trends.test"_s, u"red summer dress"_s, u"US"_s,
       u"https://trends.test/?country=US&terms=red%20summer%20dress"_s},
      {"root with a slash", u"https://trends.test/"_s, u"tea"_s, u"US"_s, u"https://trends.test/?country=US&terms=tea"_s},
      {"a term cannot add parameters", u"http://127.0.0.1:8"_s, u"a&country=XX#b"_s, u"US"_s,
       u"http://127.0.0.1:8/?country=US&terms=a%26country%3DXX%23b"_s},
      {"region list as stored", u"https://trends.test"_s, u"tea"_s, u"IT, ES"_s,
       u"https://trends.test/?country=IT%2C%20ES&terms=tea"_s},
      {"no term", u"https://trends.test"_s, QString(), u"US"_s, QString()},
      {"no country", u"https://trends.test"_s, u"tea"_s, QString(), QString()},
  };
  for (const auto& c : cases) {
    const QString url = ChartSeries::trendsPageUrl(c.root, c.term, c.country);
    EXPECT_EQ(url, c.url) << c.name;
    if (url.isEmpty()) continue;
    // Strict parsing rejects any bad encoding. Decoding must give back the exact inputs, and there
    // must be no parameters other than these two.
    const QUrlQuery query(QUrl(url, QUrl::StrictMode));
    EXPECT_EQ(query.queryItemValue(u"terms"_s, QUrl::FullyDecoded), c.term) << c.name;
    EXPECT_EQ(query.queryItemValue(u"country"_s, QUrl::FullyDecoded), c.country) << c.name;
    EXPECT_EQ(query.queryItems().size(), 2) << c.name;
  }
}

}  // namespace
