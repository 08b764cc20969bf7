// The filter commands as the dialogs drive them: ready-made and typed number filters, the rule
// table, the text search, the ready-made list and filter files.
#include "core/Texts.h"
#include "table/FilterEngine.h"
#include "table/FilterFiles.h"
#include "table/QuickFilters.h"
#include "table/ResultsTable.h"

#include "RecordingPort.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QStringEncoder>
#include <functional>

using namespace tessaly;
using tessaly::test::RecordingPort;

namespace {

// Column numbers of the pin table. Column 0 holds the check box, so Id is 1.
enum Col { Id = 1, Title = 2, Shares = 3, Price = 4 };

// Pin ID, Title, Shares, Price.
void fillPins(ResultsTable& t) {
  // Eight pins whose values sit around the filters' thresholds. Placeholders such as "not-found",
  // "not-extracted", "-" and an empty title are mixed in, so each case can show which of them a
  // filter hides.
  const QList<QStringList> rows = {
      {QStringLiteral("1"), QStringLiteral("Easy DIY shelf"), QStringLiteral("500"), QStringLiteral("$12.50")},
      {QStringLiteral("2"), QStringLiteral("Garden ideas"), QStringLiteral("1,500"), QStringLiteral("$5.00")},
      {QStringLiteral("3"), QStringLiteral("not-found"), QStringLiteral("2,500"), QStringLiteral("$20.00")},
      {QStringLiteral("4"), QStringLiteral("DIY lamp"), QStringLiteral("6,000"), QStringLiteral("not-extracted")},
      {QStringLiteral("5"), QString(), QStringLiteral("not-extracted"), QStringLiteral("-")},
      {QStringLiteral("6"), QStringLiteral("Kitchen"), QStringLiteral("4,999"), QStringLiteral("$100.25")},
      {QStringLiteral("7"), QStringLiteral("Kitchen diy"), QStringLiteral("-"), QStringLiteral("$7")},
      {QStringLiteral("8"), QStringLiteral("page-not-found"), QStringLiteral("3,000"), QStringLiteral("$9")},
  };
  // Five columns and the header row; Shares and Price are tagged as numbers below.
  t.reset(5, 1);
  const QStringList titles = {QString(), QStringLiteral("Pin ID"), QStringLiteral("Title"), QStringLiteral("Shares"),
                              QStringLiteral("Price")};
  for (int c = 0; c < 5; ++c) t.setCell(c, 0, titles[c]);
  t.setColTag(Shares, TagNumber);
  t.setColTag(Price, TagNumber);
  for (const QStringList& r : rows) {
    const int row = t.addRow();
    t.addCheckBox(row);
    // Pin IDs are written as link markup around the number, which is why shownIds reads
    // visibleText instead of cell.
    t.setCell(Id, row, QStringLiteral("<a href=\"https://x.test/pin/%1/\">%1</a>").arg(r[0]));
    // r[0] was already used for the Id cell, so the loop starts at r[1] and writes r[c] to column
    // c + 1.
    for (int c = 1; c < r.size(); ++c) t.setCell(c + 1, row, r[c]);
  }
}

// Builds the column list from one catalogue line. The test below expects Pin ID and Title as text
// columns and Shares and Price as number columns, with Image in neither.
FilterColumns pinColumns() {
  return FilterColumns::fromCatalogueLine(
      QStringLiteral("PinGrid|Image|50|none,Pin ID|150|text,Title|300|text,Shares|150|number,Price|150|number,"));
}

// Joins the visible IDs with spaces, e.g. "2 3 6 8", the form the expected results use.
QString shownIds(const ResultsTable& t) {
  QStringList out;
  for (int r = 1; r < t.rowCount(); ++r)
    if (!t.isRowHidden(r)) out << t.visibleText(Id, r);
  return out.join(u' ');
}

// Wraps one rule in a list so that rules can be joined with +.
QList<FilterRule> rule(const char* col, const char* type, const char* value) {
  return {FilterRule{QLatin1String(col), QLatin1String(type), QLatin1String(value)}};
}

}  // namespace

