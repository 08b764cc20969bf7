#include "CliRunner.h"
#include "RecordingPort.h"
#include "TempDataDir.h"
#include "core/AppSettings.h"
#include "files/ProjectFiles.h"
#include "table/GridCatalogue.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableSet.h"

#include <QFile>
#include <QProcess>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaly;

namespace {

// Returns an empty array when the file cannot be opened, so a missing output fails the byte and
// prefix checks that follow.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ConvertTest : public ::testing::Test {
protected:
  // Builds a three-row pin table and saves it as pins.qzdf, which every test then converts. An
  // ASSERT failure here keeps the test body from running.
  void SetUp() override {
    AppSettings settings;
    TableSet tables;
    GridCatalogue catalogue;
    // SetGrid with "all" fills the TableSet with its grids; the next line dereferences the PinGrid
    // lookup without checking it, so that grid must exist.
    catalogue.SetGrid(tables, QStringLiteral("all"), settings);
    ResultsTable& g = *tables.GetGridObjectByName(QStringLiteral("PinGrid"));
    // A 6×6 red image is registered once under the name "p", and column 1 of every row points to
    // it by that name.
    QImage img(6, 6, QImage::Format_RGB32);
    img.fill(qRgb(200, 10, 10));
    g.pictures().add(QStringLiteral("p"), img);
    // The table starts with row 1 already present, so addRow runs only for rows 2 and 3, and rows
    // are numbered from 1.
    for (int row = 1; row <= 3; ++row) {
      if (row > 1) g.addRow();
      g.setCell(0, row, QStringLiteral("<Z>Image:https://i.example/") + QString::number(row) + QStringLiteral(".jpg|</Z>"));
      g.setCellPicture(1, row, QStringLiteral("p"));
      g.setCell(GetColIndex(g, QStringLiteral("Pin ID")), row,
                QStringLiteral("<a href=\"https://www.pinterest.com/pin/") + QString::number(row) +
                    QStringLiteral("/\">") + QString::number(row) + QStringLiteral("</a>"));
      // The title carries a CR LF, a comma and double quotes. CSV must quote the field, double the
      // inner quotes and keep the line break inside the quotes; HTML must escape the quotes as
      // &quot;.
      g.setCell(GetColIndex(g, QStringLiteral("Title")), row, QStringLiteral("two\r\nlines, \"quoted\""));
    }
    test::RecordingPort port;
    ASSERT_TRUE(ProjectFiles::save(g, in(), SaveFormat::Project, port));
  }
  QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
  QString in() const { return path(QStringLiteral("pins.qzdf")); }

  test::TempDataDir data;
  QTemporaryDir dir;
};

}  // namespace

// Byte-for-byte equality means a project file read and written again loses or reorders nothing.
TEST_F(ConvertTest, ProjectFileRoundTripIsIdentical) {
  const QString out = path(QStringLiteral("copy.qzdf"));
  QString err;
  EXPECT_EQ(runCli({QStringLiteral("convert"), in(), QStringLiteral("-o"), out}, nullptr, &err), 0) << err.toStdString();
  EXPECT_EQ(readAll(out), readAll(in()));
}

TEST_F(ConvertTest, CsvAndTxtGetTheTablesLayout) {
  for (const QString& name : {QStringLiteral("pins.csv"), QStringLiteral("pins.txt")}) {
    const QString out = path(name);
    ASSERT_EQ(runCli({QStringLiteral("convert"), in(), QStringLiteral("-o"), out}), 0);
    // The file is split at '\n' only, so each piece keeps its trailing '\r'; the prefix and suffix
    // checks below include it.
    const QList<QByteArray> lines = readAll(out).split('\n');
    // Header and three rows, each title spanning two lines inside its quotes.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines[0].startsWith("\xEF\xBB\xBFImage,Pin ID,Title,"));
    EXPECT_TRUE(lines[0].endsWith(",main link\r"));
    EXPECT_TRUE(lines[1].startsWith("https://i.example/1.jpg,1,\"two\r"));
    EXPECT_TRUE(lines[2].startsWith("lines, \"\"quoted\"\"\","));  // the title's quotes kept, doubled
    EXPECT_TRUE(lines[2].endsWith(",https://www.pinterest.com/pin/1/\r"));
  }
}

