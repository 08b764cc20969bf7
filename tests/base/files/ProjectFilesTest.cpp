/*
 * Tests how ProjectFiles saves a results table to project or export files and loads project files
 * back into tables taken from the catalogue. Each test builds a table through CatalogueTables,
 * saves it into a temporary folder with saveBytes, then loads it into a freshly emptied table and
 * compares cells, pictures and bytes. Picture data travels inside each row's hidden cell as name
 * and hex fields that exist only in the file. The tests check that these fields never reach the
 * table and that saving again gives the same bytes. RecordingPort collects the warnings, errors,
 * progress and event calls so their text and order can be checked.
 */
#include "FilesTestSupport.h"
#include "core/Texts.h"
#include "files/GridFile.h"
#include "files/ProjectFiles.h"
#include "core/HiddenData.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaly;
using tessaly::test::CatalogueTables;
using tessaly::test::FailDevice;
using tessaly::test::put;
using tessaly::test::RecordingPort;

namespace {

// Grid names known to CatalogueTables; each selects the columns and file extension of one project
// kind: qzdf for pins, qzkf for keywords and qztf for trends in the tests below.
const QString kPins = QStringLiteral("PinGrid");
const QString kKeywords = QStringLiteral("KeywordGrid");
const QString kTrends = QStringLiteral("TrendGrid");

// Pins rows as the collectors leave them: hidden data, a picture, a link, a multi-line text.
void addPins(ResultsTable& g, int count, int firstId = 1) {
  // On a fresh table, the first pin fills the one blank row the table starts with, and every later
  // pin adds a row. For example, a count of 5 gives a rowCount of 6: a header row plus five data
  // rows.
  for (int i = 0; i < count; ++i) {
    const int row = (g.rowCount() == 2 && g.cell(2, 1).isEmpty()) ? 1 : g.addRow();
    const QString id = QString::number(firstId + i);
    // Picture names cycle through pic0..pic2 by id modulo 3, so five pins share three pictures.
    // This is why the first test expects three pictures after loading and expects pic0 for row 3
    // (id 3).
    const QString pic = QStringLiteral("pic") + QString::number((firstId + i) % 3);
    // A picture is added only once per name, so rows that share a name share the first picture
    // stored under it.
    if (!g.pictures().contains(pic)) g.pictures().add(pic, test::solidPicture(qRgb(40 * (firstId + i) % 255, 90, 200)));
    g.addCheckBox(row, true);
    // Column 0 holds the row's hidden data as a <Z>...</Z> block of key:value items, each ending
    // in a pipe.
    g.setCell(0, row, QStringLiteral("<Z>Image:https://i.example/") + id + QStringLiteral(".jpg|</Z>"));
    g.setCellPicture(GetColIndex(g, QStringLiteral("Image")), row, pic);
    put(g, QStringLiteral("Pin ID"), row,
        QStringLiteral("<a href=\"https://www.pinterest.com/pin/") + id + QStringLiteral("/\">") + id +
            QStringLiteral("</a>"));
    // The comma, quotes, thousands separator and mixed CRLF/LF line breaks exercise the escaping
    // of cell text in the file.
    put(g, QStringLiteral("Title"), row, QStringLiteral("Title, \"quoted\" ") + id);
    put(g, QStringLiteral("Saves"), row, QStringLiteral("1,234"));
    put(g, QStringLiteral("Description"), row, QStringLiteral("first line\r\nsecond line\nthird"));
    put(g, QStringLiteral("Is AI Modified"), row, QStringLiteral("NO"));
  }
}

class ProjectFilesTest : public ::testing::Test {
protected:
  QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
  // Saves in Project format and returns the bytes of the file actually written, since save may
  // change the extension. A failed save marks the test as failed but does not stop it.
  QByteArray saveBytes(ResultsTable& g, const QString& name) {
    RecordingPort port;
    QString written;
    EXPECT_TRUE(ProjectFiles::save(g, path(name), SaveFormat::Project, port, nullptr, &written));
    return test::readAll(written);
  }
  // grid() gives a catalogue table, and fresh() gives the same table emptied, so loads go into the
  // table a save came from.
  CatalogueTables t;
  QTemporaryDir dir;
};

}  // namespace

