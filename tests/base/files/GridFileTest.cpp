/*
 * These tests cover GridFile's writer and reader: exact bytes on disk, round trips, the older cell
 * codings, damaged input, size limits and reading in pieces. Tables are written to an in-memory
 * buffer and read back into a fresh ResultsTable, and fillTiny builds the small table that several
 * tests share. GridFile::read reports Ok, NoData or TooLarge, and the tests check both that status
 * and the table it leaves. FailDevice and ShrinkingFile supply a device whose writes fail and a
 * file that gets shorter after its first read.
 */
#include "FilesTestSupport.h"
#include "files/GridFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessaly;
using tessaly::test::FailDevice;

namespace {

// The optional fields callback adds hidden-data text per row. A failed write is reported as a test
// failure, and whatever bytes were written are still returned.
QByteArray writeToBytes(const ResultsTable& t, const GridFile::HiddenDataFields& fields = {}) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  EXPECT_TRUE(GridFile::write(t, &buf, fields));
  return bytes;
}

GridFile::ReadStatus readBytes(const QByteArray& bytes, ResultsTable& into) {
  // The copy gives QBuffer an array it can point at, and the caller's bytes stay untouched.
  QByteArray copy = bytes;
  QBuffer buf(&copy);
  buf.open(QIODevice::ReadOnly);
  return GridFile::read(&buf, into);
}

// 3 columns, 4 rows: titles (column 0's empty), widths, hidden data, a two-line cell, a cell with
// commas, an empty row 2, and a lone LF that must not split its line.
void fillTiny(ResultsTable& t) {
  // Column 2 has width 0 to show that a zero width is written and read back. Cell (0,0) and row 2
  // stay empty, so no line is written for them.
  t.reset(3, 4);
  t.setColWidth(0, 25);
  t.setColWidth(1, 150);
  t.setColWidth(2, 0);
  t.setCell(1, 0, QStringLiteral("Pin ID"));
  t.setCell(2, 0, QStringLiteral("Title"));
  t.setCell(0, 1, QStringLiteral("<Z>Image:a|</Z>"));
  t.setCell(1, 1, QStringLiteral("one\r\ntwo"));
  t.setCell(2, 1, QStringLiteral("a,b,c"));
  t.setCell(2, 3, QStringLiteral("x\ny"));
}

}  // namespace

TEST(GridFile, WritesTheDocumentedBytes) {
  // The expected bytes are a byte-order mark, the size line and one "cw" line per column, then one
  // line for each non-empty cell, row by row. A CR LF inside a cell is written as characters 9 and
  // 8, a lone LF as 8, and commas after the second comma are part of the text.
  const QByteArray expected =
      "\xEF\xBB\xBF"
      "3,4\r\n"
      "cw 0,25\r\n"
      "cw 1,150\r\n"
      "cw 2,0\r\n"
      "1,0,Pin ID\r\n"
      "2,0,Title\r\n"
      "0,1,<Z>Image:a|</Z>\r\n"
      "1,1,one\x09\x08two\r\n"
      "2,1,a,b,c\r\n"
      "2,3,x\x08y\r\n";
  ResultsTable t(QStringLiteral("PinGrid"));
  fillTiny(t);
  EXPECT_EQ(writeToBytes(t), expected);
}

TEST(GridFile, HiddenDataFieldsGoBeforeTheFirstClosingMarkerOnlyInTheFile) {
  ResultsTable t(QStringLiteral("PinGrid"));
  fillTiny(t);
  t.setCell(0, 3, QStringLiteral("no block"));
  // The callback receives the row number and returns text that goes right before the first "</Z>"
  // in column 0, only in the file. The table's own cell stays unchanged, as the last check shows.
  const QByteArray bytes = writeToBytes(t, [](int row) { return QByteArray("K:") + QByteArray::number(row) + '|'; });
  EXPECT_TRUE(bytes.contains("0,1,<Z>Image:a|K:1|</Z>\r\n"));
  // A cell without a hidden block gets one of its own for the fields.
  EXPECT_TRUE(bytes.contains("0,2,<Z>K:2|</Z>\r\n"));
  EXPECT_TRUE(bytes.contains("0,3,no block<Z>K:3|</Z>\r\n"));
  EXPECT_EQ(t.cell(0, 1), QStringLiteral("<Z>Image:a|</Z>"));
}

