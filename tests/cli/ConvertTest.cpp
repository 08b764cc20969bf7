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

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ConvertTest : public ::testing::Test {
protected:
  void SetUp() override {
    AppSettings settings;
    TableSet tables;
    GridCatalogue catalogue;
    catalogue.SetGrid(tables, QStringLiteral("all"), settings);
    ResultsTable& g = *tables.GetGridObjectByName(QStringLiteral("PinGrid"));
    QImage img(6, 6, QImage::Format_RGB32);
    img.fill(qRgb(200, 10, 10));
    g.pictures().add(QStringLiteral("p"), img);
    for (int row = 1; row <= 3; ++row) {
      if (row > 1) g.addRow();
      g.setCell(0, row, QStringLiteral("<Z>Image:https://i.example/") + QString::number(row) + QStringLiteral(".jpg|</Z>"));
      g.setCellPicture(1, row, QStringLiteral("p"));
      g.setCell(GetColIndex(g, QStringLiteral("Pin ID")), row,
                QStringLiteral("<a href=\"https://www.pinterest.com/pin/") + QString::number(row) +
                    QStringLiteral("/\">") + QString::number(row) + QStringLiteral("</a>"));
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
    const QList<QByteArray> lines = readAll(out).split('\n');
    // Header and three rows, each title spanning two lines inside its quotes.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines[0].startsWith("\xEF\xBB\xBFImage,Pin ID,Title,"));
    EXPECT_TRUE(lines[0].endsWith(",main link\r"));
    EXPECT_TRUE(lines[1].startsWith("https://i.example/1.jpg,1,\"two\r"));
    EXPECT_TRUE(lines[2].startsWith("lines, quoted\","));
    EXPECT_TRUE(lines[2].endsWith(",https://www.pinterest.com/pin/1/\r"));
  }
}

TEST_F(ConvertTest, FailuresAndUsage) {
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
  EXPECT_EQ(runCli({QStringLiteral("convert"), in(), QStringLiteral("-o"), path(QStringLiteral("no/such/dir/x.csv"))}, nullptr, &err), 1);
  EXPECT_TRUE(err.contains(QStringLiteral("could not write")));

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
    EXPECT_EQ(page.count("https://www.pinterest.com/pin/"), 3) << c.name;
    EXPECT_TRUE(page.contains("two\r\nlines, &quot;quoted&quot;")) << c.name;
  }
}

TEST_F(ConvertTest, ExcelWorkbookOfThePins) {
  const QString out = path(QStringLiteral("pins.xlsx"));
  QString err;
  ASSERT_EQ(runCli({QStringLiteral("convert"), in(), QStringLiteral("-o"), out}, nullptr, &err), 0) << err.toStdString();
  const QByteArray book = readAll(out);
  EXPECT_TRUE(book.startsWith("PK\x03\x04")) << "a zip package";
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), out, QStringLiteral("xl/worksheets/sheet1.xml")});
  ASSERT_TRUE(unzip.waitForFinished(30000));
  const QByteArray sheet = unzip.readAllStandardOutput();
  EXPECT_EQ(sheet.count("<hyperlink "), 3) << "one pin link per row";
  EXPECT_TRUE(sheet.contains("<autoFilter ref=\"A1:"));
}