// Each case starts from a fresh table and port, runs its action, then checks the visible IDs and
// how many warnings the port recorded.
TEST(FilterRules, BehaveAsTheDialogsPromise) {
  using Act = std::function<void(ResultsTable&, RecordingPort&)>;
  const struct {
    const char* name;
    Act act;
    const char* shown;
    int warnings;
  } cases[] = {
      {"Greater then Less keeps a range",
       [](ResultsTable& t, RecordingPort&) {
         // Clicking a ready-made item returns the condition it applied. With the Less click below,
         // Shares must lie between 1,000 and 5,000, so 1,500, 2,500, 4,999 and 3,000 pass: pins 2,
         // 3, 6 and 8.
         EXPECT_EQ(FilterNumberListItemClick(t, Shares, QStringLiteral("Greater > 1,000")), QStringLiteral("> 1,000"));
         FilterNumberListItemClick(t, Shares, QStringLiteral("Less < 5,000"));
       },
       "2 3 6 8", 0},
      {"a second Greater replaces only the Greater",
       [](ResultsTable& t, RecordingPort&) {
         FilterNumberListItemClick(t, Shares, QStringLiteral("Greater > 1,000"));
         FilterNumberListItemClick(t, Shares, QStringLiteral("Less < 5,000"));
         // The second Greater replaces the first but keeps the Less, so 1,500 now fails and pins
         // 3, 6 and 8 remain.
         FilterNumberListItemClick(t, Shares, QStringLiteral("Greater > 2,000"));
         int greater = 0;
         // Counts the items holding ">" over all columns; only Shares is filtered here.
         for (const FilterItem& it : FilterEngine::itemsOf(t)) greater += it.condition.contains(u'>');
         EXPECT_EQ(greater, 1);
       },
       "3 6 8", 0},
      {"typed >=100 replaces a typed <500 and every other filter of the column",
       [](ResultsTable& t, RecordingPort& port) {
         EXPECT_TRUE(FilterNumberApplyTyped(t, Shares, QStringLiteral("<500"), port));
         // Only >=100 is left afterwards. Every numeric Shares value passes, while pin 5
         // (not-extracted) and pin 7 ("-") stay hidden.
         EXPECT_TRUE(FilterNumberApplyTyped(t, Shares, QStringLiteral(">= 100"), port));
         int conditions = 0;
         for (const FilterItem& it : FilterEngine::itemsOf(t)) conditions += it.condition.contains(QLatin1String("100"));
         EXPECT_EQ(conditions, 1);
         for (const FilterItem& it : FilterEngine::itemsOf(t)) EXPECT_FALSE(it.condition.contains(QLatin1String("500")));
       },
       "1 2 3 4 6 8", 0},
      {"typed <50 after >10 keeps both",
       [](ResultsTable& t, RecordingPort& port) {
         FilterNumberApplyTyped(t, Shares, QStringLiteral(">1000"), port);
         // Both typed conditions stay in force, giving 1000 < Shares < 3,000: pins 2 (1,500) and 3
         // (2,500). Pin 8's 3,000 fails the strict Less.
         FilterNumberApplyTyped(t, Shares, QStringLiteral("<3,000"), port);
       },
       "2 3", 0},
      {"typed >10<50 is refused and changes nothing",
       [](ResultsTable& t, RecordingPort& port) {
         FilterNumberApplyTyped(t, Shares, QStringLiteral(">1000"), port);
         // Two operators in one typed text are refused with one warning, and the earlier >1000
         // filter stays in force.
         EXPECT_FALSE(FilterNumberApplyTyped(t, Shares, QStringLiteral(">10<50"), port));
         // value(0) gives an empty string when no warning was recorded, so the comparison fails in
         // that case too.
         EXPECT_EQ(port.warnings.value(0), TypedNumberExamplesWarning());
       },
       "2 3 4 6 8", 1},
      {"typed =>2500 reads as >=2500",
       [](ResultsTable& t, RecordingPort& port) { FilterNumberApplyTyped(t, Shares, QStringLiteral("=>2500"), port); },
       "3 4 6 8", 0},
      {"a number rule strips the first real value's prefix",
       [](ResultsTable& t, RecordingPort&) {
         // Price values start with "$". The rule's item takes that prefix, so $12.50, $20.00 and
         // $100.25 compare as numbers above 10 and pins 1, 3 and 6 show.
         QList<FilterRule> rules = rule("Price", "Greater than", "10");
         SetGridFilters(t, rules, pinColumns());
         EXPECT_EQ(FilterEngine::itemsOf(t).value(0).prefix, QStringLiteral("$"));
       },
       "1 3 6", 0},
      {"Does not contain also hides the placeholders and empty cells",
       [](ResultsTable& t, RecordingPort&) {
         // Besides titles containing diy in any case, the rule hides the empty title, "not-found"
         // and "page-not-found", leaving Garden ideas and Kitchen.
         QList<FilterRule> rules = rule("Title", "Does not contain", "diy");
         SetGridFilters(t, rules, pinColumns());
       },
       "2 6", 0},
      // "-" lies inside the other placeholders' exclusions ("!not-given"); it still needs its own.
      {"Does not contain also hides a \"-\" cell",
       [](ResultsTable& t, RecordingPort&) {
         // Pin 2's title becomes nothingText, which must be hidden too, leaving only pin 6.
         t.setCell(Title, 2, nothingText);
         QList<FilterRule> rules = rule("Title", "Does not contain", "diy");
         SetGridFilters(t, rules, pinColumns());
       },
       "6", 0},
      {"a ready-made Less leaves \"-\" out (it sorts below digits as text)",
       [](ResultsTable& t, RecordingPort&) { FilterNumberListItemClick(t, Shares, QStringLiteral("Less < 5,000")); },
       "1 2 3 6 8", 0},
      {"a typed Less leaves \"-\" out",
       [](ResultsTable& t, RecordingPort& port) { FilterNumberApplyTyped(t, Shares, QStringLiteral("<5000"), port); },
       "1 2 3 6 8", 0},
      {"two rules are and-ed",
       [](ResultsTable& t, RecordingPort&) {
         // Titles containing diy (pins 1, 4, 7) combined with Shares >= 1000 leave only pin 4,
         // since pin 1 has 500 and pin 7 has "-".
         QList<FilterRule> rules = rule("Title", "Contains", "diy") + rule("Shares", "Greater or equal to", "1000");
         SetGridFilters(t, rules, pinColumns());
       },
       "4", 0},
      {"the text search replaces its own contains filter",
       [](ResultsTable& t, RecordingPort&) {
         // The second search replaces the first instead of adding to it, matching diy in any case.
         // FilterTextInitialText reports the current search text for the dialog.
         FilterTextChanged(t, Title, QStringLiteral("kitchen"));
         FilterTextChanged(t, Title, QStringLiteral("DIY"));
         EXPECT_EQ(FilterTextInitialText(t, Title), QStringLiteral("DIY"));
       },
       "1 4 7", 0},
      {"clearing the text search shows everything",
       [](ResultsTable& t, RecordingPort&) {
         FilterTextChanged(t, Title, QStringLiteral("DIY"));
         // A search of spaces only counts as cleared, so every pin shows, including pin 5's empty
         // title.
         FilterTextChanged(t, Title, QStringLiteral("  "));
       },
       "1 2 3 4 5 6 7 8", 0},
      {"clear column filters",
       [](ResultsTable& t, RecordingPort&) {
         FilterNumberListItemClick(t, Shares, QStringLiteral("Greater > 1,000"));
         // Removes the Shares items and the column's filtered mark, so all rows show again.
         FilterNumberClearColumn(t, Shares);
         EXPECT_FALSE(t.isColumnFiltered(Shares));
       },
       "1 2 3 4 5 6 7 8", 0},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE labels each failure with the case name, since all the cases share one loop.
    SCOPED_TRACE(c.name);
    ResultsTable t(QStringLiteral("PinGrid"));
    fillPins(t);
    RecordingPort port;
    c.act(t, port);
    EXPECT_EQ(shownIds(t), QLatin1String(c.shown));
    EXPECT_EQ(port.warnings.size(), c.warnings);
  }
}

