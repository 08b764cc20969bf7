// The end-of-run clean-up, the being-fetched marker and the run starters' row choice.
#include "core/Texts.h"
#include "QStringPrinter.h"
#include "engine/RowCleanup.h"
#include "engine/RunSummary.h"
#include "table/ResultsTable.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for Qt texts.

#include <functional>

using namespace tessaly;
using namespace Qt::StringLiterals;

namespace {

// A grid titled (check, "Image", "Pin ID", "Title") whose data rows are given as
// "image|id|title" lines.
void fill(ResultsTable& g, const QStringList& rows) {
  // Four columns and one row, the title row, so the first addRow gives row 1; column 0 keeps an
  // empty title as the check column.
  g.reset(4, 1);
  g.setCell(1, 0, QStringLiteral("Image"));
  g.setCell(2, 0, QStringLiteral("Pin ID"));
  g.setCell(3, 0, QStringLiteral("Title"));
  for (const QString& line : rows) {
    const int r = g.addRow();
    const QStringList f = line.split(QLatin1Char('|'));
    // Column 0 gets hidden data built from the id, so clearing of hidden text can be checked;
    // every line needs two bars because f[2] is read, e.g. "|1|a" splits into "", "1" and "a".
    g.setCell(0, r, QStringLiteral("<Z>") + f[1] + QStringLiteral("</Z>"));
    // The three fields land in columns 1 to 3: Image, Pin ID and Title.
    for (int c = 0; c < 3; ++c) g.setCell(c + 1, r, f[c]);
  }
}

// Pin IDs of the data rows, skipping title row 0: a grid left with no data row gives an empty
// list, and an emptied lone row gives one empty string.
QStringList ids(const ResultsTable& g) {
  QStringList out;
  for (int r = 1; r < g.rowCount(); ++r) out << g.cell(2, r);
  return out;
}

// One routine run on one grid: expectedCount is what the routine returns, expectedIds the Pin IDs
// left afterwards.
struct CleanupCase {
  const char* name;
  std::function<int(ResultsTable&)> routine;
  QStringList rows;
  QStringList expectedIds;
  int expectedCount;
};

TEST(RowCleanup, DeletingRoutines) {
  const QString nx = notExtractedText, ng = notGivenText, pnf = pageNotFoundText;
  // Traced: in the first case rows 2, 3 and 5 match, so the routine returns 3 and ids 1 and 4
  // remain; DeletePageNotExtracted keeps one emptied row when every row matches, while
  // DeletePageNotFound leaves none; in the not-given case only rows 1 and 3 carry the text in
  // Image, so row 2, which holds it in Title, survives.
  const QList<CleanupCase> cases = {
      {"not-extracted rows go, adjacent ones too", DeletePageNotExtracted,
       {u"|1|a"_s, u"|2|"_s + nx, u"|3|"_s + nx, u"|4|b"_s, u"|5|"_s + nx}, {u"1"_s, u"4"_s}, 3},
      {"all rows not-extracted leaves one empty row", DeletePageNotExtracted, {u"|1|"_s + nx, u"|2|"_s + nx}, {u""_s}, 2},
      {"the only row matching is emptied, not deleted", DeletePageNotExtracted, {u"|1|"_s + nx}, {u""_s}, 1},
      {"page-not-found anywhere in columns 1..", DeletePageNotFound, {u"|1|a"_s, u"|2|"_s + pnf, u"|3|c"_s}, {u"1"_s, u"3"_s}, 1},
      {"page-not-found leaves no row when all go", DeletePageNotFound, {u"|1|"_s + pnf, u"|2|"_s + pnf}, {}, 2},
      {"not-given only counts in Image", DeletePageNotGiven, {ng + u"|1|a"_s, u"|2|"_s + ng, ng + u"|3|c"_s}, {u"2"_s}, 2},
  };
  for (const CleanupCase& c : cases) {
    // A fresh grid per case, so no case sees rows left by another.
    ResultsTable g(QStringLiteral("PinGrid"));
    fill(g, c.rows);
    EXPECT_EQ(c.routine(g), c.expectedCount) << c.name;
    EXPECT_EQ(ids(g), c.expectedIds) << c.name;
  }
}

TEST(RowCleanup, TheEmptiedLoneRowLosesItsHiddenDataToo) {
  ResultsTable g(QStringLiteral("PinGrid"));
  fill(g, {pageNotFoundText + QStringLiteral("|1|a")});
  // A picture on the lone row, to show that emptying clears more than the cell texts.
  g.setCellPicture(1, 1, QStringLiteral("thumb.jpg"));
  DeletePageNotFound(g);
  ASSERT_EQ(g.rowCount(), 2);
  for (int c = 0; c < 4; ++c) EXPECT_TRUE(g.cell(c, 1).isEmpty());
  EXPECT_TRUE(g.cellPicture(1, 1).isEmpty());
}

TEST(RowCleanup, AGridWithoutImageHasNoNotGivenRows) {
  ResultsTable g(QStringLiteral("KeywordGrid"));
  fill(g, {notGivenText + QStringLiteral("|1|a"), QStringLiteral("|2|b")});
  // Column 1 is retitled after fill, so no column is titled Image and the not-given text there is
  // not counted: 0 removed, and the title row plus two rows remain.
  g.setCell(1, 0, QStringLiteral("Keyword"));
  EXPECT_EQ(DeletePageNotGiven(g), 0);
  EXPECT_EQ(g.rowCount(), 3);
}

TEST(RowCleanup, MarkerIsSetOnceAndTakenOffAgain) {
  ResultsTable g(QStringLiteral("PinGrid"));
  fill(g, {QStringLiteral("|<a href=\"x\">1</a>|") + notExtractedText, QStringLiteral("|2|other")});
  MarkRowExtracting(g, 1, 1);
  // Marking twice must add the prefix only once; the Image column 1 is left unmarked and row 2
  // untouched.
  MarkRowExtracting(g, 1, 1);
  const QString prefix = extractingText + QString(45, QLatin1Char(' '));
  EXPECT_EQ(g.cell(3, 1), prefix + notExtractedText);
  EXPECT_EQ(g.cell(2, 1), prefix + QStringLiteral("<a href=\"x\">1</a>"));
  EXPECT_EQ(g.cell(1, 1), QString());
  EXPECT_EQ(g.cell(3, 2), QStringLiteral("other"));

  // A marker typed in other letter case on row 2, to show the clean-up matches it too.
  g.setCell(3, 2, QStringLiteral("EXTRACTING... kept"));
  // Called with 0, the clean-up strips the marker from both row 1 and row 2, not from a single
  // row.
  DeletePageExtracting(g, 0);
  EXPECT_EQ(g.cell(3, 1), notExtractedText);
  EXPECT_EQ(g.cell(2, 1), QStringLiteral("<a href=\"x\">1</a>"));
  EXPECT_EQ(g.cell(3, 2), QStringLiteral("kept"));  // case ignored
}

// Row 2 holds the not-extracted text and only row 3 is ticked; of the two highlighted points the
// test expects only row 1, so the point in column 0 picks no row, and ALL never includes title row
// 0.
TEST(RowCleanup, RunRowChoice) {
  ResultsTable g(QStringLiteral("PinGrid"));
  fill(g, {QStringLiteral("|1|a"), QStringLiteral("|2|") + notExtractedText, QStringLiteral("|3|c")});
  g.addCheckBox(3, true);
  EXPECT_EQ(ChooseRunRows(g, QStringLiteral("NOT-EXTRACTED")), QList<int>{2});
  EXPECT_EQ(ChooseRunRows(g, QStringLiteral("SELECTED")), QList<int>{3});
  EXPECT_EQ(ChooseRunRows(g, QStringLiteral("HIGHLIGHTED"), {QPoint(2, 1), QPoint(0, 3)}), QList<int>{1});
  EXPECT_EQ(ChooseRunRows(g, QStringLiteral("ALL")), (QList<int>{1, 2, 3}));
}

}  // namespace

