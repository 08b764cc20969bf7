// writeTable picks the writer by the target's extension for every kind of table: the project
// file reads back as the same table, CSV and TXT get the CSV layout, and a failed or refused
// write leaves no file and says why.
#include "TableOutput.h"

#include "RecordingPort.h"
#include "TempDataDir.h"

#include "files/ProjectFiles.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tessaly;

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TableOutputTest : public ::testing::Test {
protected:
  // A table of that kind with two rows of text in its visible columns.
  ResultsTable& filled(Workbench& bench, TableId id) {
    ResultsTable& t = bench.freshTable(id);
    t.addRow();
    for (int row = 1; row <= 2; ++row)
      for (int col = 2; col < t.colCount(); ++col) t.setCell(col, row, u"r%1c%2"_s.arg(row).arg(col));
    return t;
  }
  QString path(const QString& name) const { return dir.filePath(name); }

  test::TempDataDir data;
  QTemporaryDir dir;
  test::RecordingPort port;
};

TEST_F(TableOutputTest, EveryKindWritesItsProjectFileAndTheCsvLayout) {
  for (const ProjectKind& kind : ProjectFiles::kinds()) {
    SCOPED_TRACE(kind.gridName.toStdString());
    Workbench bench(port);
    ResultsTable& table = filled(bench, kind.id);
    QString err;
    QTextStream errStream(&err);

    const QString project = path(u"t."_s + kind.extension.toUpper());
    ASSERT_TRUE(cli::writeTable(table, project, errStream)) << err.toStdString();
    Workbench other(port);
    ResultsTable& back = other.freshTable(kind.id);
    const ProjectFiles::LoadResult loaded = ProjectFiles::load(back, {project}, other.catalogue(), port);
    EXPECT_TRUE(loaded.complete);
    EXPECT_EQ(loaded.rowsLoaded, 2);
    EXPECT_EQ(back.cell(2, 2), table.cell(2, 2));

    const QString csv = path(u"t.csv"_s);
    ASSERT_TRUE(cli::writeTable(table, csv, errStream)) << err.toStdString();
    EXPECT_TRUE(readAll(csv).startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(readAll(csv).contains("r2c2"));
    errStream.flush();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
  }
}

// The CSV formula guard is on unless the user turned it off, as in the window's exports.
TEST_F(TableOutputTest, CsvHonoursTheFormulaGuardSetting) {
  Workbench bench(port);
  ResultsTable& pins = filled(bench, TableId::Pins);
  pins.setCell(2, 1, u"=1+2"_s);
  QString err;
  QTextStream errStream(&err);
  const struct {
    const char* setting;  // nullptr: no settings handed over
    bool guarded;
  } cases[] = {{nullptr, true}, {"1", true}, {"off", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "no settings");
    if (c.setting) bench.settings().writeString(u"CsvFormulaGuard"_s, QString::fromLatin1(c.setting));
    const QString csv = path(u"guard.csv"_s);
    ASSERT_TRUE(cli::writeTable(pins, csv, errStream, c.setting ? &bench.settings() : nullptr));
    const QByteArray text = readAll(csv);
    EXPECT_EQ(text.contains(",'=1+2,"), c.guarded) << text.left(300).toStdString();
    EXPECT_EQ(text.contains(",=1+2,"), !c.guarded) << text.left(300).toStdString();
  }
}

TEST_F(TableOutputTest, RefusedOrFailedWritesLeaveNoFileAndSayWhy) {
  Workbench bench(port);
  ResultsTable& pins = filled(bench, TableId::Pins);
  const struct {
    QString target;
    QString said;
  } cases[] = {
      {path(u"t.qzbf"_s), u"cannot be written as "_s + path(u"t.qzbf"_s) + u"; it takes .qzdf, .csv, .txt, .html, .xlsx or .jsonl"_s},
      {path(u"t.xls"_s), u"it takes .qzdf, .csv, .txt, .html, .xlsx or .jsonl"_s},
      {path(u"no/such/folder/t.csv"_s), u"tessaly-cli: could not write "_s + path(u"no/such/folder/t.csv"_s)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.toStdString());
    QString err;
    QTextStream errStream(&err);
    EXPECT_FALSE(cli::writeTable(pins, c.target, errStream));
    errStream.flush();
    EXPECT_TRUE(err.contains(c.said)) << err.toStdString();
    EXPECT_EQ(err.count(u'\n'), 1);
    EXPECT_FALSE(QFile::exists(c.target));
  }
}

}  // namespace