TEST(FilterRules, TypedConditionIsCleaned) {
  // Cleaning drops spaces and grouping commas, turns "=>" and "=<" into ">=" and "<=", collapses a
  // doubled operator and keeps only the first decimal point, so ">>1.5.5" becomes ">1.55".
  EXPECT_EQ(CleanTypedNumberCondition(QStringLiteral(" > 1,000 ")), QStringLiteral(">1000"));
  EXPECT_EQ(CleanTypedNumberCondition(QStringLiteral("=>10")), QStringLiteral(">=10"));
  EXPECT_EQ(CleanTypedNumberCondition(QStringLiteral("=<10")), QStringLiteral("<=10"));
  EXPECT_EQ(CleanTypedNumberCondition(QStringLiteral(">>1.5.5")), QStringLiteral(">1.55"));
}

TEST(FilterRules, ValuesAreCheckedAndRulesRoundTrip) {
  const FilterColumns cols = pinColumns();
  EXPECT_EQ(cols.textCols, (QStringList{QStringLiteral("Pin ID"), QStringLiteral("Title")}));
  EXPECT_EQ(cols.numberCols, (QStringList{QStringLiteral("Shares"), QStringLiteral("Price")}));
  // Text values may not hold a wildcard such as "*", and column names match regardless of case.
  // Number values may hold grouping commas and a decimal point but no letters.
  EXPECT_EQ(ValidateRuleValue(cols, QStringLiteral("Title"), QStringLiteral("a*b")), QStringLiteral("Invalid Character"));
  EXPECT_EQ(ValidateRuleValue(cols, QStringLiteral("title"), QStringLiteral("red shoes")), QString());
  EXPECT_EQ(ValidateRuleValue(cols, QStringLiteral("Shares"), QStringLiteral("12a")),
            QStringLiteral("Invalid number, please enter numbers only"));
  EXPECT_EQ(ValidateRuleValue(cols, QStringLiteral("Shares"), QStringLiteral("1,000.5")), QString());
  // Text columns offer two compare types and number columns six.
  EXPECT_EQ(CompareTypesFor(cols, QStringLiteral("TITLE")).size(), 2);
  EXPECT_EQ(CompareTypesFor(cols, QStringLiteral("Shares")).size(), 6);

  ResultsTable t(QStringLiteral("PinGrid"));
  fillPins(t);
  // The last rule has neither a compare type nor a value.
  QList<FilterRule> rules = rule("Title", "Contains", "diy") + rule("Shares", "Less or equal to", "5000") +
                            rule("Shares", "Not equal to", "500") + rule("Price", "", "");
  SetGridFilters(t, rules, cols);
  // SetGridFilters edits the list in place, dropping the rule that has no compare type.
  EXPECT_EQ(rules.size(), 3);  // the row without compare type is dropped
  // Loading the filters back yields exactly the user's rules; the exclusion items added for
  // placeholders are left out.
  EXPECT_EQ(LoadFiltersToGrid(t, cols), rules);  // exclusions never show as rules
  // A rule that merely holds "-" is the user's and comes back.
  rules = rule("Title", "Contains", "t-shirt") + rule("Shares", "Greater than", "5");
  SetGridFilters(t, rules, cols);
  EXPECT_EQ(LoadFiltersToGrid(t, cols), rules);

  // A hidden filtered column is shown at the default width.
  t.setColWidth(Price, 0);
  rules = rule("Price", "Less than", "50");
  SetGridFilters(t, rules, cols);
  EXPECT_GT(t.colWidth(Price), 0);

  // A single rule without value clears instead.
  rules = rule("Title", "Contains", "");
  // A single rule with an empty value means clear. SetGridFilters removes every item, and loading
  // gives back one empty rule for the dialog to show.
  EXPECT_TRUE(RulesMeanClear(rules));
  SetGridFilters(t, rules, cols);
  EXPECT_TRUE(FilterEngine::itemsOf(t).isEmpty());
  EXPECT_EQ(LoadFiltersToGrid(t, cols), QList<FilterRule>{FilterRule{}});
}