TEST(RunSummaryText, EachReasonReadsInTheSingularOrThePlural) {
  // A member pointer per case lets one loop drive each reason counter of RunSummary.
  struct Case {
    int RunSummary::*field;
    int n;
    const char* reads;
  } cases[] = {
      {&RunSummary::pageNotFound, 1, "1 page not found"},
      {&RunSummary::pageNotFound, 2, "2 pages not found"},
      {&RunSummary::pictureFailed, 1, "1 picture not loaded"},
      {&RunSummary::pictureFailed, 3, "3 pictures not loaded"},
      {&RunSummary::badAnswer, 1, "1 unreadable answer"},
      {&RunSummary::badAnswer, 2, "2 unreadable answers"},
      {&RunSummary::requestFailed, 1, "1 request failed"},
      {&RunSummary::requestFailed, 4, "4 requests failed"},
      {&RunSummary::noPicture, 2, "2 without a picture"},
  };
  // Traced for pageNotFound with n 2: queued 10, filled 8, removed 2, giving "Filled 8 of 10 rows;
  // removed 2: 2 pages not found."
  for (const Case& c : cases) {
    RunSummary s;
    s.queued = 10;
    s.filled = 10 - c.n;
    s.removed = c.n;
    s.*c.field = c.n;
    EXPECT_EQ(s.text(), QStringLiteral("Filled %1 of 10 rows; removed %2: %3.").arg(10 - c.n).arg(c.n).arg(
                            QString::fromUtf8(c.reads)));
  }
}
