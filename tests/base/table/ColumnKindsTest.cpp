/*
 * Checks how columns are sorted into kinds and how typed values are read out of cell text. A
 * column's kind comes from its table and trimmed title, or for a live grid from its header text
 * with the column tag as fallback. Every default column's kind must agree with its catalogue type.
 * Dates in the tools' several formats are read into a value with an optional time and a day
 * serial. Link, colour and chart-history cells are read back from their markup, and money amounts
 * from plain text.
 */
#include "table/CellMarkup.h"
#include "table/ColumnKinds.h"
#include "table/GridCatalogue.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

using namespace tessaly;

// A title gives the same kind from the table id or the grid name, spaces around it are ignored,
// and anything unknown is Text. "Date" is a date only in the KE table, while an unknown grid name
// still gives Date for "Created".
TEST(ColumnKinds, TitlesTellTheirKindPerTable) {
  struct Case {
    TableId table;
    const char* title;
    ColumnKind kind;
  };
  const Case cases[] = {
      {TableId::Pins, "Created", ColumnKind::Date},
      {TableId::Pins, "Saves", ColumnKind::Number},
      {TableId::Pins, "Pin ID", ColumnKind::Id},
      {TableId::Pins, "Image", ColumnKind::Picture},
      {TableId::Pins, "Dominant Color", ColumnKind::Colour},
      {TableId::Pins, "Link", ColumnKind::Link},
      {TableId::Pins, "Title", ColumnKind::Text},
      {TableId::Pins, " Created ", ColumnKind::Date},
      {TableId::Boards, "Last Modified", ColumnKind::Date},
      {TableId::Boards, "Owner Url", ColumnKind::Link},
      {TableId::Users, "Last Pin", ColumnKind::Date},
      {TableId::Users, "Website", ColumnKind::Link},
      {TableId::Annotations, "Last Updated", ColumnKind::Date},
      {TableId::Annotations, "Category Tree", ColumnKind::Text},
      {TableId::Keywords, "CPC", ColumnKind::Currency},
      {TableId::Trends, "Chart", ColumnKind::History},
      {TableId::Trends, "Trend Slope", ColumnKind::Number},
      {TableId::KE, "Date", ColumnKind::Date},
      {TableId::KE, "Chart", ColumnKind::History},
      {TableId::KE, "CPC", ColumnKind::Currency},
      {TableId::Pins, "Date", ColumnKind::Text},  // only Keywords Everywhere writes a "Date"
      {TableId::Pins, "No Such Column", ColumnKind::Text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title));
    EXPECT_EQ(columnKind(c.table, QString::fromLatin1(c.title)), c.kind);
    EXPECT_EQ(columnKind(tableInfo(c.table).gridName, QString::fromLatin1(c.title)), c.kind);
  }
  EXPECT_EQ(columnKind(QStringLiteral("NoGrid"), QStringLiteral("Created")), ColumnKind::Date);
  EXPECT_EQ(columnKindName(ColumnKind::Colour), QStringLiteral("colour"));
}

TEST(ColumnKinds, EveryDefaultColumnHasAKindConsistentWithItsType) {
  // Walks every default column of every table; a column of type "none" must be a picture or a
  // history.
  for (TableId id : allTables()) {
    for (const DefaultColumn& c : tableInfo(id).defaultColumns) {
      SCOPED_TRACE(tableInfo(id).gridName.toStdString() + " " + c.title);
      const ColumnKind k = columnKind(id, QString::fromLatin1(c.title));
      // A column the catalogue sorts as a number holds numbers or sums, never links or dates.
      if (qstrcmp(c.type, "number") == 0)
        EXPECT_TRUE(k == ColumnKind::Number || k == ColumnKind::Currency);
      if (qstrcmp(c.type, "none") == 0) EXPECT_TRUE(k == ColumnKind::Picture || k == ColumnKind::History);
    }
  }
}

// Header text decides first. Column 2's title is unknown, so its number tag decides. An unknown
// title without a tag, column 0 and column 9 beyond the grid all give Text.
TEST(ColumnKinds, GridColumnsUseTheirHeaderAndFallBackOnTheTag) {
  ResultsTable grid(QStringLiteral("KEGrid"));
  grid.reset(4, 2);
  grid.setCell(1, 0, QStringLiteral("Date"));
  grid.setCell(2, 0, QStringLiteral("Extra Figure"));  // a column the service added
  grid.setColTag(2, TagNumber);
  grid.setCell(3, 0, QStringLiteral("Extra Note"));
  EXPECT_EQ(columnKind(grid, 1), ColumnKind::Date);
  EXPECT_EQ(columnKind(grid, 2), ColumnKind::Number);
  EXPECT_EQ(columnKind(grid, 3), ColumnKind::Text);
  EXPECT_EQ(columnKind(grid, 0), ColumnKind::Text);
  EXPECT_EQ(columnKind(grid, 9), ColumnKind::Text);
}