TEST_F(ProjectFilesTest, PinsRoundTripGivesTheSameBytesAndLeavesTheTableAlone) {
  ResultsTable& g = t.grid(kPins);
  addPins(g, 5);
  // Taken before saving so the test can show that the picture fields written into the file never
  // stay in the table.
  const QString hiddenBefore = g.cell(0, 2);
  const QByteArray first = saveBytes(g, QStringLiteral("a.qzdf"));
  ASSERT_FALSE(first.isEmpty());
  // The file starts with a UTF-8 byte-order mark and a size line whose second number is the row
  // count (6 for five pins). Column widths follow, one "cw column,width" line each.
  EXPECT_TRUE(first.startsWith("\xEF\xBB\xBF" "56,6\r\ncw 0,25\r\ncw 1,50\r\n"));
  // Each cell is written as column,row,text; these are the header titles of columns 1 and 2.
  EXPECT_TRUE(first.contains("\r\n1,0,Image\r\n2,0,Pin ID\r\n"));
  // pic2's fields are appended to the hidden block on save: its name and the upper-case hex of its
  // PNG bytes.
  EXPECT_TRUE(first.contains("|ImageName:pic2|ImageHex:" + g.pictures().png(QStringLiteral("pic2")).toHex().toUpper() +
                             "|</Z>\r\n"));
  EXPECT_EQ(g.cell(0, 2), hiddenBefore);  // the picture fields never enter the table
  // A second save of the same table must give byte-for-byte the same file.
  EXPECT_EQ(saveBytes(g, QStringLiteral("again.qzdf")), first);

  ResultsTable& fresh = t.fresh(kPins);
  // The fresh table starts with no pictures, so every picture must come from the file.
  ASSERT_EQ(fresh.pictures().count(), 0);
  RecordingPort port;
  const auto r = ProjectFiles::load(fresh, {path(QStringLiteral("a.qzdf"))}, t.catalogue, port);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.rowsLoaded, 5);
  EXPECT_TRUE(port.errors.isEmpty() && port.warnings.isEmpty());
  // 5 loaded rows plus the header row.
  EXPECT_EQ(fresh.rowCount(), 6);
  EXPECT_EQ(fresh.cell(0, 2), hiddenBefore);
  // Cells keep their encoded form, so the multi-line text is compared after
  // GridFile::decodeCellText.
  EXPECT_EQ(GridFile::decodeCellText(fresh.cell(GetColIndex(fresh, QStringLiteral("Description")), 1)),
            QStringLiteral("first line\r\nsecond line\nthird"));
  EXPECT_EQ(fresh.cellPicture(1, 3), QStringLiteral("pic0"));
  EXPECT_EQ(fresh.pictures().count(), 3);
  EXPECT_TRUE(fresh.hasCheckBox(1));
  EXPECT_FALSE(fresh.isChecked(1));  // check states are not kept
  EXPECT_EQ(saveBytes(fresh, QStringLiteral("b.qzdf")), first);
  // Pictures are kept as their PNG bytes, so writing them out again needs no decode. The first
  // image() request decodes pic2 once, as the next lines check.
  EXPECT_EQ(fresh.pictures().decodes(), 0) << "loading and saving again decode no picture";
  EXPECT_EQ(fresh.pictures().image(QStringLiteral("pic2")), g.pictures().image(QStringLiteral("pic2")));
  EXPECT_EQ(fresh.pictures().decodes(), 1);
}

// A row whose thumbnail was lost (no picture fields written) keeps every hidden item it had, and
// keeps it through a second save and load.
TEST_F(ProjectFilesTest, RowsWithoutPictureKeepTheirHiddenDataThroughTwoRoundTrips) {
  ResultsTable& g = t.grid(kPins);
  addPins(g, 2);
  // Hidden items besides Image that have no picture fields must pass through unchanged.
  const QString hidden = QStringLiteral("<Z>Image:https://i.example/2.jpg|OriginalImage:https://i.example/o/2.jpg|"
                                        "pinLink:https://shop.example/p|IdeaLinks:https://v.example/1.mp4^|</Z>");
  g.setCell(0, 2, hidden);
  // With no picture name on row 2, the save writes no picture fields for it.
  g.setCellPicture(1, 2, QString());  // row 2 lost its picture
  saveBytes(g, QStringLiteral("a.qzdf"));
  ResultsTable& fresh = t.fresh(kPins);
  RecordingPort port;
  ProjectFiles::load(fresh, {path(QStringLiteral("a.qzdf"))}, t.catalogue, port);
  EXPECT_EQ(fresh.cell(0, 1), g.cell(0, 1));
  EXPECT_EQ(fresh.cell(0, 2), hidden);
  EXPECT_EQ(fresh.cellPicture(1, 2), QString());

  saveBytes(fresh, QStringLiteral("b.qzdf"));
  ResultsTable& again = t.fresh(kPins);
  ProjectFiles::load(again, {path(QStringLiteral("b.qzdf"))}, t.catalogue, port);
  EXPECT_EQ(again.cell(0, 2), hidden);
  // Each extra key is checked by name, so a missing item is reported with its key.
  for (const char* key : {"OriginalImage", "pinLink", "IdeaLinks"})
    EXPECT_FALSE(HiddenItem(again.cell(0, 2), QString::fromLatin1(key)).isEmpty()) << key;
  EXPECT_EQ(again.cell(0, 1), g.cell(0, 1));
}

