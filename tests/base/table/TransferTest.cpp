// What the cross-tool sends read out of a table, and how the receiving memos take it in.
#include "table/Transfer.h"

#include "table/ResultsTable.h"

#include "RecordingPort.h"

#include <gtest/gtest.h>
#include <memory>

using namespace tessaly;
using tessaly::test::RecordingPort;
using namespace Qt::StringLiterals;

namespace {

// Expected when a table has no rows at all, or when every key cell to send is blank.
const QString kNoData = QStringLiteral("There is no data in the table");

// A table named `name` with the titles given and one row per list (columns 1..); rows whose
// index is in `ticked` get their check box set.
std::unique_ptr<ResultsTable> makeTable(const char* name, const QStringList& titles, const QList<QList<const char*>>& rows,
                                        const QList<int>& ticked = {}) {
  auto table = std::make_unique<ResultsTable>(QLatin1String(name));
  ResultsTable& t = *table;
  t.reset(int(titles.size()) + 1, 1);
  for (int c = 0; c < titles.size(); ++c) t.setCell(c + 1, 0, titles[c]);
  for (const QList<const char*>& r : rows) {
    const int row = t.addRow();
    // ticked lists data rows counted from 1, the indexes addRow returns.
    t.addCheckBox(row, ticked.contains(row));
    for (int c = 0; c < r.size(); ++c) t.setCell(c + 1, row, QString::fromUtf8(r[c]));
  }
  // This blank row gets no check box.
  if (rows.isEmpty()) t.addRow();  // an empty table still shows one blank data row
  return table;
}

// One single-column row per keyword, for tables with just a Keyword or Annotation column.
QList<QList<const char*>> keywordRows(std::initializer_list<const char*> keywords) {
  QList<QList<const char*>> rows;
  for (const char* k : keywords) rows.append({k});
  return rows;
}

}  // namespace