TEST(GridFile, ReadsBackWhatItWrote) {
  ResultsTable t(QStringLiteral("PinGrid"));
  fillTiny(t);
  ResultsTable back(QStringLiteral("PinGrid"));
  ASSERT_EQ(readBytes(writeToBytes(t), back), GridFile::ReadStatus::Ok);
  EXPECT_EQ(back.colCount(), 3);
  EXPECT_EQ(back.rowCount(), 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(back.cell(c, r), t.cell(c, r)) << c << "," << r;
  EXPECT_EQ(back.colWidth(1), 150);
  EXPECT_EQ(back.colWidth(2), 0);
}

TEST(GridFile, AFailingDeviceIsReportedAsAFailure) {
  ResultsTable t(QStringLiteral("PinGrid"));
  fillTiny(t);
  // With no budget the first write fails, with a budget of 10 a later write fails, and a QBuffer
  // that was never opened cannot be written at all.
  FailDevice none;
  EXPECT_FALSE(GridFile::write(t, &none));
  FailDevice some(10);  // dies after the size line
  EXPECT_FALSE(GridFile::write(t, &some));
  QBuffer closed;
  EXPECT_FALSE(GridFile::write(t, &closed));
}

TEST(GridFile, DamagedFilesNeverCrashAndGiveTheStatedOutcome) {
  struct Case {
    const char* name;
    QByteArray bytes;
    GridFile::ReadStatus status;
    int cols, rows;  // scratch size when read
    QString cell11;  // text of cell (1,1)
  };
  const QByteArray bom = "\xEF\xBB\xBF";
  // The read table is sized by the cells and widths the file actually holds, within what the size
  // line claims. Claiming 2000000000 columns with only cell (1,1) gives 2×2, and a file holding
  // just a size line gives 1×1.
  const QList<Case> cases = {
      {"size line promises far more than is there", bom + "2000000000,2000000000\r\ncw 0,25\r\n1,0,T\r\n1,1,v\r\n",
       GridFile::ReadStatus::Ok, 2, 2, QStringLiteral("v")},
      {"zero columns", bom + "0,5\r\n1,1,v\r\n", GridFile::ReadStatus::NoData, 0, 0, {}},
      {"zero rows", bom + "5,0\r\n", GridFile::ReadStatus::NoData, 0, 0, {}},
      {"unreadable size line", bom + "abc\r\n1,1,v\r\n", GridFile::ReadStatus::NoData, 0, 0, {}},
      {"negative size", bom + "-3,4\r\n", GridFile::ReadStatus::NoData, 0, 0, {}},
      {"empty file", QByteArray(), GridFile::ReadStatus::NoData, 0, 0, {}},
      {"only a byte-order mark", bom, GridFile::ReadStatus::NoData, 0, 0, {}},
      {"garbage lines are skipped",
       bom + "3,3\r\n\r\nhello\r\ncw x,1\r\ncw 1,wide\r\n1,x,v\r\n,1,v\r\n1,1,v\r\n\x01\x02\xff\r\n", GridFile::ReadStatus::Ok,
       2, 2, QStringLiteral("v")},
      {"truncated in the middle of a line", bom + "3,3\r\ncw 0,25\r\n1,1,half of a li", GridFile::ReadStatus::Ok, 2, 2,
       QStringLiteral("half of a li")},
      {"truncated after the size line", bom + "3,3", GridFile::ReadStatus::Ok, 1, 1, {}},
      {"cells outside the size are ignored", bom + "2,2\r\n1,1,v\r\n2,1,out\r\n1,2,out\r\n5,9,out\r\n",
       GridFile::ReadStatus::Ok, 2, 2, QStringLiteral("v")},
      {"no byte-order mark", "2,2\r\n1,1,v\r\n", GridFile::ReadStatus::Ok, 2, 2, QStringLiteral("v")},
      {"LF and lone CR line ends", "2,3\n1,1,v\r1,2,w\n", GridFile::ReadStatus::Ok, 2, 3, QStringLiteral("v")},
      {"a lone CR deep in a long line ends it", "2,3\r\n1,1,a text well past sixteen bytes\r1,2,w\r\n",
       GridFile::ReadStatus::Ok, 2, 3, QStringLiteral("a text well past sixteen bytes")},
      {"width of a column beyond the claim", bom + "2,2\r\ncw 7,100\r\n1,1,v\r\n", GridFile::ReadStatus::Ok, 2, 2,
       QStringLiteral("v")},
      {"one cell at a far row and column", bom + "10001,10001\r\ncw 0,25\r\n10000,10000,x\r\n",
       GridFile::ReadStatus::TooLarge, 0, 0, {}},
      {"one cell in a far row", "1,100000000\r\n0,99999999,x\r\n", GridFile::ReadStatus::TooLarge, 0, 0, {}},
      {"one width of a far column", "2000000,2\r\ncw 1999999,25\r\n", GridFile::ReadStatus::TooLarge, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResultsTable t(QStringLiteral("PinGrid"));
    const GridFile::ReadStatus status = readBytes(c.bytes, t);
    EXPECT_EQ(status, c.status);
    // Only an Ok read leaves a table whose size and cell (1,1) can be checked.
    if (status != GridFile::ReadStatus::Ok) continue;
    EXPECT_EQ(t.colCount(), c.cols);
    EXPECT_EQ(t.rowCount(), c.rows);
    EXPECT_EQ(t.cell(1, 1), c.cell11);
  }
}

TEST(GridFile, CellCodingKeepsOrdinaryTextAsIs) {
  const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
  EXPECT_EQ(GridFile::encodeCellText(QStringLiteral("plain\ttab")), QStringLiteral("plain\ttab"));
  // Text without a line break is written unchanged, even when it holds a tab or a NUL.
  EXPECT_EQ(GridFile::encodeCellText(nul), nul);  // NUL is coded only together with a line break
  const QString multi = QStringLiteral("a\r\nb") + QChar(0);
  EXPECT_EQ(GridFile::decodeCellText(GridFile::encodeCellText(multi)), multi);
  // Only texts holding the character 8 are decoded: a tab in a one-line text stays a tab.
  EXPECT_EQ(GridFile::decodeCellText(QStringLiteral("a\tb")), QStringLiteral("a\tb"));
}

TEST(GridFile, TheTableNeverOutgrowsWhatTheFileCanFill) {
  // A file's table, counted with the width of the table its rows go to, stays within the budget.
  const QByteArray far = "3,5000\r\n1,4999,x\r\n";
  ResultsTable t(QStringLiteral("PinGrid"));
  EXPECT_EQ(readBytes(far, t), GridFile::ReadStatus::TooLarge);
  EXPECT_EQ(t.rowCount(), 2) << "a refused file leaves the scratch table as it was";

  // Real files are far below it: a wide table whose rows fill a single short cell each.
  ResultsTable wide(QStringLiteral("PinGrid"));
  // This table is 60 columns by 501 rows, with one short cell per row, and it must read back
  // whole.
  wide.reset(60, 501);
  for (int c = 1; c < 60; ++c) wide.setCell(c, 0, QStringLiteral("Column %1").arg(c));
  for (int r = 1; r < 501; ++r) wide.setCell(2, r, QStringLiteral("1"));
  ResultsTable back(QStringLiteral("PinGrid"));
  ASSERT_EQ(readBytes(writeToBytes(wide), back), GridFile::ReadStatus::Ok);
  EXPECT_EQ(back.rowCount(), 501);

  // 20 rows fit when they go to a table of 3 columns, not when they go to one of 60.
  QByteArray small = "3,20\r\n1,19,x\r\n";
  QBuffer buf(&small);
  buf.open(QIODevice::ReadOnly);
  // The fourth argument is the column count the rows are counted with: 3×20 is Ok, and the same
  // file counted at 60 columns is TooLarge.
  EXPECT_EQ(GridFile::read(&buf, t, {}, 3), GridFile::ReadStatus::Ok);
  EXPECT_EQ(t.rowCount(), 20);
  // Closing and reopening the buffer rewinds it, so the second read sees the same bytes.
  buf.close();
  buf.open(QIODevice::ReadOnly);
  EXPECT_EQ(GridFile::read(&buf, t, {}, 60), GridFile::ReadStatus::TooLarge);
}

TEST(GridFile, EveryTextComesBackAsWrittenThroughSaveLoadSave) {
  const QChar nul(0), soh(1), stx(2), bs(8);
  const QList<QPair<const char*, QString>> cases = {
      {"tab alone", QStringLiteral("a\tb")},
      {"backspace alone", QStringLiteral("a") + bs + QStringLiteral("b")},
      {"tab beside a line break", QStringLiteral("col\tcol\r\nnext")},
      {"backspace beside a line break", QStringLiteral("x") + bs + QStringLiteral("\ny")},
      {"the code characters with a line break", QString(QChar(9)) + bs + soh + nul + QStringLiteral("\n")},
      {"a CR without an LF", QStringLiteral("cr\ronly")},
      {"NUL then a line break", QString(nul) + stx + QStringLiteral("\nafter")},
      {"starts like the escaped form", QString(soh) + stx + QStringLiteral("r plain")},
      {"starts like the escaped form, with a break", QString(soh) + stx + QStringLiteral("\n")},
      {"escape letters after U+0001", QString(soh) + QStringLiteral("n") + soh + QStringLiteral("r\n")},
      {"a lone LF", QStringLiteral("x\ny")},
      {"NUL in one line", QStringLiteral("a") + nul + QStringLiteral("b")},
  };
  // Each text goes into hidden column 0 and into a titled column, with a later cell at (2,2) that
  // would pick up any stray line end. Saving again must give the first file byte for byte.
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    ResultsTable t(QStringLiteral("PinGrid"));
    t.reset(3, 3);
    t.setCell(1, 0, QStringLiteral("Title"));
    t.setCell(0, 1, text);
    t.setCell(1, 1, text);
    t.setCell(2, 2, QStringLiteral("next cell"));
    const QByteArray first = writeToBytes(t);
    ResultsTable back(QStringLiteral("PinGrid"));
    ASSERT_EQ(readBytes(first, back), GridFile::ReadStatus::Ok);
    EXPECT_EQ(back.cell(0, 1), text);
    EXPECT_EQ(back.cell(1, 1), text);
    EXPECT_EQ(back.cell(2, 2), QStringLiteral("next cell"));
    EXPECT_EQ(writeToBytes(back), first);
  }
}

TEST(GridFile, LinesWrittenByEarlierVersionsReadAsBefore) {
  // The older codings are 9 then 8 for CR LF, 8 for LF, and 1 for NUL when 8 is present. A tab
  // without an 8, and link markup, read back unchanged.
  const QList<QPair<QByteArray, QString>> cases = {
      {"one\x09\x08two", QStringLiteral("one\r\ntwo")},
      {"x\x08y", QStringLiteral("x\ny")},
      {"a\x01\x08" "b", QStringLiteral("a") + QChar(0) + QStringLiteral("\nb")},
      {"a\tb", QStringLiteral("a\tb")},
      {"<a href=\"https://x.test/1/\">1</a>", QStringLiteral("<a href=\"https://x.test/1/\">1</a>")},
  };
  for (const auto& [line, text] : cases) {
    ResultsTable t(QStringLiteral("PinGrid"));
    ASSERT_EQ(readBytes("2,2\r\n1,1," + line + "\r\n", t), GridFile::ReadStatus::Ok);
    EXPECT_EQ(t.cell(1, 1), text) << line.toStdString();
  }
}

namespace {

// Another program shortens the file after the reader took its first piece.
class ShrinkingFile : public QFile {
public:
  ShrinkingFile(const QString& name, qint64 keep) : QFile(name), keep_(keep) {}

protected:
  // After the first read returns its data, the file on disk is cut to keep_ bytes through a second
  // handle. shrunk_ makes this happen only once.
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 n = QFile::readData(data, maxSize);
    if (!shrunk_) {
      shrunk_ = true;
      QFile other(fileName());
      if (other.open(QIODevice::ReadWrite)) other.resize(keep_);
    }
    return n;
  }

private:
  qint64 keep_;
  bool shrunk_ = false;
};

}  // namespace