TEST_F(ProjectFilesTest, TrendRowKeepsItsOwnImageNameField) {
  ResultsTable& g = t.grid(kTrends);
  const int chart = GetColIndex(g, QStringLiteral("Chart"));
  g.pictures().add(QStringLiteral("n"), test::solidPicture(qRgb(10, 200, 30)));
  // The trend row's hidden block already holds its own ImageName item.
  g.setCell(0, 1, QStringLiteral("<Z>ImageName:n|</Z>"));
  g.setCellPicture(chart, 1, QStringLiteral("n"));
  g.setCell(chart, 1, QStringLiteral("<Z>01-01-2024=5|01-02-2024=7|</Z>"));
  put(g, QStringLiteral("Keyword"), 1, QStringLiteral("red shoes"));
  put(g, QStringLiteral("Seed"), 1, QStringLiteral("shoes"));

  const QByteArray first = saveBytes(g, QStringLiteral("t.qztf"));
  const QByteArray hex = g.pictures().png(QStringLiteral("n")).toHex().toUpper();
  EXPECT_TRUE(first.contains("\r\n0,1,<Z>ImageName:n|ImageName:n|ImageHex:" + hex + "|</Z>\r\n"));
  EXPECT_EQ(g.cell(0, 1), QStringLiteral("<Z>ImageName:n|</Z>"));
  EXPECT_EQ(saveBytes(g, QStringLiteral("t2.qztf")), first);

  ResultsTable& fresh = t.fresh(kTrends);
  RecordingPort port;
  ProjectFiles::load(fresh, {path(QStringLiteral("t.qztf"))}, t.catalogue, port);
  EXPECT_EQ(fresh.cell(0, 1), QStringLiteral("<Z>ImageName:n|</Z>"));
  EXPECT_EQ(fresh.cell(chart, 1), QStringLiteral("<Z>01-01-2024=5|01-02-2024=7|</Z>"));
  EXPECT_EQ(fresh.cellPicture(chart, 1), QStringLiteral("n"));
  // Loaded trend rows get the trend row height.
  EXPECT_EQ(fresh.rowHeight(1), trendsRowHeight);
  EXPECT_EQ(saveBytes(fresh, QStringLiteral("t3.qztf")), first);
}

// Keywords Everywhere rows hold no hidden data of their own: the picture fields get a block of
// their own, which loading takes away again with the fields.
TEST_F(ProjectFilesTest, KeywordsEverywhereRowGetsAHiddenBlockForItsPicture) {
  // The KE table's rows start with an empty hidden cell, so the picture fields need a block made
  // just for them.
  ResultsTable& g = t.grid(QStringLiteral("KEGrid"));
  const int chart = GetColIndex(g, QStringLiteral("Chart"));
  g.pictures().add(QStringLiteral("imageKq"), test::solidPicture(qRgb(239, 14, 14)));
  g.addCheckBox(1, false);
  g.setCellPicture(chart, 1, QStringLiteral("imageKq"));
  g.setCell(chart, 1, QStringLiteral("<Z>January, 2024=100|February, 2024=200|</Z>"));
  put(g, QStringLiteral("Keyword"), 1, QStringLiteral("boho bedroom"));
  put(g, QStringLiteral("Word Count"), 1, QStringLiteral("2"));
  put(g, QStringLiteral("Volume"), 1, QStringLiteral("12,000"));

  const QByteArray first = saveBytes(g, QStringLiteral("k.qkdf"));
  const QByteArray hex = g.pictures().png(QStringLiteral("imageKq")).toHex().toUpper();
  EXPECT_TRUE(first.contains("\r\n0,1,<Z>ImageName:imageKq|ImageHex:" + hex + "|</Z>\r\n")) << first.left(400).toStdString();
  // Saving leaves the table's hidden cell empty; the block exists only in the file.
  EXPECT_EQ(g.cell(0, 1), QString());

  ResultsTable& fresh = t.fresh(QStringLiteral("KEGrid"));
  RecordingPort port;
  ProjectFiles::load(fresh, {path(QStringLiteral("k.qkdf"))}, t.catalogue, port);
  EXPECT_TRUE(port.errors.isEmpty() && port.warnings.isEmpty());
  // Loading removes the whole block, not just the fields, giving an empty cell again.
  EXPECT_EQ(fresh.cell(0, 1), QString());
  EXPECT_EQ(fresh.cellPicture(chart, 1), QStringLiteral("imageKq"));
  EXPECT_FALSE(fresh.pictures().image(QStringLiteral("imageKq")).isNull());
  EXPECT_EQ(saveBytes(fresh, QStringLiteral("k2.qkdf")), first);
}

