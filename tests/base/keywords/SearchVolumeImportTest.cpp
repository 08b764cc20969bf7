// Exports of the two outside keyword tools read back into a keyword table: recognised by what
// they hold, decoded by their byte-order mark, matched by keyword, placeholders turned to "0".
#include "RecordingPort.h"
#include "QStringPrinter.h"
#include "TempDataDir.h"

#include "keywords/SearchVolumeImport.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

using namespace tessaly;
using namespace Qt::StringLiterals;

namespace {

// Joins the file name onto the volume folder under the TESSALY_FIXTURES path.
QString fixture(const char* name) { return QStringLiteral(TESSALY_FIXTURES "/volume/") + QLatin1String(name); }

// The byte-order mark picks the decoding. Without one, valid UTF-8 is read as UTF-8 and anything
// else goes through the Windows code page, while empty bytes give an empty string. The UTF-16
// cases pass a length of 14 because their zero bytes would otherwise end the literal.
TEST(SearchVolumeImport, TextIsDecodedByItsByteOrderMark) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QString text;
  } const cases[] = {
      {"UTF-8 mark", QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9;1"), u"café;1"_s},
      {"UTF-16 LE mark", QByteArray("\xFF\xFE" "c\0a\0f\0\xE9\0;\0" "1\0", 14), u"café;1"_s},
      {"UTF-16 BE mark", QByteArray("\xFE\xFF" "\0c\0a\0f\0\xE9\0;\0" "1", 14), u"café;1"_s},
      {"no mark, valid UTF-8", QByteArray("caf\xC3\xA9;1"), u"café;1"_s},
      {"no mark, Windows code page", QByteArray("caf\xE9 \x80\x96;1"), u"café €–;1"_s},
      {"empty", QByteArray(), QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeExportText(c.bytes), c.text) << c.name;
}

// Each of CRLF, LF and a lone CR ends one line, a final break adds no empty line, and "\r\r\n"
// makes two empty lines. A quoted field keeps its separators, and a doubled quote becomes one.
// Spaces before an opening quote are dropped, a trailing separator gives an empty last field, and
// a quote inside an unquoted field stays as written.
TEST(SearchVolumeImport, LinesEndAtAnyBreakAndFieldsKeepQuotedSeparators) {
  const struct {
    QString text;
    QStringList lines;
  } lineCases[] = {
      {u"a\r\nb\nc\rd"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
      {u"a\r\n\r\nb\r\n"_s, {u"a"_s, QString(), u"b"_s}},
      {u"\r\r\n"_s, {QString(), QString()}},
      {QString(), {}},
  };
  for (const auto& c : lineCases) EXPECT_EQ(SplitExportLines(c.text), c.lines) << c.text.toStdString();

  const struct {
    QString line;
    QChar sep;
    QStringList fields;
  } fieldCases[] = {
      {u"a;b;c"_s, u';', {u"a"_s, u"b"_s, u"c"_s}},
      {u"\"salt; pepper\";90"_s, u';', {u"salt; pepper"_s, u"90"_s}},
      {u"\"say \"\"hi\"\"\";x"_s, u';', {u"say \"hi\""_s, u"x"_s}},
      {u"a;;"_s, u';', {u"a"_s, QString(), QString()}},
      {u"  \"q\";z"_s, u';', {u"q"_s, u"z"_s}},
      {u"rose\t\"1,300\"\t"_s, u'\t', {u"rose"_s, u"1,300"_s, QString()}},
      {u"it\"s;x"_s, u';', {u"it\"s"_s, u"x"_s}},
  };
  for (const auto& c : fieldCases)
    EXPECT_EQ(SplitExportFields(c.line, c.sep), c.fields) << c.line.toStdString();
}

// KeywordGrid with a keyword twice, keywords in odd letter case and blanks, and a row whose
// figures still hold placeholders.
struct Rig {
  test::TempDataDir data;
  test::RecordingPort port;
  Workbench bench{port};
  ResultsTable& grid = bench.freshTable(TableId::Keywords);
  // Declared after grid because it is built from it; every column index used below comes from
  // here.
  SearchDataTarget target = SearchDataTarget::of(grid);

  // Rows 1 to 7 hold the words in order, and row 4 repeats row 1 in a different case. Row 7 starts
  // with placeholders in the volume and CPC columns.
  Rig() {
    const QStringList words{u"rose gold"_s,  u" Boho Bedroom"_s,  u"garden ideas"_s, u"Rose Gold"_s,
                            u"café decor"_s, u"salt; pepper"_s, u"unlisted"_s};
    for (int i = 0; i < words.size(); ++i) {
      const int r = i == 0 ? 1 : grid.addRow();
      grid.setCell(1, r, QString::number(i + 1));
      grid.setCell(target.keywordCol, r, words.at(i));
    }
    grid.setCell(target.VolumeCol, 7, u"not-extracted"_s);
    grid.setCell(target.cpcCol, 7, u"not-given"_s);
  }
  // Starts at row 1 so the header row is left out.
  QStringList column(int col) const {
    QStringList out;
    for (int r = 1; r < grid.rowCount(); ++r) out << grid.cell(col, r);
    return out;
  }
  QList<int> widths() const {
    return {grid.colWidth(target.VolumeCol), grid.colWidth(target.cpcCol), grid.colWidth(target.CompCol)};
  }
};

// Rows a recognised file doesn't list get "0" in each column that file supplies, and placeholders
// in those columns become "0" as well. Both rows of the doubled keyword get the same figures. A
// width of 110 shows a column and 0 leaves it hidden, so the export without CPC leaves CPC and
// competition untouched and hidden. A blank name, a name without .csv and a file of neither kind
// are passed over without a warning. A later recognised file replaces the volumes of an earlier
// one, and names are trimmed before use.
TEST(SearchVolumeImport, FiguresOfEachExportKindLandInTheMatchingRows) {
  const QString notCsv = u"searchvolume.txt"_s;  // copied into the data folder below
  const QString empty;
  const QString ne = u"not-extracted"_s;
  const QString ng = u"not-given"_s;
  const QString z = u"0"_s;
  struct Case {
    const char* name;
    QStringList files;
    QStringList volume, cpc, competition;
    QList<int> widths;  // Monthly Searches, CPC, Competition
    int recognised;
  } const cases[] = {
      {"SearchVolume tool, UTF-8",
       {fixture("searchvolume-utf8.csv")},
       {u"2400"_s, u"1,300"_s, u"880"_s, u"2400"_s, z, z, z},
       {empty, empty, empty, empty, empty, empty, ng},
       {empty, empty, empty, empty, empty, empty, empty},
       {110, 0, 0},
       1},
      {"SearchVolume tool saved again: code page, quotes, lone CR",
       {fixture("searchvolume-cp1252-cr.csv")},
       {z, z, z, z, u"720"_s, u"90"_s, z},
       {empty, empty, empty, empty, empty, empty, ng},
       {empty, empty, empty, empty, empty, empty, empty},
       {110, 0, 0},
       1},
      {"Keyword Planner, UTF-16 LE",
       {fixture("planner-utf16le.csv")},
       {u"2,400"_s, z, u"12,100"_s, u"2,400"_s, z, z, z},
       {u"0.85"_s, u"0.00"_s, u"-"_s, u"0.85"_s, z, z, z},
       {u"Low"_s, u"-"_s, u"High"_s, u"Low"_s, z, z, z},
       {110, 110, 110},
       1},
      {"Keyword Planner with minimum and maximum, UTF-16 BE",
       {fixture("planner-minmax-utf16be.csv")},
       {u"5,500"_s, u"50,500"_s, z, u"5,500"_s, z, z, z},
       {u"0.85"_s, u"1.50"_s, z, u"0.85"_s, z, z, z},
       {u"Medium"_s, u"-"_s, z, u"Medium"_s, z, z, z},
       {110, 110, 110},
       1},
      {"neither kind, and a name without .csv",
       {fixture("neither.csv"), notCsv, u"  "_s},
       {empty, empty, empty, empty, empty, empty, ne},
       {empty, empty, empty, empty, empty, empty, ng},
       {empty, empty, empty, empty, empty, empty, empty},
       {0, 0, 0},
       0},
      {"a file of neither kind after the planner leaves the planner last",
       {fixture("planner-utf16le.csv"), fixture("neither.csv")},
       {u"2,400"_s, z, u"12,100"_s, u"2,400"_s, z, z, z},
       {u"0.85"_s, u"0.00"_s, u"-"_s, u"0.85"_s, z, z, z},
       {u"Low"_s, u"-"_s, u"High"_s, u"Low"_s, z, z, z},
       {110, 110, 110},
       1},
      {"the SearchVolume tool after the planner: its volumes win, CPC stays hidden",
       {fixture("planner-utf16le.csv"), u"  "_s + fixture("searchvolume-utf8.csv") + u" "_s},
       {u"2400"_s, u"1,300"_s, u"880"_s, u"2400"_s, z, z, z},
       {u"0.85"_s, u"0.00"_s, u"-"_s, u"0.85"_s, empty, empty, ng},
       {u"Low"_s, u"-"_s, u"High"_s, u"Low"_s, empty, empty, empty},
       {110, 0, 0},
       2},
  };
  for (const Case& c : cases) {
    Rig rig;
    // The UTF-8 fixture is copied under a name without .csv, so only its name keeps it from being
    // read.
    ASSERT_TRUE(QFile::copy(fixture("searchvolume-utf8.csv"), rig.data.path() + notCsv));
    QStringList files = c.files;
    // The bare name in a case is replaced by the full path of that copy.
    if (files.contains(notCsv)) files[files.indexOf(notCsv)] = rig.data.path() + notCsv;
    const SearchDataImport result = InsertSearchData(rig.target, files, &rig.port);
    EXPECT_EQ(rig.column(rig.target.VolumeCol), c.volume) << c.name;
    EXPECT_EQ(rig.column(rig.target.cpcCol), c.cpc) << c.name;
    EXPECT_EQ(rig.column(rig.target.CompCol), c.competition) << c.name;
    EXPECT_EQ(rig.widths(), c.widths) << c.name;
    EXPECT_EQ(result.filesRecognised, c.recognised) << c.name;
    // Figures are written exactly when the volume column ends up shown.
    EXPECT_EQ(result.cellsWritten > 0, c.widths.first() == 110) << c.name;
    EXPECT_TRUE(rig.port.warnings.isEmpty()) << c.name;
    // The volume column's header reads "Monthly Searches" in every case, including those that
    // import nothing.
    EXPECT_EQ(rig.grid.cell(rig.target.VolumeCol, 0), u"Monthly Searches"_s) << c.name;
  }
}

// Only the file's size matters here, so its content is never used. The warning names the file by
// its name, not its path, and the import then goes on to the next file.
TEST(SearchVolumeImport, AFileOverTheCapIsRefusedByNameBeforeItIsRead) {
  Rig rig;
  const QString big = rig.data.path() + u"Huge Export.CSV"_s;
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Keyword;Avg. monthly searches\r\nrose gold;2400\r\n");
    ASSERT_TRUE(f.resize(kMaxExportFileBytes + 1));  // sparse: no 100 MB written
  }
  const SearchDataImport result = InsertSearchData(rig.target, {big, fixture("searchvolume-utf8.csv")}, &rig.port);
  EXPECT_EQ(rig.port.warnings, QStringList{u"The file Huge Export.CSV is larger than 100 MB and was not imported"_s});
  EXPECT_EQ(result.filesRecognised, 1);  // the next file is still read
  EXPECT_EQ(rig.grid.cell(rig.target.VolumeCol, 1), u"2400"_s);

}

// The Pins table lacks the search-data columns, so its target is unusable and the import
// recognises no file.
TEST(SearchVolumeImport, ATableWithoutTheColumnsTakesNothing) {
  Rig rig;
  ResultsTable& pins = rig.bench.freshTable(TableId::Pins);
  const SearchDataTarget target = SearchDataTarget::of(pins);
  EXPECT_FALSE(target.usable());
  EXPECT_EQ(InsertSearchData(target, {fixture("searchvolume-utf8.csv")}, &rig.port).filesRecognised, 0);
}

}  // namespace