// Keyword cells are trimmed, and a blank one gives nothing. A Pin ID cell gives only the target of
// its link, or nothing when it has no link or the quote is never closed. Annotation-style cells
// are split at commas and trimmed, with blanks dropped. A bracketed suffix is removed along with
// any text after it in the same item, and an unclosed bracket drops the rest of that item.
TEST(TransferTest, CellItemsFollowTheColumnTheyStandIn) {
  const struct {
    const char* column;
    const char* cell;
    QStringList items;
  } cases[] = {
      {"Keyword", "  red shoes ", {u"red shoes"_s}},
      {"Keyword", "   ", {}},
      {"Pin ID", R"(<a href="https://www.pinterest.com/pin/42/">42</a>)", {u"https://www.pinterest.com/pin/42/"_s}},
      // The target is what follows "href", not the first quoted text of the cell.
      {"Pin ID", R"(<a class="x" href="https://p.test/pin/7/">7</a>)", {u"https://p.test/pin/7/"_s}},
      {"Pin ID", "42", {}},
      {"Pin ID", R"(<a href="https://p.test/unclosed>)", {}},
      {"Annotations", "Cake, Pie", {u"Cake"_s, u"Pie"_s}},
      {"Annotations", " Cake ,, Pie , ", {u"Cake"_s, u"Pie"_s}},
      {"Related Interests", "Cake (food), Pie", {u"Cake"_s, u"Pie"_s}},
      // A suffix holding its own comma is skipped whole.
      {"Related Interests", "Cake (food, sweet), Pie (x), Tart", {u"Cake"_s, u"Pie"_s, u"Tart"_s}},
      {"Related Interests", "Cake (food", {u"Cake"_s}},
      {"Annotations", "Cake (food) Pie, Tart", {u"Cake"_s, u"Tart"_s}},
      {"Annotations", "(only a suffix), Tart", {u"Tart"_s}},
      {"Annotations", "", {}},
  };
  // The column and cell are streamed on failure to tell the cases apart.
  for (const auto& c : cases)
    EXPECT_EQ(AnnotationItemsOfCell(QString::fromUtf8(c.cell), QLatin1String(c.column)), c.items)
        << c.column << " | " << c.cell;
}

TEST(TransferTest, AnnotationItemsComeFromTheChosenRowsInOrder) {
  RecordingPort port;
  // Rows 1 and 3 are ticked; row 2 has no annotations.
  const auto pins = makeTable("PinGrid", {u"Pin ID"_s, u"Annotations"_s},
                                      {{R"(<a href="https://p.test/pin/1/">1</a>)", "Cake, Pie (food)"},
                                       {R"(<a href="https://p.test/pin/2/">2</a>)", ""},
                                       {R"(<a href="https://p.test/pin/3/">3</a>)", "pie, Tart"}},
                                      {1, 3});
  // SELECTED gives the link targets of rows 1 and 3 in row order.
  EXPECT_EQ(AnnotationToolItems(*pins, u"Pin ID"_s, TransferRows::Selected, port),
            (QStringList{u"https://p.test/pin/1/"_s, u"https://p.test/pin/3/"_s}));
  EXPECT_EQ(AnnotationToolItems(*pins, u"Pin ID"_s, TransferRows::All, port).size(), 3);
  // Repeats across rows are left for the memo to drop.
  EXPECT_EQ(AnnotationToolItems(*pins, u"Annotations"_s, TransferRows::All, port),
            (QStringList{u"Cake"_s, u"Pie"_s, u"pie"_s, u"Tart"_s}));
  // Row 2's empty annotations and the suffix '(food)' are skipped without a warning.
  EXPECT_TRUE(port.warnings.isEmpty());

  const auto empty = makeTable("PinGrid", {u"Pin ID"_s, u"Annotations"_s}, {});
  // A table with no data gives nothing, and the port, clean until now, holds exactly one no-data
  // warning.
  EXPECT_TRUE(AnnotationToolItems(*empty, u"Annotations"_s, TransferRows::All, port).isEmpty());
  EXPECT_EQ(port.warnings, QStringList{kNoData});
}

TEST(TransferTest, SameNamesTwiceToTheAnnotationsMemoAddNothingTheSecondTime) {
  const QStringList items{u"Cake"_s, u"Pie"_s, u"cake"_s};
  int added = -1;
  // Existing lines stay first, and new items are added only when no line matches them ignoring
  // case. That includes repeats within the same batch, so cake after Cake is dropped and added is
  // 2.
  QStringList memo = MergedMemoLines({u"old"_s}, items, &added);
  EXPECT_EQ(memo, (QStringList{u"old"_s, u"Cake"_s, u"Pie"_s}));
  EXPECT_EQ(added, 2);
  // PIE and cAKE are already present and the empty string is skipped. added is set to 0, not left
  // at the previous 2.
  memo = MergedMemoLines(memo, {u"PIE"_s, u"cAKE"_s, QString()}, &added);
  EXPECT_EQ(memo, (QStringList{u"old"_s, u"Cake"_s, u"Pie"_s}));
  EXPECT_EQ(added, 0);
}

TEST(TransferTest, ListsToTrendsAndKeywordsEverywhereAppendEveryTime) {
  const QStringList items{u"red"_s, u"blue"_s};
  // Into an empty memo the items go joined by CRLF.
  QString memo = AppendedMemoText(QString(), items);
  EXPECT_EQ(memo, u"red\r\nblue"_s);
  // Trailing blank lines of the memo are trimmed before appending, so the second batch follows
  // directly with no empty lines between.
  memo = AppendedMemoText(memo + u"\r\n\r\n"_s, items);
  EXPECT_EQ(memo, u"red\r\nblue\r\nred\r\nblue"_s);
  // The third argument replaces CRLF as the separator. The memo's own spaces are trimmed, and an
  // empty item is kept as an empty line, giving x, a blank line, then y.
  EXPECT_EQ(AppendedMemoText(u"  seed  "_s, {u"x"_s, QString(), u"y"_s}, u"\n"_s), u"seed\nx\n\ny"_s);
}

TEST(TransferTest, KeywordListsKeepInnerBlanksExceptAllToKeywordsEverywhere) {
  // Rows: red (ticked), blank (ticked), blue (ticked), blank, green.
  const auto keywords =
      makeTable("KeywordGrid", {u"Keyword"_s}, keywordRows({" red ", "", "blue", "", "green"}),
                {1, 2, 3});
  // Rows 1 to 3 (red, blank, blue) are ticked; row 4 is blank and row 5 is green.
  const struct {
    TransferRows rows;
    ListTool tool;
    QStringList items;
  } cases[] = {
      {TransferRows::Selected, ListTool::Trends, {u"red"_s, u""_s, u"blue"_s}},
      {TransferRows::Selected, ListTool::KeywordsEverywhere, {u"red"_s, u""_s, u"blue"_s}},
      {TransferRows::All, ListTool::Trends, {u"red"_s, u""_s, u"blue"_s, u""_s, u"green"_s}},
      {TransferRows::All, ListTool::KeywordsEverywhere, {u"red"_s, u"blue"_s, u"green"_s}},
  };
  // Each case gets its own port so its warnings are checked alone.
  for (const auto& c : cases) {
    RecordingPort port;
    EXPECT_EQ(KeywordListItems(*keywords, c.rows, c.tool, port), c.items) << int(c.rows) << int(c.tool);
    EXPECT_TRUE(port.warnings.isEmpty());
  }

  // Blank rows at the ends vanish in the trim.
  const auto edges = makeTable("TrendGrid", {u"Keyword"_s}, keywordRows({"", "a", ""}), {1, 2, 3});
  RecordingPort port;
  // With blanks ticked at both ends, the list is trimmed as a whole: the leading and trailing
  // blanks go, leaving a.
  EXPECT_EQ(KeywordListItems(*edges, TransferRows::Selected, ListTool::Trends, port), QStringList{u"a"_s});
}

TEST(TransferTest, KeywordListsWarnWhenThereIsNothingToSend) {
  // Shared start of the none-ticked warning; the end names what the table holds and the tool it
  // goes to.
  const QString noneTicked = u"There are no selected rows. Select the checkboxes for the "_s;
  const auto keywords = makeTable("KeywordGrid", {u"Keyword"_s}, keywordRows({"red", "blue"}));
  const auto annotations =
      makeTable("AnnotationGrid", {u"Annotation"_s}, keywordRows({"cake"}));
  // Both rows are ticked but their keywords are blank or only spaces.
  const auto blanks = makeTable("KeywordGrid", {u"Keyword"_s, u"Rank"_s}, {{"", "1"}, {" ", "2"}}, {1, 2});
  const auto empty = makeTable("KeywordGrid", {u"Keyword"_s}, {});
  const struct {
    const ResultsTable* grid;
    TransferRows rows;
    ListTool tool;
    QString warning;
  } cases[] = {
      {keywords.get(), TransferRows::Selected, ListTool::Trends,
       noneTicked + u"keywords you want to send to the trends tool."_s},
      {keywords.get(), TransferRows::Selected, ListTool::KeywordsEverywhere,
       noneTicked + u"keywords you want to send to the keywords everywhere tool."_s},
      {annotations.get(), TransferRows::Selected, ListTool::Trends,
       noneTicked + u"annotations you want to send to the trends tool."_s},
      {annotations.get(), TransferRows::Selected, ListTool::KeywordsEverywhere,
       noneTicked + u"annotations you want to send to the keywords everywhere tool."_s},
      // Ticked rows whose keywords are all blank read as none ticked; ALL of them as no data.
      {blanks.get(), TransferRows::Selected, ListTool::Trends, noneTicked + u"keywords you want to send to the trends tool."_s},
      {blanks.get(), TransferRows::All, ListTool::KeywordsEverywhere, kNoData},
      {empty.get(), TransferRows::Selected, ListTool::Trends, kNoData},
      {empty.get(), TransferRows::All, ListTool::Trends, kNoData},
  };
  // An empty table gives the no-data warning even for SELECTED, so that check wins over the
  // ticked-row check.
  for (const auto& c : cases) {
    RecordingPort port;
    EXPECT_TRUE(KeywordListItems(*c.grid, c.rows, c.tool, port).isEmpty()) << c.grid->name().toStdString();
    EXPECT_EQ(port.warnings, QStringList{c.warning}) << c.grid->name().toStdString();
  }

  // The annotations table sends its "Annotation" column.
  RecordingPort port;
  // For annotations, the list is read from the Annotation column.
  EXPECT_EQ(KeywordListItems(*annotations, TransferRows::All, ListTool::Trends, port), QStringList{u"cake"_s});
}

TEST(TransferTest, SelectedRowIsTheTopRowOfTheCellSelection) {
  const auto keywords =
      makeTable("KeywordGrid", {u"Rank"_s, u"Keyword"_s}, {{"1", " red "}, {"2", "blue"}, {"3", ""}});
  // The points name rows 2, 1 and 3. The top row, 1, is chosen whatever the order or column, and
  // its keyword ' red ' comes back trimmed.
  EXPECT_EQ(SelectedRowText(*keywords, u"Keyword"_s, {QPoint(1, 2), QPoint(2, 1), QPoint(1, 3)}), u"red"_s);
  EXPECT_EQ(SelectedRowText(*keywords, u"Keyword"_s, {QPoint(1, 2)}), u"blue"_s);
  // Row 3's keyword is empty, so nothing comes back.
  EXPECT_EQ(SelectedRowText(*keywords, u"Keyword"_s, {QPoint(1, 3)}), QString());
  EXPECT_EQ(SelectedRowText(*keywords, u"Keyword"_s, {}), QString());
  // Row 9 is beyond the table, and Title names no column here; both give an empty string.
  EXPECT_EQ(SelectedRowText(*keywords, u"Keyword"_s, {QPoint(1, 9)}), QString());
  EXPECT_EQ(SelectedRowText(*keywords, u"Title"_s, {QPoint(1, 1)}), QString());
}

TEST(TransferTest, CountsAreWholeNumbersWithoutSeparators) {
  const struct {
    const char* text;
    std::optional<int> count;
  } cases[] = {
      {"1,234", 1234}, {" 350 ", 350}, {"0", 0},          {"12,345,678", 12345678},
      {"", {}},        {"1.5", {}},    {"12k", {}},       {"-3", {}},
      {"n/a", {}},     {"<a href=\"x\">2,000</a>", 2000},
  };
  // Commas as thousands separators, surrounding spaces and link markup are accepted, and 0 counts.
  // Decimals, suffixes, signs, empty text and words give no value.
  for (const auto& c : cases) EXPECT_EQ(WholeCount(QLatin1String(c.text)), c.count) << c.text;
}

TEST(TransferTest, BoardListOfAUserReadsTheNameAndTheBoardCount) {
  const auto users = makeTable("UserGrid", {u"Username"_s, u"Board Count"_s},
                               {{R"(<a href="https://p.test/anna/">anna</a>)", "1,350"}, {"bob", "many"}, {"", "3"}});
  const auto boards = makeTable("BoardGrid", {u"Username"_s, u"Board Count"_s}, {{"anna", "4"}});
  // Row 1's shown link text gives the name anna, and '1,350' is read as 1350.
  const std::optional<AnalysisSource> anna = BoardAnalysisSource(*users, 1);
  ASSERT_TRUE(anna.has_value());
  EXPECT_EQ(anna->id, u"anna"_s);
  EXPECT_EQ(anna->count, 1350);
  EXPECT_FALSE(BoardAnalysisSource(*users, 2).has_value());   // the count is no whole number
  EXPECT_FALSE(BoardAnalysisSource(*users, 3).has_value());   // no name
  // Valid name and count, but the call gives nothing unless the table is the user table.
  EXPECT_FALSE(BoardAnalysisSource(*boards, 1).has_value());  // only a user row has boards to list
}

TEST(TransferTest, AnalysisSourceReadsTheVisibleIdAndTheCount) {
  const auto boards = makeTable(
      "BoardGrid", {u"Board ID"_s, u"Pin Count"_s},
      {{R"(<a href="https://p.test/b/">  987654 </a>)", "1,234"}, {"", "5"}, {"55", "lots"}, {"66", ""}});
  const auto users = makeTable("UserGrid", {u"Username"_s, u"Pin Count"_s},
                                       {{R"(<a href="https://p.test/anna/">anna</a>)", "450"}, {" bob ", "7"}});
  const auto pins = makeTable("PinGrid", {u"Pin ID"_s, u"Pin Count"_s}, {{"1", "1"}});

  const struct {
    const ResultsTable* grid;
    int row;
    std::optional<QString> id;
    int count;
  } cases[] = {
      {boards.get(), 1, u"987654"_s, 1234}, {boards.get(), 2, {}, 0}, {boards.get(), 3, {}, 0}, {boards.get(), 4, {}, 0},
      {boards.get(), 0, {}, 0},              {boards.get(), 9, {}, 0}, {users.get(), 1, u"anna"_s, 450},
      {users.get(), 2, u"bob"_s, 7},        {pins.get(), 1, {}, 0},
  };
  for (const auto& c : cases) {
    const std::optional<AnalysisSource> got = PinAnalysisSource(*c.grid, c.row);
    // Asserted first, so *c.id is only read when both sides have a value; count is compared only
    // for those rows.
    ASSERT_EQ(got.has_value(), c.id.has_value()) << c.grid->name().toStdString() << " row " << c.row;
    if (got) {
      EXPECT_EQ(got->id, *c.id);
      EXPECT_EQ(got->count, c.count);
    }
  }
}