TEST_F(ProjectFilesTest, OldPinsFileGetsTheMissingColumnAtItsCataloguePlace) {
  ResultsTable& g = t.grid(kPins);
  addPins(g, 2);
  // A pins table as saved before "Is AI Modified" joined the catalogue.
  ResultsTable old(kPins);
  const int ai = GetColIndex(g, QStringLiteral("Is AI Modified"));
  // The old table has one column fewer; cells and widths are copied with every column after "Is AI
  // Modified" shifted left by one.
  old.reset(g.colCount() - 1, g.rowCount());
  for (int r = 0; r < g.rowCount(); ++r)
    for (int c = 0, o = 0; c < g.colCount(); ++c)
      if (c != ai) old.setCell(o++, r, g.cell(c, r));
  for (int c = 0, o = 0; c < g.colCount(); ++c)
    if (c != ai) old.setColWidth(o++, g.colWidth(c));
  QFile f(path(QStringLiteral("old.qzdf")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Written with GridFile::write directly, giving a file without the newer column.
  ASSERT_TRUE(GridFile::write(old, &f));
  f.close();

  ResultsTable& fresh = t.fresh(kPins);
  RecordingPort port;
  EXPECT_TRUE(ProjectFiles::load(fresh, {f.fileName()}, t.catalogue, port).complete);
  // The missing column is put back at its catalogue index, filled with notExtractedText and given
  // a width of 150. The columns after it line up with the current table again.
  EXPECT_EQ(fresh.cell(ai, 1), notExtractedText);
  EXPECT_EQ(fresh.cell(ai, 2), notExtractedText);
  EXPECT_EQ(fresh.colWidth(ai), 150);
  for (const char* title : {"Pin ID", "Title", "Video link", "Annotations"}) {
    const int c = GetColIndex(fresh, QString::fromLatin1(title));
    EXPECT_EQ(fresh.cell(c, 2), g.cell(c, 2)) << title;
  }
}

TEST_F(ProjectFilesTest, OldKeywordsFileGetsCharacterCountsFromTheKeywords) {
  ResultsTable& g = t.grid(kKeywords);
  RecordingPort port;
  // TESSALY_FIXTURES points at stored test files; this one is in the older keywords layout.
  const QString fixture = QStringLiteral(TESSALY_FIXTURES "/projects/old-keywords.qzkf");
  ASSERT_TRUE(QFile::exists(fixture));
  EXPECT_TRUE(ProjectFiles::load(g, {fixture}, t.catalogue, port).complete);
  const int chars = GetColIndex(g, QStringLiteral("Character Count"));
  const int kw = GetColIndex(g, QStringLiteral("Keyword"));
  ASSERT_EQ(g.rowCount(), 3);
  EXPECT_EQ(g.cell(kw, 1), QStringLiteral("red shoes"));
  // Character counts are taken from the keyword text: "red shoes" has 9 characters and "blue suede
  // shoes" has 16.
  EXPECT_EQ(g.cell(chars, 1), QStringLiteral("9"));
  EXPECT_EQ(g.cell(kw, 2), QStringLiteral("blue suede shoes"));
  EXPECT_EQ(g.cell(chars, 2), QStringLiteral("16"));
  EXPECT_EQ(g.cell(GetColIndex(g, QStringLiteral("Seed")), 2), QStringLiteral("shoes"));
  EXPECT_EQ(g.cell(GetColIndex(g, QStringLiteral("Word Count")), 2), QStringLiteral("3"));
  EXPECT_EQ(g.cell(0, 1), QString());  // no picture column: hidden data is not brought back
}

// one.qzdf holds ids 1 and 2, and two.qzdf holds ids 10 to 12. Loaded in that order, rows 1-2 are
// 1 and 2 and rows 3-5 are 10 to 12, giving 6 rows with the header.
TEST_F(ProjectFilesTest, FilesAppendAndEmptyRowOneIsFilledFirst) {
  ResultsTable& g = t.grid(kPins);
  addPins(g, 2, 1);
  saveBytes(g, QStringLiteral("one.qzdf"));
  ResultsTable& h = t.fresh(kPins);
  addPins(h, 3, 10);
  saveBytes(h, QStringLiteral("two.qzdf"));

  ResultsTable& fresh = t.fresh(kPins);
  RecordingPort port;
  const auto r = ProjectFiles::load(fresh, {path(QStringLiteral("one.qzdf")), path(QStringLiteral("two.qzdf"))},
                                    t.catalogue, port);
  EXPECT_EQ(r.filesLoaded, 2);
  const int id = GetColIndex(fresh, QStringLiteral("Pin ID"));
  ASSERT_EQ(fresh.rowCount(), 6);
  EXPECT_TRUE(fresh.cell(id, 1).contains(QStringLiteral(">1<")));
  EXPECT_TRUE(fresh.cell(id, 3).contains(QStringLiteral(">10<")));
  EXPECT_TRUE(fresh.cell(id, 5).contains(QStringLiteral(">12<")));

  // Loading into a table that holds rows appends after them.
  ProjectFiles::load(fresh, {path(QStringLiteral("one.qzdf"))}, t.catalogue, port);
  ASSERT_EQ(fresh.rowCount(), 8);
  EXPECT_TRUE(fresh.cell(id, 7).contains(QStringLiteral(">2<")));
  // Progress ran 0..rows-1 and the area was hidden at the end.
  EXPECT_EQ(port.progressCalls.last(), qMakePair(-1, 0));
  EXPECT_TRUE(port.progressCalls.contains(qMakePair(2, 2)));
}

TEST_F(ProjectFilesTest, AnotherExtensionStopsTheLoadAndKeepsWhatWasRead) {
  ResultsTable& g = t.grid(kPins);
  addPins(g, 2);
  saveBytes(g, QStringLiteral("one.qzdf"));
  // A valid project file under another kind's extension.
  QFile::copy(path(QStringLiteral("one.qzdf")), path(QStringLiteral("one.qzbf")));
  ResultsTable& fresh = t.fresh(kPins);
  RecordingPort port;
  // The third file is valid, yet it is never read because the load stops at the second one.
  const auto r = ProjectFiles::load(
      fresh, {path(QStringLiteral("one.qzdf")), path(QStringLiteral("one.qzbf")), path(QStringLiteral("one.qzdf"))},
      t.catalogue, port);
  EXPECT_FALSE(r.complete);
  // Only the first file counts as loaded, and its two rows stay in the table (3 rows with the
  // header).
  EXPECT_EQ(r.filesLoaded, 1);
  EXPECT_EQ(port.warnings,
            QStringList{QStringLiteral("Unrecognized file. You must load a file with the following extention: qzdf")});
  EXPECT_EQ(fresh.rowCount(), 3);
  // The progress area is hidden on this early stop too.
  EXPECT_EQ(port.progressCalls.last(), qMakePair(-1, 0));
}

TEST_F(ProjectFilesTest, DamagedFilesLoadWhatTheyHoldOrRefuseWithTheMessage) {
  ResultsTable& g = t.grid(kPins);
  addPins(g, 2);
  const QByteArray good = saveBytes(g, QStringLiteral("good.qzdf"));
  // Row 1 is id 1, so its picture is pic1; every damaged-hex case below breaks row 1's picture.
  const QByteArray hex0 = g.pictures().png(QStringLiteral("pic1")).toHex().toUpper();
  QByteArray badHex = good;
  // Two hex digits are replaced with ZZ at offset 40, inside the run of digits.
  badHex.replace("ImageHex:" + hex0, "ImageHex:" + hex0.left(40) + "ZZ" + hex0.mid(42));
  QByteArray badLastDigit = good;  // past the last whole block of 32 digits
  badLastDigit.replace("ImageHex:" + hex0 + "|", "ImageHex:" + hex0.chopped(1) + "G|");
  QByteArray lowerHex = good;
  lowerHex.replace("ImageHex:" + hex0, "ImageHex:" + hex0.toLower());
  QByteArray oddHex = good;
  // Only 41 digits are kept, an odd count that cannot form whole bytes.
  oddHex.replace("ImageHex:" + hex0, "ImageHex:" + hex0.left(41));
  QByteArray notPng = good;
  // Valid hex, but the bytes do not form a picture.
  notPng.replace("ImageHex:" + hex0, "ImageHex:00112233");
  // The cut point is 30 bytes into the first ImageHex field, so the file ends inside row 1's
  // picture.
  const qsizetype cut = good.indexOf("ImageHex:") + 30;
  QByteArray pngCutShort = good;  // the hex field is whole, the picture in it is not
  // The field keeps valid hex but drops the last 40 digits of the PNG.
  pngCutShort.replace("ImageHex:" + hex0 + "|", "ImageHex:" + hex0.left(hex0.size() - 40) + "|");

  struct Case {
    const char* name;
    QByteArray bytes;
    bool ok;
    int rows;             // data rows loaded
    bool row1HasPicture;  // and hidden data restored without the fields
  };
  const QList<Case> cases = {
      {"intact", good, true, 2, true},
      {"huge size line", QByteArray(good).replace("56,3\r\n", "56,999999999\r\n"), true, 2, true},
      {"zero size", QByteArray(good).replace("56,3\r\n", "0,3\r\n"), false, 0, false},
      {"unreadable size", QByteArray(good).replace("56,3\r\n", "x\r\n"), false, 0, false},
      {"damaged hex", badHex, true, 2, false},
      {"damaged last hex digit", badLastDigit, true, 2, false},
      {"hex in lower case", lowerHex, true, 2, true},
      {"odd hex", oddHex, true, 2, false},
      {"hex of no picture", notPng, true, 2, false},
      {"hex of a picture cut short", pngCutShort, true, 2, false},
      {"cut inside the first picture", good.left(cut), true, 1, false},
      {"no byte-order mark", good.mid(3), true, 2, true},
      {"a cell beyond the size", good + "3,7,out\r\n57,1,out\r\n", true, 2, true},
      {"a cell at a far row", QByteArray(good).replace("56,3\r\n", "56,400000\r\n") + "3,399999,far\r\n", false, 0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = path(QStringLiteral("case.qzdf"));
    ASSERT_TRUE(test::writeAll(file, c.bytes));
    ResultsTable& fresh = t.fresh(kPins);
    RecordingPort port;
    const auto r = ProjectFiles::load(fresh, {file}, t.catalogue, port);
    EXPECT_EQ(r.complete, c.ok);
    EXPECT_EQ(r.rowsLoaded, c.rows);
    // Every refusal reports the same error text, ending with the file's path.
    if (!c.ok)
      EXPECT_EQ(port.errors, QStringList{QStringLiteral("File contains no data or corrupt file ") + file});
    // A refused file loads no rows, so there are no cells to check.
    if (c.rows == 0) continue;
    // A picture is kept only when its hex decodes to a whole picture. The hidden data is restored
    // without the fields in every case.
    EXPECT_EQ(fresh.cellPicture(1, 1).isEmpty(), !c.row1HasPicture);
    EXPECT_FALSE(fresh.cell(0, 1).contains(QStringLiteral("ImageHex:")));
    EXPECT_TRUE(fresh.cell(0, 1).startsWith(QStringLiteral("<Z>Image:https://i.example/1.jpg|")));
  }
}

TEST_F(ProjectFilesTest, APictureTheStoreHoldsIsNotDecodedAgain) {
  ResultsTable& g = t.grid(kPins);
  addPins(g, 1);
  const QByteArray bytes = saveBytes(g, QStringLiteral("a.qzdf"));
  // The file's copy of pic1 is broken, the store's copy is used all the same.
  const QByteArray hex = g.pictures().png(QStringLiteral("pic1")).toHex().toUpper();
  // The hex of pic1 is replaced with ZZ, so the file's copy of the picture cannot be decoded.
  ASSERT_TRUE(test::writeAll(path(QStringLiteral("b.qzdf")), QByteArray(bytes).replace(hex, "ZZ")));
  ResultsTable& fresh = t.fresh(kPins);
  const QImage mine = test::solidPicture(qRgb(255, 0, 0), 4);
  // The store already holds a different picture under the name the file uses.
  fresh.pictures().add(QStringLiteral("pic1"), mine);
  RecordingPort port;
  ProjectFiles::load(fresh, {path(QStringLiteral("b.qzdf"))}, t.catalogue, port);
  EXPECT_EQ(fresh.cellPicture(1, 1), QStringLiteral("pic1"));
  // The stored picture is kept and the row is pointed at it, even though the file's copy is
  // broken.
  EXPECT_EQ(fresh.pictures().image(QStringLiteral("pic1")), mine);
}

TEST_F(ProjectFilesTest, ProgressAndEventsEveryFiftyRows) {
  ResultsTable& g = t.grid(kKeywords);
  // 120 keyword rows; row 1 is the blank row the table starts with, and rows 2 to 120 are added,
  // giving 121 rows with the header.
  for (int i = 1; i <= 120; ++i) {
    const int row = i == 1 ? 1 : g.addRow();
    put(g, QStringLiteral("Word Count"), row, QStringLiteral("1"));
    put(g, QStringLiteral("Keyword"), row, QStringLiteral("k") + QString::number(i));
  }
  put(g, QStringLiteral("Character Count"), 1, QStringLiteral("2"));
  saveBytes(g, QStringLiteral("k.qzkf"));
  ResultsTable& fresh = t.fresh(kKeywords);
  RecordingPort port;
  ProjectFiles::load(fresh, {path(QStringLiteral("k.qzkf"))}, t.catalogue, port);
  EXPECT_EQ(fresh.rowCount(), 121);
  EXPECT_EQ(port.processEventsCalls, 3);  // once before the rows, at 50 and at 100
  // The last data row reports progress as 120 of 120.
  EXPECT_TRUE(port.progressCalls.contains(qMakePair(120, 120)));
}

TEST_F(ProjectFilesTest, SavingRefusesAnEmptyTableAndReportsWriteFailures) {
  ResultsTable& g = t.grid(kPins);
  RecordingPort port;
  // An empty table gives a warning, and no file is created.
  EXPECT_FALSE(ProjectFiles::save(g, path(QStringLiteral("e.qzdf")), SaveFormat::Project, port));
  EXPECT_EQ(port.warnings, QStringList{QStringLiteral("The table is empty")});
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("e.qzdf"))));

  addPins(g, 1);
  const QString unwritable = path(QStringLiteral("missing-folder/x.qzdf"));
  // The folder does not exist, so the save fails with exactly one error and no file.
  EXPECT_FALSE(ProjectFiles::save(g, unwritable, SaveFormat::Project, port));
  EXPECT_EQ(port.errors.size(), 1);
  EXPECT_FALSE(QFile::exists(unwritable));

  // FailDevice, from the test support, makes writeProject see a failing write and return false.
  FailDevice fail(100);
  EXPECT_FALSE(ProjectFiles::writeProject(g, &fail));
}