TEST_F(ConvertTest, FailuresAndUsage) {
  // The .qzbf file holds only a BOM and a "0,0" line. The reader refuses it, returns 1 and prints
  // the quoted message.
  QFile bad(path(QStringLiteral("bad.qzbf")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("\xEF\xBB\xBF" "0,0\r\n");
  bad.close();
  QString err;
  EXPECT_EQ(runCli({QStringLiteral("convert"), bad.fileName(), QStringLiteral("-o"), path(QStringLiteral("x.csv"))}, nullptr, &err), 1);
  EXPECT_TRUE(err.contains(QStringLiteral("File contains no data or corrupt file "))) << err.toStdString();
  EXPECT_EQ(runCli({QStringLiteral("convert"), path(QStringLiteral("none.qzdf")), QStringLiteral("-o"),
                    path(QStringLiteral("x.csv"))}),
            1);
  // An output folder that does not exist is a failure to write (status 1), not a usage error.
  EXPECT_EQ(runCli({QStringLiteral("convert"), in(), QStringLiteral("-o"), path(QStringLiteral("no/such/dir/x.csv"))}, nullptr, &err), 1);
  EXPECT_TRUE(err.contains(QStringLiteral("could not write")));

  // Each of these is wrong in its words alone, and must return 2: no input, no -o, -o without a
  // value, an input suffix the command does not read, an output suffix it does not write, and a
  // stray extra word.
  const QList<QStringList> usage = {
      {QStringLiteral("convert")},
      {QStringLiteral("convert"), in()},
      {QStringLiteral("convert"), in(), QStringLiteral("-o")},
      {QStringLiteral("convert"), path(QStringLiteral("a.doc")), QStringLiteral("-o"), path(QStringLiteral("x.csv"))},
      {QStringLiteral("convert"), in(), QStringLiteral("-o"), path(QStringLiteral("x.qzbf"))},
      {QStringLiteral("convert"), in(), QStringLiteral("extra"), QStringLiteral("-o"), path(QStringLiteral("x.csv"))},
  };
  for (const QStringList& args : usage) EXPECT_EQ(runCli(args), 2) << args.join(QLatin1Char(' ')).toStdString();
}

TEST_F(ConvertTest, HtmlTableByDefaultAndFeedOnRequest) {
  // Each case names its output file, says whether --feed is passed, and gives markup that appears
  // only in that layout (the table element or the feed's post div).
  const struct {
    const char* name;
    bool feed;
    const char* marks;
  } cases[] = {
      {"table.html", false, "<table width=\"100%\" id=\"example\""},
      {"feed.html", true, "<div class=\"element-item fb-post\">"},
  };
  for (const auto& c : cases) {
    const QString out = path(QLatin1String(c.name));
    QStringList args{QStringLiteral("convert"), in(), QStringLiteral("-o"), out};
    if (c.feed) args << QStringLiteral("--feed");
    QString err;
    EXPECT_EQ(runCli(args, nullptr, &err), 0) << err.toStdString();
    const QByteArray page = readAll(out);
    EXPECT_TRUE(page.startsWith("\xEF\xBB\xBF<!DOCTYPE html>")) << c.name;
    EXPECT_TRUE(page.contains(c.marks)) << c.name;
    // Both layouts must carry one pin link per row, three in all.
    EXPECT_EQ(page.count("https://www.pinterest.com/pin/"), 3) << c.name;
    EXPECT_TRUE(page.contains("two\r\nlines, &quot;quoted&quot;")) << c.name;
  }
}

TEST_F(ConvertTest, ExcelWorkbookOfThePins) {
  const QString out = path(QStringLiteral("pins.xlsx"));
  QString err;
  ASSERT_EQ(runCli({QStringLiteral("convert"), in(), QStringLiteral("-o"), out}, nullptr, &err), 0) << err.toStdString();
  const QByteArray book = readAll(out);
  // An xlsx is a zip package, so its first four bytes are the zip local-file-header signature.
  EXPECT_TRUE(book.startsWith("PK\x03\x04")) << "a zip package";
  QProcess unzip;
  // unzip -p writes the worksheet entry to standard output, so the sheet XML can be searched
  // without unpacking to disk.
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), out, QStringLiteral("xl/worksheets/sheet1.xml")});
  ASSERT_TRUE(unzip.waitForFinished(30000));
  const QByteArray sheet = unzip.readAllStandardOutput();
  EXPECT_EQ(sheet.count("<hyperlink "), 3) << "one pin link per row";
  // The filter reference starts at A1, the header row.
  EXPECT_TRUE(sheet.contains("<autoFilter ref=\"A1:"));
}

