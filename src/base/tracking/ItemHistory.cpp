/*
 * Turns one item's run-by-run history into the two export formats. historyCsv writes a header and
 * then one CRLF-terminated line per HistoryPoint. historyJsonLines writes one compact JSON object
 * per point. Both walk the points in stored order and write the figures in the order of
 * ItemHistory::figures. Both go through figureText or figureJson, so a count is rounded the same
 * way in either format. trackedFigures supplies that figure list from a table's facts.
 */
#include "tracking/ItemHistory.h"

#include "files/CsvExport.h"
#include "table/TableRegistry.h"
#include "tracking/TableSnapshot.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace tessaly::tracking {

using namespace Qt::StringLiterals;

namespace {

// An invalid time becomes an empty field, not Qt's text for an invalid date; a valid one is
// written in UTC.
QString isoTime(const QDateTime& t) { return t.isValid() ? t.toUTC().toString(Qt::ISODate) : QString(); }

}  // namespace

QList<Figure> trackedFigures(TableId id) {
  QList<Figure> out;
  if (const std::optional<TableFacts> facts = tableFacts(id))
    for (const auto& [figure, title] : facts->figureColumns) out << figure;
  return out;
}

QString figureText(Figure f, double value) {
  // Counts are rounded to the nearest whole number, so 12.6 is written "13". Any other figure
  // keeps up to ten significant digits, so 0.1234567891234 becomes "0.1234567891".
  return isCount(f) ? QString::number(qint64(std::llround(value))) : QString::number(value, 'g', 10);
}

QJsonValue figureJson(Figure f, const std::optional<double>& value) {
  if (!value) return QJsonValue::Null;
  return isCount(f) ? QJsonValue(qint64(std::llround(*value))) : QJsonValue(*value);
}

QByteArray historyCsv(const ItemHistory& h, bool formulaGuard, bool byteOrderMark) {
  QByteArray bytes;
  if (byteOrderMark) bytes += "\xEF\xBB\xBF";
  QStringList header{u"Item"_s, u"Run"_s, u"Started"_s, u"Status"_s, u"Seen"_s, u"Rank"_s, u"Mine"_s};
  for (Figure f : h.figures) header << figureCaption(f);
  bytes += header.join(u',').toUtf8() + "\r\n";
  // The key is the same on every line, so it is guarded and quoted once, before the loop.
  const QString key = CsvExport::field(formulaGuard ? CsvExport::guardFormula(h.key) : h.key);
  for (const HistoryPoint& p : h.points) {
    QStringList row{key,
                    QString::number(p.runId),
                    isoTime(p.started),
                    runStatusName(p.status),
                    p.seen ? u"yes"_s : u"no"_s,
                    p.seen ? QString::number(p.rank) : QString(),
                    p.mine ? u"yes"_s : QString()};
    for (Figure f : h.figures) row << (p.figures[f] ? figureText(f, *p.figures[f]) : QString());
    bytes += row.join(u',').toUtf8() + "\r\n";
  }
  return bytes;
}

QByteArray historyJsonLines(const ItemHistory& h) {
  QByteArray bytes;
  for (const HistoryPoint& p : h.points) {
    QJsonObject o{{u"item"_s, h.key},
                  {u"run"_s, p.runId},
                  {u"started"_s, isoTime(p.started)},
                  {u"status"_s, runStatusName(p.status)},
                  {u"seen"_s, p.seen},
                  {u"rank"_s, p.seen ? QJsonValue(p.rank) : QJsonValue::Null},
                  {u"mine"_s, p.mine}};
    for (Figure f : h.figures) o.insert(QLatin1String(figureColumn(f)), figureJson(f, p.figures[f]));
    bytes += QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
  }
  return bytes;
}

}  // namespace tessaly::tracking