TEST_F(ProjectFilesTest, SaveForcesTheFormatsExtensionAndStoresTheWorkingFolder) {
  ResultsTable& g = t.grid(kPins);
  addPins(g, 1);
  RecordingPort port;
  QString written;
  // The requested extension is replaced by the format's own: report.v2 becomes report.csv. Passing
  // settings stores the file's folder as WorkingDir.
  ASSERT_TRUE(ProjectFiles::save(g, path(QStringLiteral("report.v2")), SaveFormat::Csv, port, &t.settings, &written));
  EXPECT_EQ(written, path(QStringLiteral("report.csv")));
  // The CSV starts with a byte-order mark followed by the header titles.
  EXPECT_TRUE(test::readAll(written).startsWith("\xEF\xBB\xBFImage,Pin ID,"));
  EXPECT_EQ(QDir(t.settings.WorkingDir), QDir(dir.path()));
  // A name with no extension gets the project extension. With nullptr for settings, WorkingDir is
  // not touched.
  ASSERT_TRUE(ProjectFiles::save(g, path(QStringLiteral("plain")), SaveFormat::Project, port, nullptr, &written));
  EXPECT_EQ(written, path(QStringLiteral("plain.qzdf")));
}

TEST(ProjectKinds, SevenKindsWithTheirDialogTexts) {
  ASSERT_EQ(ProjectFiles::kinds().size(), 7);
  const ProjectKind* pins = ProjectFiles::kindForGrid(QStringLiteral("PinGrid"));
  ASSERT_TRUE(pins);
  // Filters are description|pattern pairs, with the pattern in upper case.
  EXPECT_EQ(ProjectFiles::filterFor(*pins, SaveFormat::Project),
            QStringLiteral("Tessaly Pins Project File (*.qzdf)|*.QZDF"));
  EXPECT_EQ(ProjectFiles::defaultFileNameFor(*pins, SaveFormat::Project), QStringLiteral("qz-pins.qzdf"));
  EXPECT_EQ(ProjectFiles::defaultFileNameFor(*pins, SaveFormat::Csv), QStringLiteral("qz-pins.csv"));
  EXPECT_EQ(ProjectFiles::filterFor(*pins, SaveFormat::Txt),
            QStringLiteral("Plain Text File (*.txt)|*.TXT|All Files|*.*"));
  // The extension lookup matches "QZTF" against the trends kind whatever its case.
  EXPECT_EQ(ProjectFiles::kindForExtension(QStringLiteral("QZTF"))->gridName, QStringLiteral("TrendGrid"));
  EXPECT_EQ(ProjectFiles::kindForGrid(QStringLiteral("AnnotationGrid"))->defaultName,
            QStringLiteral("qz-annotations-data"));
  // Menu command names map to the save format they ask for.
  EXPECT_EQ(ProjectFiles::formatForCommand(QStringLiteral("PI_SaveToCSVMI")), SaveFormat::Csv);
  EXPECT_EQ(ProjectFiles::formatForCommand(QStringLiteral("SaveToTXTMI")), SaveFormat::Txt);
  EXPECT_EQ(ProjectFiles::formatForCommand(QStringLiteral("KeywordSaveProjectFileMI")), SaveFormat::Project);
}

