#pragma once
// A workbook read back the way a spreadsheet program reads it: parts taken out by unzip, every
// XML part parsed by a real XML parser (a part that is not well-formed is a failure, as it is for
// Excel and openpyxl), cells resolved to their kind, value, number format and hyperlink.
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace tessaly::test {

inline QByteArray zipPart(const QString& xlsx, const QString& name, int* exitCode = nullptr) {
  // unzip reads names as patterns: "[" opens a class, so "[Content_Types].xml" needs "[[]".
  QString pattern = name;
  pattern.replace(QLatin1Char('['), QStringLiteral("[[]"));
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, pattern});
  unzip.waitForFinished(120000);
  if (exitCode) *exitCode = unzip.exitCode();
  return unzip.exitCode() == 0 ? unzip.readAllStandardOutput() : QByteArray();
}

struct SheetCell {
  QString type;    // the t attribute: "" (a number), "inlineStr", "s", "str", "b"
  int style = 0;
  QString value;   // the <v> text of a number, the <t> text of a string
  bool formula = false;
  QString link;    // the hyperlink's target, when the cell is one
  QString format;  // the number format code of its style ("" for General)
};

struct Workbook {
  QString error;  // the first parse error of any part; empty when all parts are well-formed
  QHash<QString, SheetCell> cells;  // by reference, "C2"
  QHash<QString, QString> rowHeights;  // "2" -> "18.75"
  QStringList drawingExtents;  // "cx x cy" of each picture, in order
  QStringList media;  // part names under xl/media/

  const SheetCell cell(const QString& ref) const { return cells.value(ref); }
};

namespace detail {

// Calls `each` for every start element; records the first parse error.
// An absent part (no links, no pictures) is no error.
template <typename F>
void parse(const QByteArray& xml, const QString& part, QString* error, F each) {
  if (xml.isEmpty()) return;
  QXmlStreamReader r(xml);
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement()) each(r);
  }
  if (r.hasError() && error->isEmpty())
    *error = part + QStringLiteral(": ") + r.errorString() + QStringLiteral(" at line ") +
             QString::number(r.lineNumber());
}

}  // namespace detail

inline Workbook readWorkbook(const QString& xlsx) {
  Workbook book;
  QHash<QString, QString> relTargets;
  detail::parse(zipPart(xlsx, QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels")), QStringLiteral("sheet rels"),
                &book.error, [&](QXmlStreamReader& r) {
                  if (r.name() == QLatin1String("Relationship"))
                    relTargets.insert(r.attributes().value(QLatin1String("Id")).toString(),
                                      r.attributes().value(QLatin1String("Target")).toString());
                });

  QHash<int, QString> formatCodes = {{14, QStringLiteral("mm-dd-yy")}};
  QList<int> xfFormats;
  bool inCellXfs = false;
  {
    QXmlStreamReader r(zipPart(xlsx, QStringLiteral("xl/styles.xml")));
    while (!r.atEnd()) {
      r.readNext();
      if (r.isStartElement() && r.name() == QLatin1String("numFmt"))
        formatCodes.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                           r.attributes().value(QLatin1String("formatCode")).toString());
      if (r.isStartElement() && r.name() == QLatin1String("cellXfs")) inCellXfs = true;
      if (r.isEndElement() && r.name() == QLatin1String("cellXfs")) inCellXfs = false;
      if (inCellXfs && r.isStartElement() && r.name() == QLatin1String("xf"))
        xfFormats.append(r.attributes().value(QLatin1String("numFmtId")).toInt());
    }
    if (r.hasError() && book.error.isEmpty()) book.error = QStringLiteral("styles: ") + r.errorString();
  }

  {
    QXmlStreamReader r(zipPart(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    SheetCell cell;
    while (!r.atEnd()) {
      r.readNext();
      if (r.isStartElement()) {
        const auto a = r.attributes();
        if (r.name() == QLatin1String("row") && a.hasAttribute(QLatin1String("ht")))
          book.rowHeights.insert(a.value(QLatin1String("r")).toString(), a.value(QLatin1String("ht")).toString());
        if (r.name() == QLatin1String("c")) {
          ref = a.value(QLatin1String("r")).toString();
          cell = SheetCell{};
          cell.type = a.value(QLatin1String("t")).toString();
          cell.style = a.value(QLatin1String("s")).toInt();
        } else if (r.name() == QLatin1String("v") || r.name() == QLatin1String("t")) {
          cell.value += r.readElementText();
        } else if (r.name() == QLatin1String("f")) {
          cell.formula = true;
        } else if (r.name() == QLatin1String("hyperlink")) {
          const QString id = a.value(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                                     QLatin1String("id"))
                                 .toString();
          book.cells[a.value(QLatin1String("ref")).toString()].link = relTargets.value(id);
        }
      } else if (r.isEndElement() && r.name() == QLatin1String("c")) {
        const int fmt = cell.style < xfFormats.size() ? xfFormats[cell.style] : 0;
        cell.format = formatCodes.value(fmt);
        book.cells.insert(ref, cell);
      }
    }
    if (r.hasError() && book.error.isEmpty())
      book.error = QStringLiteral("sheet: ") + r.errorString() + QStringLiteral(" at line ") +
                   QString::number(r.lineNumber());
  }

  detail::parse(zipPart(xlsx, QStringLiteral("xl/drawings/drawing1.xml")), QStringLiteral("drawing"), &book.error,
                [&](QXmlStreamReader& r) {
                  if (r.name() == QLatin1String("ext") && r.namespaceUri().contains(QLatin1String("spreadsheetDrawing")))
                    book.drawingExtents << r.attributes().value(QLatin1String("cx")).toString() + QStringLiteral(" x ") +
                                               r.attributes().value(QLatin1String("cy")).toString();
                });
  for (const QString& p : {QStringLiteral("[Content_Types].xml"), QStringLiteral("xl/workbook.xml")})
    detail::parse(zipPart(xlsx, p), p, &book.error, [](QXmlStreamReader&) {});

  QProcess list;
  list.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), xlsx});
  list.waitForFinished(120000);
  for (const QString& name : QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (name.startsWith(QLatin1String("xl/media/"))) book.media << name;
  return book;
}

}  // namespace tessaly::test
