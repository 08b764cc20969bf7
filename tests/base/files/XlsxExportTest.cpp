// The workbook is read back from its own parts (unzip), so these checks see what Excel would.
#include "FilesTestSupport.h"
#include "XlsxReader.h"
#include "files/XlsxExport.h"

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// A markup link used as Pin ID cell content: the sheet must keep "77" as its text and the URL as
// its target.
const QString kPinLink = QStringLiteral("<a href=\"https://www.pinterest.com/pin/77/\">77</a>");

// One part of the workbook; empty when absent.
QString part(const QString& xlsx, const QString& name) {
  // unzip -p prints one member to stdout. A timeout or a nonzero exit gives an empty string, so
  // the caller's checks fail without crashing.
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, name});
  if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return {};
  return QString::fromUtf8(unzip.readAllStandardOutput());
}

// unzip -Z1 lists one member name per line. The exit code is not checked, so an unreadable file
// gives an empty list.
QStringList partNames(const QString& xlsx) {
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), xlsx});
  unzip.waitForFinished(30000);
  return QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The cell element at `ref` ("C2"), whole; empty when there is none.
QString cellAt(const QString& sheet, const QString& ref) {
  // The closing quote after the ref keeps "C2" from matching "C20". The lazy ".*?" stops at the
  // first "</c>", so the match is one cell whether it is self-closing or has content.
  const QRegularExpression re(QStringLiteral("<c r=\"%1\"[^>]*?(/>|>.*?</c>)").arg(ref));
  return re.match(sheet).captured(0);
}

// A string cell, shared or inline: never a number, never a formula.
bool isText(const QString& cell) {
  // t="s" marks a shared string and t="inlineStr" an inline one; either passes, but a cell with
  // "<f>" does not.
  static const QRegularExpression re(QStringLiteral(" t=\"(s|inlineStr)\""));
  return re.match(cell).hasMatch() && !cell.contains(QStringLiteral("<f>"));
}

// Same bijective base-26 letters as elsewhere: 0 gives "A", 25 gives "Z" and 26 gives "AA".
QString column(int index) {  // 0 -> "A"
  QString s;
  for (int n = index + 1; n > 0; n = (n - 1) / 26) s.prepend(QChar(u'A' + (n - 1) % 26));
  return s;
}

// The sheet column a table column lands in: its place among the shown columns.
QString sheetColumn(const ResultsTable& g, const QString& title) {
  const int c = GetColIndex(g, title);
  int place = 0;
  for (int i = 1; i < c; ++i) place += g.colWidth(i) > 0;
  return column(place);
}

}  // namespace