TEST_F(ProjectFilesTest, AFileClaimingAHugeTableIsRefusedAndEveryTableKeepsItsRows) {
  ResultsTable& pins = t.grid(kPins);
  // This table holds unsaved rows that a refused load must leave untouched.
  addPins(pins, 2);  // unsaved work in the table the file is opened into
  ResultsTable& keywords = t.grid(kKeywords);
  put(keywords, QStringLiteral("Keyword"), 1, QStringLiteral("red shoes"));
  const QString pinsBefore = pins.cell(GetColIndex(pins, QStringLiteral("Title")), 2);

  // A file under 44 bytes claims a table of 10001 rows and columns and has one cell at its far
  // corner.
  const QByteArray farIndex = "\xEF\xBB\xBF" "10001,10001\r\ncw 0,25\r\n10000,10000,x\r\n";
  ASSERT_LE(farIndex.size(), 44);
  const QString file = path(QStringLiteral("far.qzdf"));
  ASSERT_TRUE(test::writeAll(file, farIndex));
  RecordingPort port;
  const auto r = ProjectFiles::load(pins, {file}, t.catalogue, port);
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(port.errors, QStringList{QStringLiteral("File contains no data or corrupt file ") + file});
  // After the refusal, the pins table keeps its 3 rows and its cells, and the keywords table is
  // left alone.
  EXPECT_EQ(pins.rowCount(), 3);
  EXPECT_EQ(pins.cell(GetColIndex(pins, QStringLiteral("Title")), 2), pinsBefore);
  EXPECT_EQ(keywords.cell(GetColIndex(keywords, QStringLiteral("Keyword")), 1), QStringLiteral("red shoes"));
}

