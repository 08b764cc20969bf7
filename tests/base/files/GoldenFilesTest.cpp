// What the writers put on disk must not drift while the code around them changes: a pins table
// and a boards table written as project file, CSV and TXT are compared byte for byte with files
// written before. TESSALY_WRITE_GOLDEN=1 rewrites them, for a change that means to alter a format.
#include "FilesTestSupport.h"

#include "files/CsvExport.h"
#include "files/ProjectFiles.h"

#include <QBuffer>
#include <QDir>

namespace tessaly::test {
namespace {

// One pin as literal text. The picture value is used twice: as a key into the table's pictures and
// in the hidden image URL of column 0.
struct Row {
  const char* id;
  const char* title;
  const char* saves;
  const char* created;
  const char* picture;
};

// The values cover a CR LF inside a title, quotes with a comma, text that looks like markup with
// an entity, a comma in a number, and a Created value that is not a date.
const Row kPins[] = {
    {"985231169974316542", "Cherry pie\r\nwith a lattice", "1,234", "03-05-2023", "red"},
    {"985231169974316543", "Quote \"best\" apple, tart", "500", "not-given", "blue"},
    {"985231169974316544", "<b>not markup</b> &amp; more", "0", "11-12-2021", "red"},
};

void fillPins(ResultsTable& g) {
  g.pictures().add(QStringLiteral("red"), solidPicture(qRgb(200, 10, 10)));
  g.pictures().add(QStringLiteral("blue"), solidPicture(qRgb(10, 10, 200)));
  const int image = GetColIndex(g, QStringLiteral("Image"));
  for (const Row& p : kPins) {
    // A fresh table already has a blank row 1, so the first pin fills it and every later pin adds
    // a row.
    const int r = g.cell(2, 1).isEmpty() ? 1 : g.addRow();
    g.addCheckBox(r);
    g.setCell(0, r, QStringLiteral("<Z>Image:https://i.test/%1.jpg|PinId:%2|</Z>")
                        .arg(QLatin1String(p.picture), QLatin1String(p.id)));
    g.setCellPicture(image, r, QLatin1String(p.picture));
    put(g, QStringLiteral("Pin ID"), r,
        QStringLiteral("<a href=\"https://www.pinterest.com/pin/%1/\">%1</a>").arg(QLatin1String(p.id)));
    put(g, QStringLiteral("Title"), r, QString::fromUtf8(p.title));
    put(g, QStringLiteral("Saves"), r, QLatin1String(p.saves));
    put(g, QStringLiteral("Created"), r, QLatin1String(p.created));
  }
}

void fillBoards(ResultsTable& g) {
  const int r = 1;
  g.addCheckBox(r);
  g.setCell(0, r, QStringLiteral("<Z>BoardId:5512|</Z>"));
  put(g, QStringLiteral("Board Name"), r, QStringLiteral("Garden ideas"));
  put(g, QStringLiteral("Board Followers"), r, QStringLiteral("12,400"));
}

// The "csv" format goes through CsvExport and any other format goes through
// ProjectFiles::writeProject. A failed write fails the test, but its bytes are still returned and
// compared.
QByteArray written(ResultsTable& g, const QString& format) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const bool ok = format == QLatin1String("csv") ? CsvExport::saveTable(g, &buffer)
                                                 : ProjectFiles::writeProject(g, &buffer);
  EXPECT_TRUE(ok) << format.toStdString();
  return buffer.data();
}

TEST(GoldenFiles, WritersProduceTheBytesTheyAlwaysHave) {
  CatalogueTables t;
  ResultsTable& pins = t.fresh(QStringLiteral("PinGrid"));
  fillPins(pins);
  ResultsTable& boards = t.fresh(QStringLiteral("BoardGrid"));
  fillBoards(boards);

  const QDir dir(QStringLiteral(TESSALY_FIXTURES "/golden"));
  const bool rewrite = qEnvironmentVariableIntValue("TESSALY_WRITE_GOLDEN") == 1;
  const struct {
    ResultsTable* grid;
    const char* file;
    const char* format;
  } cases[] = {
      {&pins, "pins.qzdf", "project"},
      {&pins, "pins.csv", "csv"},
      {&boards, "boards.qzbf", "project"},
      {&boards, "boards.csv", "csv"},
  };
  for (const auto& c : cases) {
    const QByteArray bytes = written(*c.grid, QLatin1String(c.format));
    const QString path = dir.filePath(QLatin1String(c.file));
    // With rewriting on, the file is written before it is read back, so the comparison only proves
    // that the file could be written.
    if (rewrite) ASSERT_TRUE(writeAll(path, bytes)) << c.file;
    const QByteArray golden = readAll(path);
    // A missing golden file fails here instead of being compared as empty bytes.
    ASSERT_FALSE(golden.isEmpty()) << c.file << " is missing";
    EXPECT_EQ(bytes, golden) << c.file << " differs from what earlier versions wrote";
  }
}

}  // namespace
}  // namespace tessaly::test