TEST(XlsxExport, WorkbookKeepsKindsOfCellsAndTheSheetLayout) {
  CatalogueTables t;
  ResultsTable& g = t.grid(QStringLiteral("PinGrid"));
  g.setRowCount(4);
  const int created = GetColIndex(g, QStringLiteral("Created"));
  // Created is tagged as a date column; the check below expects 05-03-2024 as a date serial with a
  // date style.
  g.setColTag(created, TagDate);
  // All three rows hold a link, but only sheet row 2 is checked for its hyperlink.
  for (int r = 1; r <= 3; ++r) put(g, QStringLiteral("Pin ID"), r, kPinLink);
  put(g, QStringLiteral("Title"), 1, QStringLiteral("=HYPERLINK(\"http://evil\")"));
  put(g, QStringLiteral("Saves"), 1, QStringLiteral("1,234"));
  put(g, QStringLiteral("Shares"), 1, QStringLiteral("1.2K"));
  put(g, QStringLiteral("Created"), 1, QStringLiteral("05-03-2024"));
  // Row 2 is hidden after its text is put, so the writer must leave out hidden rows, not just
  // empty ones.
  put(g, QStringLiteral("Title"), 2, QStringLiteral("filtered out"));
  g.setRowHidden(2, true);
  put(g, QStringLiteral("Title"), 3, QStringLiteral("-12"));
  // The literal is split after "\x01" because a hex escape would otherwise take the 'c' as one
  // more digit.
  put(g, QStringLiteral("Description"), 3, QStringLiteral("a_x0041_b\x01" "c"));
  put(g, QStringLiteral("Saves"), 3, QStringLiteral("-0.5"));
  // One picture for one cell, so the workbook should carry exactly one media part. Row 1 is 60 px
  // tall, which must come out as 45 pt (60 × 0.75).
  g.pictures().add(QStringLiteral("p1"), solidPicture(qRgb(200, 10, 10), 40));
  g.setCellPicture(GetColIndex(g, QStringLiteral("Image")), 1, QStringLiteral("p1"));
  g.setRowHeight(1, 60);

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("pins.xlsx"));
  RecordingPort port;
  // save, unlike write, reports through the port; no errors may be recorded for a good target.
  ASSERT_TRUE(XlsxExport::save(g, file, port));
  EXPECT_TRUE(port.errors.isEmpty());

  const QString sheet = part(file, QStringLiteral("xl/worksheets/sheet1.xml"));
  ASSERT_FALSE(sheet.isEmpty());
  EXPECT_TRUE(part(file, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("<sheet name=\"Pins\"")));
  // ySplit="1" with a frozen pane keeps the header row in view.
  EXPECT_TRUE(sheet.contains(QStringLiteral("ySplit=\"1\""))) << "header frozen";
  EXPECT_TRUE(sheet.contains(QStringLiteral("state=\"frozen\"")));
  EXPECT_TRUE(sheet.contains(QStringLiteral("<autoFilter ref=\"A1:")));
  EXPECT_FALSE(sheet.contains(QStringLiteral("<f>"))) << "no cell may be a formula";

  // The hidden row is skipped: the third table row is the sheet's row 3.
  // The texts, wherever the writer keeps them (the shared table or the cells themselves).
  const QString strings = part(file, QStringLiteral("xl/sharedStrings.xml")) + sheet;
  EXPECT_FALSE(strings.contains(QStringLiteral("filtered out")));

  const QString saves = sheetColumn(g, QStringLiteral("Saves"));
  // Table row 1 is sheet row 2. Appending one digit is enough because no sheet row here goes past
  // 9.
  const QString saves1 = cellAt(sheet, saves + u'2');
  EXPECT_TRUE(saves1.contains(QStringLiteral("<v>1234</v>"))) << saves1.toStdString();
  // No t attribute means the cell is stored as a number, not as text that looks like one.
  EXPECT_FALSE(saves1.contains(QStringLiteral(" t=\""))) << saves1.toStdString();
  EXPECT_TRUE(cellAt(sheet, saves + u'3').contains(QStringLiteral("<v>-0.5</v>")));
  // Not a plain number: kept as the text it shows.
  EXPECT_TRUE(isText(cellAt(sheet, sheetColumn(g, QStringLiteral("Shares")) + u'2')));
  // A number-looking text in a text column stays text.
  EXPECT_TRUE(isText(cellAt(sheet, sheetColumn(g, QStringLiteral("Title")) + u'3')));

  // Excel's own escapes in a text come back as typed; a control character becomes one.
  EXPECT_TRUE(strings.contains(QStringLiteral("a_x005F_x0041_b_x0001_c")));

  // The formula-looking title must be a string cell and not a formula.
  const QString title = cellAt(sheet, sheetColumn(g, QStringLiteral("Title")) + u'2');
  EXPECT_TRUE(isText(title)) << title.toStdString();
  // Either spelling is valid XML text content, so both are accepted. What matters is that the text
  // is kept whole, with no leading apostrophe as CSV adds.
  EXPECT_TRUE(strings.contains(QStringLiteral("<t>=HYPERLINK(&quot;http://evil&quot;)</t>")) ||
              strings.contains(QStringLiteral("<t>=HYPERLINK(\"http://evil\")</t>")))
      << "written exactly, no apostrophe";

  // 05-03-2024 is Excel's day 45356, shown with a date format.
  const QString date = cellAt(sheet, sheetColumn(g, QStringLiteral("Created")) + u'2');
  // The s attribute points at a style; the next check finds the dd-mm-yyyy format among the
  // styles.
  EXPECT_TRUE(date.contains(QStringLiteral("<v>45356</v>"))) << date.toStdString();
  EXPECT_TRUE(date.contains(QStringLiteral(" s=\"")));
  EXPECT_TRUE(part(file, QStringLiteral("xl/styles.xml")).contains(QStringLiteral("formatCode=\"dd-mm-yyyy\"")));

  const QString pinId = sheetColumn(g, QStringLiteral("Pin ID"));
  // Only sheet row 2's hyperlink is checked, by its ref.
  EXPECT_TRUE(sheet.contains(QStringLiteral("<hyperlink ref=\"") + pinId + QStringLiteral("2\"")));
  EXPECT_TRUE(strings.contains(QStringLiteral("<t>77</t>"))) << "the link keeps its visible text";
  // The target lives in the sheet's relationships part and is marked as external.
  EXPECT_TRUE(part(file, QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"))
                  .contains(QStringLiteral("Target=\"https://www.pinterest.com/pin/77/\" TargetMode=\"External\"")));

  const QStringList names = partNames(file);
  // One picture in the table gives image1 and no image2.
  EXPECT_TRUE(names.contains(QStringLiteral("xl/media/image1.png")));
  EXPECT_FALSE(names.contains(QStringLiteral("xl/media/image2.png")));
  // The row-2 check and the 45 pt height are found separately in the sheet text, not tied to the
  // same element.
  EXPECT_TRUE(sheet.contains(QStringLiteral("<row r=\"2\"")) && sheet.contains(QStringLiteral("ht=\"45\"")))
      << "the picture row keeps its height (60 px)";
}

