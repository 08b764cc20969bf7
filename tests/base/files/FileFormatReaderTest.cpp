// A reader of project files written only from docs/file-format.md, as another program would
// write one, reading the golden project files: what it finds must be what the program's own
// loader puts in the table.
#include "FilesTestSupport.h"

#include "files/ProjectFiles.h"

#include <QFileInfo>
#include <QImage>
#include <QMap>

#include <gtest/gtest.h>

using namespace tessaly;

namespace {

// The table as a reader following only the format page sees it: columns and rows from the size
// line, widths from "cw" lines by column, titles from row 0, text of rows 1 and on by (column,
// row), and the picture fields cut out of column 0 and kept by row.
struct DocTable {
  int cols = 0, rows = 0;
  QMap<int, int> widths;
  QMap<int, QString> titles;                 // column -> title
  QMap<QPair<int, int>, QString> cells;      // (column, row) -> text, rows >= 1
  QMap<int, QString> pictureNames;           // row -> picture name
  QMap<int, QByteArray> pictures;            // row -> PNG bytes
  // The column is found by title, so it does not rely on column order; an unknown title gives
  // column -1, which has no entries, so the result is an empty string.
  QString cell(const QString& title, int row) const { return cells.value({titles.key(title, -1), row}); }
};

// "Line breaks inside a cell".
QString decodeCell(const QString& t) {
  // Text starting with U+0001 U+0002 is in the escaped form, where U+0001 followed by r, n, 0 or 1
  // stands for CR, LF, NUL or U+0001, and any other character is copied unchanged. For example
  // "\1\2a\1nb" gives "a\nb".
  if (t.size() >= 2 && t[0] == QChar(1) && t[1] == QChar(2)) {
    QString out;
    for (qsizetype i = 2; i < t.size(); ++i) {
      if (t[i] == QChar(1) && i + 1 < t.size()) {
        const QChar l = t[i + 1];
        if (l == u'r') { out += u'\r'; ++i; continue; }
        if (l == u'n') { out += u'\n'; ++i; continue; }
        if (l == u'0') { out += QChar(0); ++i; continue; }
        if (l == u'1') { out += QChar(1); ++i; continue; }
      }
      out += t[i];
    }
    return out;
  }
  // In the older form, only text holding character 8 is decoded, so a tab in a one-line text stays
  // a tab.
  if (!t.contains(QChar(8))) return t;
  QString out = t;
  // All replacements act on the whole text: 9 becomes CR, 8 becomes LF and 1 becomes NUL, so
  // "one\t\btwo" reads as "one\r\ntwo".
  out.replace(QChar(9), u'\r').replace(QChar(8), u'\n').replace(QChar(1), QChar(0));
  return out;
}

DocTable readDocumented(const QByteArray& file) {
  DocTable t;
  QByteArray bytes = file;
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QString text = QString::fromUtf8(bytes);
  // CR LF is replaced before lone CRs, so one CR LF pair ends one line instead of leaving an empty
  // line after it.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  const QStringList lines = text.split(u'\n');
  // A missing or unreadable size line gives 0 columns and 0 rows, and the bounds check further
  // down then drops every cell line.
  const QStringList size = lines.value(0).split(u',');
  t.cols = size.value(0).toInt();
  t.rows = size.value(1).toInt();
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (line.startsWith(QStringLiteral("cw "))) {
      const QStringList cw = line.mid(3).split(u',');
      t.widths.insert(cw.value(0).toInt(), cw.value(1).toInt());
      continue;
    }
    // Only the first two commas separate fields, so "2,1,a,b,c" gives cell (2,1) the text "a,b,c".
    // Lines with fewer than two commas, such as the empty last line, are skipped.
    const qsizetype c1 = line.indexOf(u','), c2 = c1 < 0 ? -1 : line.indexOf(u',', c1 + 1);
    if (c2 < 0) continue;
    bool okC = false, okR = false;
    const int c = line.left(c1).toInt(&okC), r = line.mid(c1 + 1, c2 - c1 - 1).toInt(&okR);
    // Coordinates that are not numbers, or that lie at or past the declared size, are dropped.
    if (!okC || !okR || c >= t.cols || r >= t.rows) continue;
    QString value = decodeCell(line.mid(c2 + 1));
    if (r == 0) {
      t.titles.insert(c, value);
      continue;
    }
    if (c == 0) {
      // "Pictures": the last "|ImageHex:" field and the "ImageName:" field ending right before it.
      const qsizetype hex = value.lastIndexOf(QStringLiteral("|ImageHex:"));
      const qsizetype name = hex < 0 ? -1 : value.lastIndexOf(QStringLiteral("ImageName:"), hex);
      if (name >= 0) {
        const qsizetype hexEnd = value.indexOf(u'|', hex + 10);
        // "ImageName:" and "|ImageHex:" are both 10 characters long, so the name runs from name+10
        // up to the '|' that starts the hex field, and the hex digits start at hex+10.
        t.pictureNames.insert(r, value.mid(name + 10, hex - name - 10));
        t.pictures.insert(r, QByteArray::fromHex(value.mid(hex + 10, hexEnd - hex - 10).toLatin1()));
        // Both picture fields are cut out of the text, so what is stored for column 0 can be
        // compared with the loader's column 0.
        value = value.left(name) + value.mid(hexEnd + 1);
      }
    }
    t.cells.insert({c, r}, value);
  }
  return t;
}