// Files are read a piece at a time: a line may span pieces (a CR LF split between two included),
// and a file shortened while it is read is a failed read, never a crash or a half table.
TEST(GridFile, LinesSpanningPiecesAndFilesShortenedWhileRead) {
  constexpr qint64 piece = 4 * 1024 * 1024;  // the reader's piece
  const QByteArray head = "\xEF\xBB\xBF" "2,2\r\n1,0,Title\r\n1,1,";
  QTemporaryDir dir;
  // The CR of the long cell's CR LF falls two bytes and one byte before the piece boundary, right
  // on it, and one byte after it, so the pair lies before, across or after the boundary.
  for (const qint64 crAt : {piece - 2, piece - 1, piece, piece + 1}) {
    SCOPED_TRACE(crAt);
    // The text length is chosen so that head plus text is crAt bytes long, which puts the CR at
    // offset crAt.
    const QByteArray text(crAt - head.size(), 'a');
    const QByteArray bytes = head + text + "\r\n0,1,x\r\n";
    const QString path = dir.filePath(QStringLiteral("big.qzpf"));
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    ResultsTable t(QStringLiteral("PinGrid"));
    ASSERT_EQ(GridFile::read(&in, t), GridFile::ReadStatus::Ok);
    EXPECT_EQ(t.cell(1, 1), QString::fromLatin1(text)) << "no stray CR, no line cut at the piece's end";
    EXPECT_EQ(t.cell(0, 1), QStringLiteral("x"));
  }

  const QString path = dir.filePath(QStringLiteral("shrinks.qzpf"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF" "2,9\r\n");
    // Eight lines of about 1 MiB each make the file span more than one 4 MiB piece.
    for (int r = 1; r < 9; ++r) f.write("1," + QByteArray::number(r) + "," + QByteArray(1024 * 1024, 'b') + "\r\n");
  }
  ShrinkingFile in(path, piece + 100);
  // Unbuffered keeps QIODevice from reading ahead, so the reader's own piece reads reach readData,
  // and the file is cut to piece+100 bytes after the first one.
  ASSERT_TRUE(in.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
  ResultsTable t(QStringLiteral("PinGrid"));
  EXPECT_EQ(GridFile::read(&in, t), GridFile::ReadStatus::NoData);
}