TEST(XlsxExport, HiddenColumnsAndOtherTablesNameTheirSheets) {
  CatalogueTables t;
  // Only the first column stays shown. The last column's text sits in a hidden column and must be
  // absent from every string store.
  ResultsTable& g = t.grid(QStringLiteral("BoardGrid"));
  g.setRowCount(2);
  const int first = 1;
  g.setCell(first, 1, QStringLiteral("x"));
  for (int c = 2; c < g.colCount(); ++c) g.setColWidth(c, 0);
  g.setCell(g.colCount() - 1, 1, QStringLiteral("hidden cell"));
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  ASSERT_TRUE(XlsxExport::write(g, &out));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("b.xlsx"));
  ASSERT_TRUE(writeAll(file, out.data()));
  EXPECT_TRUE(part(file, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("<sheet name=\"Boards\"")));
  const QString sheet = part(file, QStringLiteral("xl/worksheets/sheet1.xml"));
  // A1:A2 means one column, the header plus the single data row.
  EXPECT_TRUE(sheet.contains(QStringLiteral("<autoFilter ref=\"A1:A2\"")));
  EXPECT_FALSE((part(file, QStringLiteral("xl/sharedStrings.xml")) + sheet).contains(QStringLiteral("hidden cell")));
}

TEST(XlsxExport, SheetNamesAndNumbers) {
  const struct {
    const char* caption;
    const char* sheet;
  } names[] = {
      {"Pins", "Pins"},
      {"a[b]c:d*e?f/g\\h", "abcdefgh"},
      {"An extremely long table caption beyond the limit", "An extremely long table caption"},
      {"'quoted'", "quoted"},
      {"[]", "Sheet1"},
  };
  for (const auto& n : names)
    EXPECT_EQ(XlsxExport::sheetName(QString::fromUtf8(n.caption)), QString::fromUtf8(n.sheet)) << n.caption;

  // Accepted here: an optional sign, digits with commas only in whole groups of three, a fraction
  // with digits on both sides of the point, and surrounding spaces. Rejected: suffixes, exponents,
  // a doubled sign, a lone comma or point, uneven groups and empty text.
  const struct {
    const char* text;
    bool number;
    double value;
  } numbers[] = {
      {"1,234", true, 1234},    {"1234", true, 1234},   {"-0.5", true, -0.5}, {"+5", true, 5},
      {"1,234,567.25", true, 1234567.25}, {"1.2K", false, 0}, {"1,23", false, 0}, {"12 pins", false, 0},
      {"", false, 0},           {"--1", false, 0},      {"1e5", false, 0},    {",123", false, 0},
      {"1,2345", false, 0},     {"1234,567", false, 0}, {"1.", false, 0},     {".5", false, 0},
      {"-", false, 0},          {"12,345,", false, 0},  {" 42 ", true, 42},   {"1,000.5", true, 1000.5},
  };
  for (const auto& n : numbers) {
    // v starts at -99 and is compared only when parsing succeeds, so a rejected text's value is
    // never checked.
    double v = -99;
    EXPECT_EQ(XlsxExport::parseNumber(QString::fromUtf8(n.text), &v), n.number) << n.text;
    if (n.number) {
      EXPECT_DOUBLE_EQ(v, n.value) << n.text;
    }
  }
}