TEST(ColumnKinds, DatesInEveryFormTheToolsWrite) {
  // Built from the system locale's short name for March, so the locale's own month names are read
  // alongside "Mar".
  const QString mar5 = QLocale::system().monthName(3, QLocale::ShortFormat) + QStringLiteral(" 5, 2024");
  struct Case {
    QString text;
    const char* iso;  // nullptr: not a date
  };
  // Pin dates read the same with or without a +0000 ending, and "12:00:00 am" is midnight.
  // "05-03-2024" is read day first. A pin-style date without a time, an hour of 13 with pm and
  // impossible days are refused.
  const Case cases[] = {
      {QStringLiteral("Wed, 03 May 2017 05:27:53"), "2017-05-03T05:27:53"},
      {QStringLiteral("Sat, 08 Jun 2019 03:14:37 +0000"), "2019-06-08T03:14:37"},
      {QStringLiteral("Sun Dec, 13 2026 12:51:13 pm"), "2026-12-13T12:51:13"},
      {QStringLiteral("Mon Jan, 1 2024 3:05:09 am"), "2024-01-01T03:05:09"},
      {QStringLiteral("Mon Jan, 1 2024 12:00:00 am"), "2024-01-01T00:00:00"},
      {QStringLiteral("Mar 5, 2024"), "2024-03-05"},
      {mar5, "2024-03-05"},
      {QStringLiteral("Dec 31, 1999"), "1999-12-31"},
      {QStringLiteral("2024-03-05"), "2024-03-05"},
      {QStringLiteral("05-03-2024"), "2024-03-05"},
      {QStringLiteral("05-03-2024 17:45"), "2024-03-05T17:45:00"},
      {QStringLiteral("  Wed, 03 May 2017 05:27:53  "), "2017-05-03T05:27:53"},
      // Not dates: placeholders, blanks, other shapes, impossible days.
      {QStringLiteral("not-given"), nullptr},
      {QStringLiteral("-"), nullptr},
      {QString(), nullptr},
      {QStringLiteral("   "), nullptr},
      {QStringLiteral("Wed, 31 Feb 2017 05:27:53"), nullptr},
      {QStringLiteral("Wed, 03 May 2017"), nullptr},
      {QStringLiteral("Sun Dec, 13 2026 13:51:13 pm"), nullptr},
      {QStringLiteral("Feb 30, 2024"), nullptr},
      {QStringLiteral("2024-13-05"), nullptr},
      {QStringLiteral("Fish, chips and peas"), nullptr},
      {QStringLiteral("Hello world, again please"), nullptr},
      {QStringLiteral("12345"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const std::optional<CellDate> d = readCellDate(c.text);
    if (!c.iso) {
      EXPECT_FALSE(d.has_value());
      continue;
    }
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(isoDateText(*d), QString::fromLatin1(c.iso));
    // hasTime must be set exactly for the forms whose ISO text carries a time.
    EXPECT_EQ(d->hasTime, QString::fromLatin1(c.iso).contains(QLatin1Char('T')));
  }
}

TEST(ColumnKinds, DateSerialsCountDaysFromTheSpreadsheetEpoch) {
  // 43624.135150463 is the serial the project's own reader gives for this pin date.
  const std::optional<CellDate> d = readCellDate(QStringLiteral("Sat, 08 Jun 2019 03:14:37 +0000"));
  ASSERT_TRUE(d);
  // The fraction is the time of day: 3 h 14 min 37 s is 11677 s, and 11677 / 86400 is about
  // 0.135150463.
  EXPECT_NEAR(dateSerial(d->value), 43624.135150463, 1e-8);
  const std::optional<CellDate> day = readCellDate(QStringLiteral("Jan 1, 1900"));
  ASSERT_TRUE(day);
  // Midnight on 1 January 1900 gives exactly 2.0, with no fraction.
  EXPECT_DOUBLE_EQ(dateSerial(day->value), 2.0);
  // Sorting by the value, not the text: Friday 2 Feb 2024 is later than Friday 5 Dec 2014.
  EXPECT_GT(dateSerial(readCellDate(QStringLiteral("Fri, 02 Feb 2024 10:00:00"))->value),
            dateSerial(readCellDate(QStringLiteral("Fri, 05 Dec 2014 10:00:00"))->value));
}

// A cell made by markupLink gives back its target and text, and a bare web address is both its own
// target and its text. A javascript: target is refused both bare and in markup, which keeps only
// the visible text. Hand-written anchor text and entities stay exactly as written.
TEST(ColumnKinds, LinksGiveTheirTargetAndVisibleText) {
  struct Case {
    QString cell;
    const char* target;
    const char* text;
  };
  const Case cases[] = {
      {markupLink(QStringLiteral("http://example.com/shop"), QStringLiteral("http://example.com/shop")),
       "http://example.com/shop", "http://example.com/shop"},
      {markupLink(QStringLiteral("https://example.com/o'brien?a=1&b=2"), QStringLiteral("O'Brien & Sons")),
       "https://example.com/o'brien?a=1&b=2", "O'Brien & Sons"},
      {QStringLiteral("https://i.example.com/236x/ab.jpg"), "https://i.example.com/236x/ab.jpg",
       "https://i.example.com/236x/ab.jpg"},
      {QStringLiteral("not-given"), "", "not-given"},
      {QStringLiteral("javascript:alert(1)"), "", "javascript:alert(1)"},
      {markupLink(QStringLiteral("javascript:alert(1)"), QStringLiteral("click")), "", "click"},
      // Web text that merely looks like markup is no link of ours: shown as written.
      {QStringLiteral("<a href=\"https://x.example\">open"), "", "<a href=\"https://x.example\">open"},
      {QStringLiteral("Fish &amp; Chips"), "", "Fish &amp; Chips"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell.toStdString());
    const CellLink link = readCellLink(c.cell);
    EXPECT_EQ(link.target, QString::fromUtf8(c.target));
    EXPECT_EQ(link.text, QString::fromUtf8(c.text));
  }
  // The shown text of a link keeps a '<' in its label as written.
  EXPECT_EQ(cellShownText(markupLink(QStringLiteral("https://a.example"), QStringLiteral("a < b"))),
            QStringLiteral("a < b"));
}

// A colour cell yields its bgcolor in lower case, with three digits widened to six. A bare hex
// code reads as itself, and other text gives an empty string.
TEST(ColumnKinds, ColoursHistoriesAndSums) {
  const QString colourCell =
      QStringLiteral("<FONT color=\"#ffffff\" bgcolor=\"#1558E5\"> COLOR </FONT> #1558E5");
  EXPECT_EQ(readCellColour(colourCell), QStringLiteral("#1558e5"));
  EXPECT_EQ(readCellColour(QStringLiteral("<FONT color=\"#000\" bgcolor=\"#abc\"> COLOR </FONT>")),
            QStringLiteral("#aabbcc"));
  EXPECT_EQ(readCellColour(QStringLiteral("#00ff00")), QStringLiteral("#00ff00"));
  EXPECT_EQ(readCellColour(QStringLiteral("not-given")), QString());

  // A chart history is date=count entries split by '|' inside <Z> and </Z>. The ImageName entry is
  // no point, so two points remain, and the text form joins them as "date: count" with "; ".
  const QString chart = QStringLiteral("<Z>Mar 3, 2024=41|Mar 10, 2024=56|ImageName:image12|</Z>");
  const QList<HistoryPoint> h = readCellHistory(chart);
  ASSERT_EQ(h.size(), 2);
  EXPECT_EQ(h[0].date, QStringLiteral("Mar 3, 2024"));
  EXPECT_EQ(h[1].count, 56);
  EXPECT_EQ(cellHistoryText(chart), QStringLiteral("Mar 3, 2024: 41; Mar 10, 2024: 56"));
  EXPECT_EQ(cellHistoryText(QStringLiteral("<Z>October, 2024=1200|</Z>")), QStringLiteral("October, 2024: 1200"));
  EXPECT_EQ(cellHistoryText(QStringLiteral("no history")), QString());

  struct Sum {
    const char* text;
    bool ok;
    double value;
    const char* currency;
  };
  // A sum may carry a symbol or code before or after it, a minus before the symbol and commas
  // between thousands. A lone symbol, a second decimal point, "E5", trailing words and "1,23" are
  // refused.
  const Sum sums[] = {
      {"$3.08", true, 3.08, "$"},      {"3.08", true, 3.08, ""},        {"-$0.50", true, -0.5, "$"},
      {"USD 1,200.50", true, 1200.5, "USD"}, {"€2", true, 2, "€"},      {"2.5 EUR", true, 2.5, "EUR"},
      {"A$4", true, 4, "A$"},          {"not-given", false, 0, ""},     {"$", false, 0, ""},
      {"$3.08.1", false, 0, ""},       {"E5", false, 0, ""},            {"12 pins", false, 0, ""},
      {"1,23", false, 0, ""},
  };
  for (const Sum& s : sums) {
    SCOPED_TRACE(s.text);
    const std::optional<CellSum> v = readCellSum(QString::fromUtf8(s.text));
    // Asserted so that a missing value stops the case before it is dereferenced.
    ASSERT_EQ(v.has_value(), s.ok);
    if (!s.ok) continue;
    EXPECT_DOUBLE_EQ(v->value, s.value);
    EXPECT_EQ(v->currency, QString::fromUtf8(s.currency));
  }
}