TEST(QuickFilters, DefaultListFollowsItsRules) {
  // defaultLines gives the built-in ready-made list as "grid:column: item" lines; the test pins
  // its size, both ends and some entries.
  const QStringList lines = QuickFilters::defaultLines();
  ASSERT_EQ(lines.size(), 1043);
  EXPECT_EQ(lines.first(), QStringLiteral("KeywordGrid:Rank: Less < 10"));
  EXPECT_EQ(lines.last(), QStringLiteral("AnnotationGrid:Follower Count: Less < 1,000,000"));
  EXPECT_TRUE(lines.contains(QStringLiteral("PinGrid:Shares: Greater > 1,000")));
  EXPECT_TRUE(lines.contains(QStringLiteral("KeywordGrid:CPC: Less < 0.5")));
  EXPECT_TRUE(lines.contains(QStringLiteral("TrendGrid:Trend Slope: Less < 0")));

  // Each column's lines stand together, "Greater" before "Less"; grids in their order.
  QStringList heads, grids;
  for (const QString& line : lines) {
    // section(':', 0, 1) keeps grid and column, e.g. "PinGrid:Shares". Meeting a head again after
    // another one came between means that column's lines were split.
    const QString head = line.section(u':', 0, 1);
    if (heads.isEmpty() || heads.last() != head) {
      ASSERT_FALSE(heads.contains(head)) << head.toStdString();
      heads << head;
    }
    const QString grid = line.section(u':', 0, 0);
    if (grids.isEmpty() || grids.last() != grid) grids << grid;
    // The item is everything after the second colon, trimmed.
    const QString item = line.section(u':', 2).trimmed();
    ASSERT_TRUE(item.startsWith(QLatin1String("Greater > ")) || item.startsWith(QLatin1String("Less < ")));
  }
  EXPECT_EQ(grids, (QStringList{QStringLiteral("KeywordGrid"), QStringLiteral("TrendGrid"), QStringLiteral("PinGrid"),
                                QStringLiteral("BoardGrid"), QStringLiteral("UserGrid"), QStringLiteral("KEGrid"),
                                QStringLiteral("AnnotationGrid")}));
  // There are 56 distinct grid and column pairs over the seven grids.
  EXPECT_EQ(heads.size(), 56);

  QuickFilters q;
  // itemsFor returns one column's item texts. With Greater before Less, index 14 holding a Greater
  // and 30 items in all, PinGrid Shares has 15 Greater items followed by 15 Less.
  const QStringList shares = q.itemsFor(QStringLiteral("PinGrid"), QStringLiteral("Shares"));
  ASSERT_EQ(shares.size(), 30);
  EXPECT_EQ(shares.first(), QStringLiteral("Greater > 10"));
  EXPECT_EQ(shares[14], QStringLiteral("Greater > 1,000,000"));
  EXPECT_EQ(shares[15], QStringLiteral("Less < 10"));
  // A column without ready-made lines gives an empty list.
  EXPECT_TRUE(q.itemsFor(QStringLiteral("PinGrid"), QStringLiteral("Saves")).isEmpty());
}