TEST_F(ProjectFilesTest, CodeCharactersAndHostilePictureNamesSurviveSaveLoadSave) {
  ResultsTable& g = t.grid(kPins);
  addPins(g, 4);
  const int image = GetColIndex(g, QStringLiteral("Image"));
  const int title = GetColIndex(g, QStringLiteral("Title"));
  const int description = GetColIndex(g, QStringLiteral("Description"));
  // Names as a web address could have given them before names were made safe.
  const QStringList names = {QStringLiteral("a|b.jpg"), QStringLiteral("line\nbreak.jpg"),
                             QStringLiteral("x|ImageHex:00|ImageName:y"), QStringLiteral("a|b.jpg")};
  for (int row = 1; row <= 4; ++row) {
    const QString& name = names[row - 1];
    if (!g.pictures().contains(name)) g.pictures().add(name, test::solidPicture(qRgb(20 * row, 60, 90)));
    g.setCellPicture(image, row, name);
  }
  const QString tabbed = QStringLiteral("col\tcol");
  // QChar(8) puts a control character among the tabs and line breaks of the description.
  const QString mixed = QStringLiteral("tab\there\r\nback") + QChar(8) + QStringLiteral("space\nend");
  g.setCell(title, 1, tabbed);
  g.setCell(description, 1, mixed);

  const QByteArray first = saveBytes(g, QStringLiteral("a.qzdf"));
  QStringList hidden;
  QList<QImage> pictures;
  for (int row = 1; row <= 4; ++row) {
    hidden << g.cell(0, row);
    pictures << g.pictures().image(names[row - 1]);
  }
  ResultsTable& fresh = t.fresh(kPins);  // the same table, emptied
  RecordingPort port;
  ASSERT_TRUE(ProjectFiles::load(fresh, {path(QStringLiteral("a.qzdf"))}, t.catalogue, port).complete);
  EXPECT_EQ(fresh.cell(title, 1), tabbed);
  EXPECT_EQ(fresh.cell(description, 1), mixed);
  for (int row = 1; row <= 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_FALSE(fresh.cellPicture(image, row).isEmpty());
    // Loaded picture names must pass PictureStore::isSafeName, so a name may differ from the one
    // saved. The pictures themselves must match.
    EXPECT_TRUE(PictureStore::isSafeName(fresh.cellPicture(image, row)));
    EXPECT_EQ(fresh.cell(0, row), hidden[row - 1]) << "no picture field is left in the hidden data";
    EXPECT_FALSE(pictures[row - 1].isNull());
    EXPECT_EQ(fresh.pictures().image(fresh.cellPicture(image, row)), pictures[row - 1]);
  }
  EXPECT_EQ(fresh.cellPicture(image, 1), fresh.cellPicture(image, 4)) << "rows that shared a picture still do";
  // Saving the loaded table gives the same bytes as the first save.
  EXPECT_EQ(saveBytes(fresh, QStringLiteral("b.qzdf")), first);
}