TEST(XlsxExport, RefusedTargetsAndEmptyTablesWriteNothing) {
  CatalogueTables t;
  ResultsTable& g = t.grid(QStringLiteral("PinGrid"));
  RecordingPort port;
  QTemporaryDir dir;
  // A table with no data is refused with a warning, and no file is left behind.
  EXPECT_FALSE(XlsxExport::save(g, dir.filePath(QStringLiteral("empty.xlsx")), port));
  EXPECT_EQ(port.warnings, QStringList{QStringLiteral("The data table is empty")});
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("empty.xlsx"))));

  put(g, QStringLiteral("Pin ID"), 1, kPinLink);
  // A path inside a folder that does not exist cannot be opened, so save returns false with
  // exactly one error naming the path.
  const QString unwritable = dir.filePath(QStringLiteral("no-such-folder/pins.xlsx"));
  EXPECT_FALSE(XlsxExport::save(g, unwritable, port));
  ASSERT_EQ(port.errors.size(), 1);
  EXPECT_TRUE(port.errors.first().startsWith(QStringLiteral("Could not write the file ") + unwritable));

  FailDevice full(100);
  // write returns false both when the device fails and when there is no device at all.
  EXPECT_FALSE(XlsxExport::write(g, &full));
  EXPECT_FALSE(XlsxExport::write(g, nullptr));
}

namespace {

// Encodes `image` in `format` into memory; the result of save is not checked.
QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

}  // namespace