// "The program's own markup": the visible text of a link element, entities decoded once.
QString linkText(const QString& cell) {
  const qsizetype gt = cell.indexOf(u'>'), lt = cell.indexOf(u'<', gt + 1);
  QString s = cell.mid(gt + 1, lt - gt - 1);
  s.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  s.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&#39;"), QStringLiteral("'"));
  // "&amp;" is replaced last, so "&amp;lt;" becomes "&lt;" and not "<": each entity is decoded
  // once.
  return s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

}  // namespace

TEST(FileFormatDoc, AReaderFollowingThePageReadsWhatTheProgramLoads) {
  for (const char* name : {"pins.qzdf", "boards.qzbf"}) {
    SCOPED_TRACE(name);
    const QString path = QStringLiteral(TESSALY_FIXTURES "/golden/") + QLatin1String(name);
    const DocTable doc = readDocumented(test::readAll(path));
    ASSERT_GT(doc.cols, 1);
    ASSERT_GT(doc.rows, 1);
    // Every column must have its own "cw" line.
    EXPECT_EQ(doc.widths.size(), doc.cols);

    test::CatalogueTables t;
    const ProjectKind* kind = ProjectFiles::kindForExtension(QFileInfo(path).suffix());
    ASSERT_NE(kind, nullptr);
    ResultsTable& grid = t.fresh(kind->gridName);
    test::RecordingPort port;
    ASSERT_TRUE(ProjectFiles::load(grid, {path}, t.catalogue, port).complete);
    // The row counts include the title row.
    ASSERT_EQ(grid.rowCount(), doc.rows);

    int compared = 0;
    for (int r = 1; r < doc.rows; ++r) {
      for (auto it = doc.titles.cbegin(); it != doc.titles.cend(); ++it) {
        // Columns are matched by title, not by position, and the check that the index is above 0
        // keeps the hidden column 0 out of the titled columns.
        const int c = GetColIndex(grid, it.value());
        ASSERT_GT(c, 0) << it.value().toStdString();
        EXPECT_EQ(doc.cells.value({it.key(), r}), grid.cell(c, r)) << it.value().toStdString() << " row " << r;
        ++compared;
      }
      if (doc.pictures.contains(r)) {
        EXPECT_EQ(doc.cells.value({0, r}), grid.cell(0, r)) << "hidden data without the picture fields";
        EXPECT_FALSE(QImage::fromData(doc.pictures.value(r), "PNG").isNull());
        const int pictureCol = GetColIndex(grid, QStringLiteral("Image"));
        EXPECT_EQ(grid.cellPicture(pictureCol, r), doc.pictureNames.value(r));
      }
    }
    // This guards against a pass in which the loops compared almost nothing.
    EXPECT_GT(compared, 10);
  }

  // The values as another program wants them: ids as text, line breaks restored.
  const DocTable pins = readDocumented(test::readAll(QStringLiteral(TESSALY_FIXTURES "/golden/pins.qzdf")));
  // These are the first pin that GoldenFilesTest writes. The Title cell gets its CR LF back
  // through decodeCell, and "1,234" keeps its comma because only the first two commas separate
  // fields.
  EXPECT_EQ(linkText(pins.cell(QStringLiteral("Pin ID"), 1)), QStringLiteral("985231169974316542"));
  EXPECT_EQ(pins.cell(QStringLiteral("Title"), 1), QStringLiteral("Cherry pie\r\nwith a lattice"));
  EXPECT_EQ(pins.cell(QStringLiteral("Saves"), 1), QStringLiteral("1,234"));
  EXPECT_TRUE(pins.cells.value({0, 1}).startsWith(QStringLiteral("<Z>Image:https://i.test/red.jpg|")));
}