namespace {

// openpyxl, the reader most scripts use, opens the workbook and reports, per sheet row 2, the
// named columns' values, whether each is a date, and its hyperlink.
QString openpyxlReport(const QString& python, const QString& xlsx, const QStringList& titles, QString* error) {
  // Finds each requested column by its title in row 1, then reads that column's row-2 cell. Dates
  // print as ISO text and other values as repr, so strings come out quoted and numbers do not,
  // which tells the two apart.
  const QString script = QStringLiteral(
      "import sys, openpyxl\n"
      "wb = openpyxl.load_workbook(sys.argv[1])\n"
      "ws = wb.active\n"
      "head = [c.value for c in ws[1]]\n"
      "for t in sys.argv[2:]:\n"
      "    c = ws.cell(row=2, column=head.index(t) + 1)\n"
      "    v = c.value.isoformat() if c.is_date else repr(c.value)\n"
      "    print(t, '|', v, '|', c.is_date, '|', c.hyperlink.target if c.hyperlink else None)\n");
  QProcess p;
  // After -c and the script, the xlsx is sys.argv[1] and the titles are sys.argv[2:].
  p.start(python, QStringList{QStringLiteral("-c"), script, xlsx} + titles);
  p.waitForFinished(120000);
  *error = QString::fromUtf8(p.readAllStandardError());
  // Returns an empty string when the script fails; its standard error is still handed back through
  // *error so the assertion can show it.
  return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// The first Python that has openpyxl: the one on the PATH, or the distribution's, where the
// python3-openpyxl package puts it; empty when neither has it.
QString openpyxlPython() {
  // Tries the python3 on the PATH first, then /usr/bin/python3.
  for (const QString& python : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    // A failed import exits with a nonzero code, so only a normal exit with code 0 counts as
    // having openpyxl.
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return python;
  }
  return {};
}

}  // namespace

// Builds its own pin and board tables instead of using SetUp's file, to control each cell that
// openpyxl reads back.
TEST_F(ConvertTest, ExcelWorkbookOpensInOpenpyxlWithDatesAndLinks) {
  const QString python = openpyxlPython();
  if (python.isEmpty()) GTEST_SKIP() << "python3-openpyxl is not installed (scripts/install-deps.sh installs it)";
  AppSettings settings;
  TableSet tables;
  GridCatalogue catalogue;
  catalogue.SetGrid(tables, QStringLiteral("all"), settings);
  test::RecordingPort port;

  ResultsTable& pins = *tables.GetGridObjectByName(QStringLiteral("PinGrid"));
  // An 18-digit id is larger than 2^53, so as a spreadsheet number it would lose digits. The
  // expectation at 376 wants it as the quoted string '985231169974316542', with the href as its
  // hyperlink.
  pins.setCell(GetColIndex(pins, QStringLiteral("Pin ID")), 1,
               QStringLiteral("<a href=\"https://www.pinterest.com/pin/985231169974316542/\">985231169974316542</a>"));
  pins.setCell(GetColIndex(pins, QStringLiteral("Title")), 1, QStringLiteral("Cherry pie"));
  // Characters XML cannot carry, which once made openpyxl refuse the whole workbook.
  pins.setCell(GetColIndex(pins, QStringLiteral("Hashtags")), 1,
               QStringLiteral("#pie") + QChar(0xFFFE) + QChar(0xFFFF) + QChar(0x0B) + QStringLiteral("#tart"));
  // The dated text must become a real Excel date: openpyxl reports is_date True and
  // 2017-05-03T05:27:53.
  pins.setCell(GetColIndex(pins, QStringLiteral("Created")), 1, QStringLiteral("Wed, 03 May 2017 05:27:53"));
  // "1,234" with its thousands comma must become the number 1234, printed unquoted by repr.
  pins.setCell(GetColIndex(pins, QStringLiteral("Saves")), 1, QStringLiteral("1,234"));
  pins.setCell(GetColIndex(pins, QStringLiteral("Description")), 1, QString(40000, QLatin1Char('d')));
  const QString pinsIn = path(QStringLiteral("dated.qzdf"));
  ASSERT_TRUE(ProjectFiles::save(pins, pinsIn, SaveFormat::Project, port));

  ResultsTable& boards = *tables.GetGridObjectByName(QStringLiteral("BoardGrid"));
  // The boards go into the same TableSet's BoardGrid. Their Owner Url anchor must give both the
  // plain text and a hyperlink, and Last Modified must become a date.
  boards.setCell(GetColIndex(boards, QStringLiteral("Board Name")), 1, QStringLiteral("Garden ideas"));
  boards.setCell(GetColIndex(boards, QStringLiteral("Owner Url")), 1,
                 QStringLiteral("<a href=\"http://owner.example\">http://owner.example</a>"));
  boards.setCell(GetColIndex(boards, QStringLiteral("Last Modified")), 1, QStringLiteral("Fri, 02 Feb 2024 10:00:00"));
  const QString boardsIn = path(QStringLiteral("dated.qzbf"));
  ASSERT_TRUE(ProjectFiles::save(boards, boardsIn, SaveFormat::Project, port));

  const QString pinsOut = path(QStringLiteral("pins.xlsx"));
  QString err, pyErr;
  ASSERT_EQ(runCli({QStringLiteral("convert"), pinsIn, QStringLiteral("-o"), pinsOut}, nullptr, &err), 0)
      << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("1 cell held more than the 32767 characters an Excel cell takes and was cut "
                                          "to that length in ") +
                           pinsOut))
      << err.toStdString();
  EXPECT_EQ(openpyxlReport(python, pinsOut, {QStringLiteral("Created"), QStringLiteral("Pin ID"), QStringLiteral("Saves"), QStringLiteral("Hashtags")}, &pyErr),
            QStringLiteral("Created | 2017-05-03T05:27:53 | True | None\n"
                           "Pin ID | '985231169974316542' | False | https://www.pinterest.com/pin/985231169974316542/\n"
                           "Saves | 1234 | False | None\n"
                           "Hashtags | '#pie\uFFFD\uFFFD_x000B_#tart' | False | None\n"))
      << pyErr.toStdString();

  const QString boardsOut = path(QStringLiteral("boards.xlsx"));
  ASSERT_EQ(runCli({QStringLiteral("convert"), boardsIn, QStringLiteral("-o"), boardsOut}, nullptr, &err), 0)
      << err.toStdString();
  EXPECT_EQ(openpyxlReport(python, boardsOut, {QStringLiteral("Owner Url"), QStringLiteral("Last Modified")}, &pyErr),
            QStringLiteral("Owner Url | 'http://owner.example' | False | http://owner.example\n"
                           "Last Modified | 2024-02-02T10:00:00 | True | None\n"))
      << pyErr.toStdString();
}