TEST(XlsxExport, PicturesGoInAsTheirBytesSizedToTheRowsPictureSize) {
  CatalogueTables t;
  ResultsTable& g = t.fresh(QStringLiteral("PinGrid"));
  // A 40x20 PNG and a 30x60 JPEG, kept as their bytes; "drawn" is added as an image, not as bytes.
  const QByteArray wide = encoded(solidPicture(qRgb(10, 200, 10), 8).scaled(40, 20), "PNG");
  const QByteArray tall = encoded(solidPicture(qRgb(10, 10, 200), 8).scaled(30, 60), "JPEG");
  ASSERT_TRUE(g.pictures().addEncoded(QStringLiteral("wide"), wide));
  ASSERT_TRUE(g.pictures().addEncoded(QStringLiteral("tall"), tall));
  g.pictures().add(QStringLiteral("drawn"), solidPicture(qRgb(200, 10, 10), 10));
  const int image = GetColIndex(g, QStringLiteral("Image"));
  // The 50 px image column is the width each picture is fitted into below.
  ASSERT_EQ(g.colWidth(image), 50);
  // Row 4 reuses "wide", so three distinct pictures must give three media parts, not four.
  const char* names[] = {"wide", "tall", "drawn", "wide"};
  g.setRowCount(5);
  for (int r = 1; r <= 4; ++r) {
    g.setCellPicture(image, r, QLatin1String(names[r - 1]));
    put(g, QStringLiteral("Title"), r, QStringLiteral("row %1").arg(r));
  }
  // Only row 2 has its own height; the others take the picture size from the options, 25 px by
  // default.
  g.setRowHeight(2, 100);  // the user's picture size; the other rows have none of their own

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("pictures.xlsx"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  ASSERT_TRUE(XlsxExport::write(g, &out));
  out.close();
  // decodes() counts picture decodes; it must stay 0 because sizes are read from the encoded
  // headers.
  EXPECT_EQ(g.pictures().decodes(), 0) << "sizes come from the headers; nothing is decoded";

  const Workbook book = readWorkbook(file);
  ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
  EXPECT_EQ(book.media, (QStringList{QStringLiteral("xl/media/image1.png"), QStringLiteral("xl/media/image2.jpeg"),
                                     QStringLiteral("xl/media/image3.png")}))
      << "one part per picture, in the format it came in";
  // The media parts are byte for byte the encoded pictures.
  EXPECT_EQ(zipPart(file, QStringLiteral("xl/media/image1.png")), wide);
  EXPECT_EQ(zipPart(file, QStringLiteral("xl/media/image2.jpeg")), tall);
  EXPECT_TRUE(zipPart(file, QStringLiteral("[Content_Types].xml")).contains("Extension=\"jpeg\" ContentType=\"image/jpeg\""));

  // 9525 EMU a pixel. The pictures fill the row's height (25 px, the starting picture size, where
  // the row has none of its own) within the column's 50 px, proportions kept.
  const QStringList want = {
      QStringLiteral("476250 x 238125"),  // 40x20 in 25 px rows: 50x25 (the width binds)
      QStringLiteral("476250 x 952500"),  // 30x60 in its 100 px row: 50x100
      QStringLiteral("238125 x 238125"),  // 10x10: 25x25
      QStringLiteral("476250 x 238125"),
  };
  // Scale is the lesser of box width over picture width and box height over picture height. Row 1:
  // min(50/40, 25/20)=1.25, giving 50x25. Row 2: min(50/30, 100/60), giving 50x100. Row 3:
  // min(50/10, 25/10)=2.5, giving 25x25.
  EXPECT_EQ(book.drawingExtents, want);
  // Sheet row 2 is table row 1: 25 px × 0.75 = 18.75 pt. Sheet row 3 is table row 2: 100 px gives
  // 75 pt.
  EXPECT_EQ(book.rowHeights.value(QStringLiteral("2")), QStringLiteral("18.75")) << "25 px in points";
  EXPECT_EQ(book.rowHeights.value(QStringLiteral("3")), QStringLiteral("75"));
  const QByteArray rels = zipPart(file, QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"));
  // The drawing's second relationship points at the JPEG, the second picture.
  EXPECT_TRUE(rels.contains("Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                            "Target=\"../media/image2.jpeg\""));

  // A larger picture size for rows that have none of their own.
  QFile bigger(dir.filePath(QStringLiteral("bigger.xlsx")));
  ASSERT_TRUE(bigger.open(QIODevice::WriteOnly));
  // With a 40 px picture size, table row 1 is 40 × 0.75 = 30 pt. Extent 2, the 10x10 picture, fits
  // a 50x40 box at min(5, 4)=4, so it is 40x40 px, which is 381000 EMU.
  XlsxOptions options;
  options.pictureSize = 40;
  ASSERT_TRUE(XlsxExport::write(g, &bigger, options));
  bigger.close();
  const Workbook big = readWorkbook(bigger.fileName());
  EXPECT_EQ(big.rowHeights.value(QStringLiteral("2")), QStringLiteral("30"));
  EXPECT_EQ(big.drawingExtents.value(2), QStringLiteral("381000 x 381000"));
}

TEST(XlsxExport, SixtySixThousandPicturesWriteAndOpen) {
  CatalogueTables t;
  ResultsTable& g = t.fresh(QStringLiteral("PinGrid"));
  // Each row gets its own encoded picture, so there are 66000 media parts, more than the 65535 a
  // 16-bit zip entry count can hold.
  const int rows = 66000;
  const QByteArray png = encoded(solidPicture(qRgb(10, 200, 10), 4), "PNG");
  const int image = GetColIndex(g, QStringLiteral("Image"));
  const int title = GetColIndex(g, QStringLiteral("Title"));
  g.setRowCount(rows + 1);
  for (int r = 1; r <= rows; ++r) {
    const QString name = QStringLiteral("p%1").arg(r);
    ASSERT_TRUE(g.pictures().addEncoded(name, png));
    g.setCellPicture(image, r, name);
    g.setCell(title, r, QString::number(r));
  }
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("many.xlsx"));
  RecordingPort port;
  ASSERT_TRUE(XlsxExport::save(g, file, port)) << port.errors.join(u'\n').toStdString();
  EXPECT_TRUE(port.warnings.isEmpty());

  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), file});
  // The long timeout covers testing tens of thousands of members.
  ASSERT_TRUE(unzip.waitForFinished(300000));
  EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();

  // Python's zipfile sees every part, and the sheet's last row and the drawing's last picture.
  QProcess python;
  // The script prints three lines: the number of media parts, whether sheet row 66001 (66000 rows
  // after the header) exists, and the number of pictures in the drawing.
  python.start(QStringLiteral("python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, zipfile\n"
                               "z = zipfile.ZipFile(sys.argv[1])\n"
                               "names = z.namelist()\n"
                               "print(sum(n.startswith('xl/media/') for n in names))\n"
                               "print(b'<row r=\"66001\"' in z.read('xl/worksheets/sheet1.xml'))\n"
                               "print(z.read('xl/drawings/drawing1.xml').count(b'<xdr:pic>'))\n"),
                file});
  ASSERT_TRUE(python.waitForFinished(300000));
  // Python's stderr is shown on failure, so a zipfile error is visible in the test output.
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()), QStringLiteral("66000\nTrue\n66000\n"))
      << python.readAllStandardError().toStdString();
}
