// Every kind of table written as CSV, TXT, JSON Lines and XLSX through the formats the File menu
// and `-o` offer, then read back by readers this program did not write (Python's csv and json, an
// XML parser with Excel's "_xHHHH_" escapes read as Excel and LibreOffice read them): each text
// cell must come back as the table shows it, character for character (in CSV after the formula
// guard's leading apostrophe).
#include "FilesTestSupport.h"
#include "RealReaders.h"
#include "XlsxReader.h"

#include "files/CsvExport.h"
#include "files/TableWriters.h"
#include "reports/HtmlReport.h"
#include "table/ColumnKinds.h"
#include "table/TableRegistry.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tessaly;
using tessaly::test::CatalogueTables;

namespace {

// One text per data row, put into every text column of the row.
const QStringList& awkwardTexts() {
  static const QStringList texts = {
      u"12\" vinyl shelf, \"Best\" buy"_s,
      u"  padded  "_s,
      u"\ttab first and last\t"_s,
      u"two\nlines"_s,
      u"Cherry\r\npie"_s,
      u"lone\rCR"_s,
      u"<b>bold</b> & <i>co</i>"_s,
      u"=HYPERLINK(\"http://x.example\",\"go\")"_s,
      u"@SUM(1+1)"_s,
      u"-cmd"_s,
      u"🎉 party שלום 👩‍👩‍👧"_s,
      u" =\"all\", at\r\nonce <b>🎉 "_s,
  };
  return texts;
}

// Columns a layout derives from the cell rather than copies (the annotation layout's tree
// becomes crumb names and links); the cell's own text is not expected there.
bool derivedInCsv(TableId id, const QString& title) { return id == TableId::Annotations && title == u"Category Tree"; }

struct Filled {
  CatalogueTables tables;
  ResultsTable* grid = nullptr;
  QList<int> textCols;
};

// A table of kind `id` with every column shown and one awkward text per row in its text columns.
void fill(Filled& f, TableId id) {
  ResultsTable& g = f.tables.fresh(tableInfo(id).gridName);
  f.grid = &g;
  for (int c = 1; c < g.colCount(); ++c) {
    if (g.colWidth(c) == 0) g.setColWidth(c, 100);
    if (columnKind(g, c) == ColumnKind::Text) f.textCols << c;
  }
  const QStringList& texts = awkwardTexts();
  g.setRowCount(int(texts.size()) + 1);
  for (int r = 1; r <= texts.size(); ++r)
    for (const int c : f.textCols) g.setCell(c, r, texts[r - 1]);
}

QByteArray written(TableId id, ResultsTable& g, const QString& extension) {
  const QList<TableWriter> writers = tableWriters(id);
  const TableWriter* w = tableWriterFor(writers, extension);
  EXPECT_NE(w, nullptr) << extension.toStdString();
  if (!w) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(w->write(g, &buffer, WriteOptions{}));
  return bytes;
}

// The guard's documented form: a text starting with one of these gets one apostrophe in front.
QString csvForm(const QString& text) {
  return !text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front()) ? u"'"_s + text : text;
}

// An inline string as Excel reads it: "_xHHHH_" is the character it names, "_x005F_" an underscore.
QString excelUnescaped(const QString& text) {
  static const QRegularExpression escape(u"_x([0-9A-Fa-f]{4})_"_s);
  QString out;
  qsizetype at = 0;
  for (auto it = escape.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    out += QStringView(text).mid(at, m.capturedStart() - at);
    out += QChar(char16_t(m.captured(1).toUInt(nullptr, 16)));
    at = m.capturedEnd();
  }
  out += QStringView(text).mid(at);
  return out;
}

QString sheetColumn(int index) {  // 0 -> "A"
  QString s;
  for (int n = index + 1; n > 0; n = (n - 1) / 26) s.prepend(QChar(u'A' + (n - 1) % 26));
  return s;
}

}  // namespace

TEST(TableRoundTrip, EveryTableKeepsEveryCharacterInCsvAndTxt) {
  if (!test::havePython()) GTEST_SKIP() << "python3 is not installed";
  const QStringList& texts = awkwardTexts();
  for (const TableId id : allTables()) {
    Filled f;
    fill(f, id);
    const ResultsTable& g = *f.grid;
    for (const QString ext : {u"csv"_s, u"txt"_s}) {
      SCOPED_TRACE((tableInfo(id).gridName + u" as "_s + ext).toStdString());
      const QList<QStringList> rows = test::pythonCsvRows(written(id, *f.grid, ext));
      ASSERT_EQ(rows.size(), texts.size() + 1) << "a header and one whole record per row";
      const QStringList& header = rows[0];
      int checked = 0;
      for (const int c : f.textCols) {
        const QString title = g.cell(c, 0);
        const qsizetype field = header.indexOf(title);
        if (field < 0 || derivedInCsv(id, title)) continue;  // not in this layout
        ++checked;
        for (int r = 1; r <= texts.size(); ++r) {
          ASSERT_EQ(rows[r].size(), header.size()) << "row " << r;
          EXPECT_EQ(rows[r][field], csvForm(g.visibleText(c, r))) << title.toStdString() << ", row " << r;
        }
      }
      EXPECT_GT(checked, 0) << "the layout copies at least one text column";
    }
  }
}