TEST(FilterFiles, WriteUtf16AndReadAnyByteOrderMark) {
  // The first value contains a comma, which must stay inside that value in the file.
  const QList<FilterRule> rules = rule("Title", "Contains", "diy, crafts") + rule("Shares", "Greater than", "1000");
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  ASSERT_TRUE(WriteFilterFile(&buf, rules));
  const QByteArray bytes = buf.data();
  // The writer starts with the UTF-16 little-endian byte order mark; the bytes after it are
  // decoded as UTF-16 to compare the text.
  ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
  // After the size line and three "cw" width lines, each cell is written as column,row,value with
  // rules on rows 1 and 2. The value is everything after the second comma, which is how "diy,
  // crafts" keeps its comma.
  EXPECT_EQ(text, QStringLiteral("3,3\r\ncw 0,150\r\ncw 1,120\r\ncw 2,100\r\n0,1,Title\r\n1,1,Contains\r\n"
                                 "2,1,diy, crafts\r\n0,2,Shares\r\n1,2,Greater than\r\n2,2,1000\r\n"));

  auto readBack = [](const QByteArray& data, QList<FilterRule>& out) {
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    return ReadFilterFile(&in, out);
  };
  QList<FilterRule> back;
  ASSERT_TRUE(readBack(bytes, back));
  EXPECT_EQ(back, rules);
  back.clear();
  // The same text is also read with a UTF-8 byte order mark, and then as big-endian UTF-16.
  ASSERT_TRUE(readBack(QByteArray("\xEF\xBB\xBF") + text.toUtf8(), back));
  EXPECT_EQ(back, rules);
  back.clear();
  QStringEncoder be(QStringConverter::Utf16BE);
  ASSERT_TRUE(readBack(QByteArray("\xFE\xFF") + QByteArray(be.encode(text)), back));
  EXPECT_EQ(back, rules);

  // Broken files: no size line, a zero size; a lying size line costs nothing.
  EXPECT_FALSE(readBack(QByteArray("hello"), back));
  EXPECT_FALSE(readBack(QByteArray("3,0\r\n0,1,Title\r\n"), back));
  // A huge size is accepted. The cell in column 5 is ignored, and the cell on row 999999999 still
  // yields a rule holding only its compare type "y".
  ASSERT_TRUE(readBack(QByteArray("3,2000000000\r\n0,1,Title\r\n5,1,x\r\n1,999999999,y\r\n"), back));
  EXPECT_EQ(back, (QList<FilterRule>{FilterRule{QStringLiteral("Title"), {}, {}}, FilterRule{{}, QStringLiteral("y"), {}}}));

  FilterFileSpec fileKind;
  // PinGrid has a filter file kind and AnnotationGrid has none; eight kinds are listed in all.
  ASSERT_TRUE(FilterFileSpecFor(QStringLiteral("PinGrid"), fileKind));
  EXPECT_EQ(fileKind.defaultName, QStringLiteral("pins-filters"));
  EXPECT_EQ(fileKind.extension, QStringLiteral("qpff"));
  EXPECT_EQ(fileKind.dialogFilter, QStringLiteral("Tessaly Pins Filter File (*QPFF)|*QPFF"));
  EXPECT_FALSE(FilterFileSpecFor(QStringLiteral("AnnotationGrid"), fileKind));
  EXPECT_EQ(FilterFileSpecs().size(), 8);
}

TEST(FilterFiles, LineBreaksInAValueStayInThatValue) {
  // Each value holds a line break. The first also holds text shaped like a cell line, "2,1,moved",
  // which must not turn into a cell of its own.
  const QList<QPair<const char*, QString>> values = {
      {"lone LF", QStringLiteral("first\n2,1,moved")},
      {"CR LF", QStringLiteral("first\r\nsecond")},
      {"lone CR", QStringLiteral("first\rsecond")},
  };
  for (const auto& [name, value] : values) {
    SCOPED_TRACE(name);
    const QList<FilterRule> rules = rule("Title", "Contains", "x") + QList<FilterRule>{FilterRule{
        QStringLiteral("Title"), QStringLiteral("Does not contain"), value}} + rule("Shares", "Greater than", "5");
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WriteFilterFile(&buf, rules));
    QBuffer in;
    in.setData(buf.data());
    in.open(QIODevice::ReadOnly);
    QList<FilterRule> back;
    ASSERT_TRUE(ReadFilterFile(&in, back));
    // The rules, line breaks included, must come back unchanged and in order.
    EXPECT_EQ(back, rules);
  }
}