namespace {

// Bytes that put `tail`'s first byte at `offset` exactly: the head, then one filler line of the
// length that is missing (overlong when the gap is large), then the tail.
QByteArray placedAt(const QByteArray& head, qint64 offset, const QByteArray& tail, const QByteArray& fillerEnd) {
  // The filler length is offset minus the head and fillerEnd lengths, so offset must leave room
  // for both.
  QByteArray out = head;
  out += QByteArray(offset - head.size() - fillerEnd.size(), 'x') + fillerEnd;
  return out + tail;
}

}  // namespace

TEST(SearchVolumeImport, FilesAreReadInPiecesWithoutLosingALineOrACharacter) {
  // The reader takes the file a MiB at a time: a "\r\n" or a two-byte character may straddle a
  // piece, and a line far longer than any export's is passed over but still counted.
  constexpr qint64 piece = 1 << 20;
  struct Case {
    const char* name;
    QByteArray bytes;
    int row;
    QString volume, cpc;
  };
  // In the second case the head is 31 bytes and the filler end 4, so 1048572 - 31 - 4 = 1048537
  // x's put "caf" at 1048572 to 1048574. The byte \xC3 then falls at 1048575, the last byte of the
  // first MiB, and \xA9 at 1048576, the first byte of the next. In the first case the filler line
  // ends in "\r" at 1048575, and the tail's "\n" opens the next piece.
  const Case cases[] = {
      {"a planner's line break across pieces, after an overlong line",
       placedAt("Keyword Stats 2025-01-01\r\n", piece,
                "\nKeyword\tCurrency\tSegmentation\tAvg. monthly searches\r\nx\r\ny\r\n"
                "rose gold\tUSD\t\t2400\t\t\t\tLow\t0.50\t1.20\r\n",
                "\r"),
       1, u"2,400"_s, u"0.85"_s},
      {"a character across pieces",
       placedAt("Keyword;Avg. monthly searches\r\n", piece - 4, "caf\xC3\xA9 decor;555\r\n", ";1\r\n"), 5,
       u"555"_s, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    const QString path = rig.data.path() + u"export.csv"_s;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    const SearchDataImport result = InsertSearchData(rig.target, {path}, &rig.port);
    EXPECT_EQ(result.filesRecognised, 1);
    // Row 5 holds "café decor" in the Rig, so a figure there shows that the split character was
    // joined again.
    EXPECT_EQ(rig.grid.cell(rig.target.VolumeCol, c.row), c.volume);
    if (!c.cpc.isEmpty()) {
      EXPECT_EQ(rig.grid.cell(rig.target.cpcCol, c.row), c.cpc);
    }
  }
}