TEST(TableRoundTrip, EveryTableKeepsEveryCharacterInJsonLines) {
  if (!test::havePython()) GTEST_SKIP() << "python3 is not installed";
  const QStringList& texts = awkwardTexts();
  for (const TableId id : allTables()) {
    SCOPED_TRACE(tableInfo(id).gridName.toStdString());
    Filled f;
    fill(f, id);
    const ResultsTable& g = *f.grid;
    const QJsonArray objects = test::pythonJsonLines(written(id, *f.grid, u"jsonl"_s));
    ASSERT_EQ(objects.size(), texts.size());
    ASSERT_FALSE(f.textCols.isEmpty());
    for (int r = 1; r <= texts.size(); ++r)
      for (const int c : f.textCols) {
        const QString title = g.cell(c, 0).trimmed();
        EXPECT_EQ(objects[r - 1].toObject().value(title).toString(), g.visibleText(c, r))
            << title.toStdString() << ", row " << r;
      }
  }
}

TEST(TableRoundTrip, EveryTableKeepsEveryCharacterInXlsx) {
  const QStringList& texts = awkwardTexts();
  for (const TableId id : allTables()) {
    SCOPED_TRACE(tableInfo(id).gridName.toStdString());
    Filled f;
    fill(f, id);
    const ResultsTable& g = *f.grid;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"t.xlsx"_s);
    ASSERT_TRUE(test::writeAll(file, written(id, *f.grid, u"xlsx"_s)));
    // Through an XML parser, which turns a raw CR (and CR LF) into LF as every reader must.
    const test::Workbook book = test::readWorkbook(file);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    QHash<QString, QString> cells;
    for (auto it = book.cells.begin(); it != book.cells.end(); ++it)
      cells.insert(it.key(), excelUnescaped(it.value().value));
    int place = 0;  // every column is shown, so the sheet's columns are the table's in order
    for (int c = 1; c < g.colCount(); ++c, ++place) {
      if (!f.textCols.contains(c)) continue;
      ASSERT_EQ(cells.value(sheetColumn(place) + u"1"_s), g.cell(c, 0).trimmed());
      for (int r = 1; r <= texts.size(); ++r)
        EXPECT_EQ(cells.value(sheetColumn(place) + QString::number(r + 1)), g.visibleText(c, r))
            << g.cell(c, 0).toStdString() << ", row " << r;
    }
  }
}

TEST(TableRoundTrip, AnEmptyTableIsItsHeaderAlone) {
  if (!test::havePython()) GTEST_SKIP() << "python3 is not installed";
  for (const TableId id : allTables()) {
    SCOPED_TRACE(tableInfo(id).gridName.toStdString());
    CatalogueTables t;
    ResultsTable& g = t.fresh(tableInfo(id).gridName);
    ASSERT_EQ(g.rowCount(), 2) << "a fresh table holds its blank row 1";
    for (const QString ext : {u"csv"_s, u"txt"_s}) {
      const QList<QStringList> rows = test::pythonCsvRows(written(id, g, ext));
      ASSERT_EQ(rows.size(), 1) << ext.toStdString();
      EXPECT_GT(rows[0].size(), 1);
      EXPECT_FALSE(rows[0].first().isEmpty());
    }
    EXPECT_EQ(written(id, g, u"jsonl"_s), QByteArray());

    QTemporaryDir dir;
    const QString file = dir.filePath(u"empty.xlsx"_s);
    ASSERT_TRUE(test::writeAll(file, written(id, g, u"xlsx"_s)));
    const test::Workbook book = test::readWorkbook(file);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_FALSE(book.cells.isEmpty());
    static const QRegularExpression headerRow(u"^[A-Z]+1$"_s);
    for (auto it = book.cells.begin(); it != book.cells.end(); ++it)
      EXPECT_TRUE(headerRow.match(it.key()).hasMatch()) << "only header cells, found " << it.key().toStdString();
  }
}

TEST(TableRoundTrip, NulCharactersNeverReachCsvOrHtml) {
  if (!test::havePython()) GTEST_SKIP() << "python3 is not installed";
  CatalogueTables t;
  ResultsTable& g = t.fresh(tableInfo(TableId::Pins).gridName);
  const QString nul(QChar(0));
  test::put(g, u"Title"_s, 1, u"cut"_s + nul + u"here"_s);
  test::put(g, u"Description"_s, 1, nul + u"=at the start"_s);

  const QByteArray csv = written(TableId::Pins, g, u"csv"_s);
  EXPECT_FALSE(csv.contains('\0'));
  const QList<QStringList> rows = test::pythonCsvRows(csv);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[1][rows[0].indexOf(u"Title"_s)], u"cuthere"_s);
  EXPECT_EQ(rows[1][rows[0].indexOf(u"Description"_s)], u"'=at the start"_s)
      << "a NUL in front does not slip a formula past the guard";

  for (const ReportKind kind : {ReportKind::Table, ReportKind::Feed}) {
    QByteArray html;
    QBuffer buffer(&html);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(HtmlReport::write(g, kind, &buffer));
    EXPECT_FALSE(html.contains('\0'));
    EXPECT_TRUE(html.contains("cuthere"));
  }
}
