/*
 * Reads a row's "Chart" cell into date/count points, writes them as a small CSV-style data file,
 * and builds the texts around saving: the dialog filter, a suggested file name and the trends page
 * link. parse and largestCount serve drawing, and the other functions serve saving and linking.
 * Every function is static and keeps no state; only the two header strings are shared.
 */
#include "keywords/ChartSeries.h"

#include "core/TextHelpers.h"
#include "files/CsvExport.h"

#include <QIODevice>
#include <QUrl>

#include <algorithm>

namespace tessaly {

using namespace Qt::StringLiterals;

const QString ChartSeries::trendsDataHeader = u"Week Ending Date,Search Volume Index"_s;
const QString ChartSeries::volumeDataHeader = u"Date,Search Volume"_s;

QList<ChartPoint> ChartSeries::parse(const QString& chartCell) {
  QList<ChartPoint> points;
  const qsizetype open = chartCell.indexOf(u'>');
  // "not-given" and other cells without a block have no history to draw.
  if (open < 0) return points;
  QStringView block = QStringView(chartCell).mid(open + 1);
  if (const qsizetype close = block.indexOf(u"</Z>"); close >= 0) block = block.left(close);
  block = block.trimmed();

  qsizetype start = 0;
  // A piece is taken only when a "|" closes it, so any text after the last "|" is ignored. For
  // example, "a=1|b=2" yields only the point a=1.
  for (qsizetype bar = block.indexOf(u'|'); bar >= 0; start = bar + 1, bar = block.indexOf(u'|', start)) {
    const QStringView piece = block.mid(start, bar - start);
    const qsizetype eq = piece.indexOf(u'=');
    if (eq < 0) continue;
    const QString date = TrimBlanks(piece.left(eq).toString());
    if (date.isEmpty()) continue;
    bool ok = false;
    // A count that is not a whole number, such as "1.5" or an empty one, still makes a point, with
    // 0 as its value.
    const qint64 count = TrimBlanks(piece.mid(eq + 1).toString()).toLongLong(&ok);
    points.append({date, ok ? count : 0});
  }
  return points;
}

qint64 ChartSeries::largestCount(const QList<ChartPoint>& points) {
  qint64 largest = 0;
  // Because the maximum starts at 0, an empty list, or one holding only negative counts, gives 0.
  for (const ChartPoint& p : points) largest = std::max(largest, p.count);
  return largest;
}

bool ChartSeries::writeDataFile(QIODevice* device, const QString& searchTerm, const QString& countryCode,
                                const QString& header, const QList<ChartPoint>& points, bool formulaGuard) {
  if (!device) return false;
  static const QString crlf = u"\r\n"_s;
  // A line break in a term would start a line of its own in the file.
  QString text = u"Search Phrase: "_s + RemoveNewLinesInCell(searchTerm) + u',' + crlf;
  text += u"Country: "_s + RemoveNewLinesInCell(countryCode) + u',' + crlf;
  text += header + crlf;
  for (const ChartPoint& p : points) {
    QString date = RemoveNewLinesInCell(p.date);
    if (formulaGuard) date = CsvExport::guardFormula(date);
    // Quotes are doubled after the formula guard, so any quote in the guarded text is escaped too.
    // For example, a"b becomes "a""b" in the file.
    date.replace(u'"', u"\"\""_s);
    text += u'"' + date + u"\","_s + QString::number(p.count) + crlf;
  }
  const QByteArray bytes = text.toUtf8();
  // A short write counts as a failure, the same as a device error, which QIODevice reports as -1.
  return device->write(bytes) == bytes.size();
}

QString ChartSeries::dialogFilter(const QString& extension) {
  const QString e = extension.toLower();
  if (e == u"png") return u"PNG Image File (*.png)|*.PNG"_s;
  if (e == u"jpg") return u"JPG Image File (*.jpg)|*.JPG"_s;
  if (e == u"txt") return u"Text File File (*.txt)|*.TXT"_s;
  if (e == u"csv") return u"Comma Separated File (*.csv)|*.CSV"_s;
  return {};
}

QString ChartSeries::suggestedFileName(const QString& searchTerm, const QString& countryCode, const QString& extension) {
  const QString e = extension.toLower();
  QString tail;
  // png and jpg take "-chart.", while txt and csv take "-data.". The extension is kept in
  // lowercase.
  if (e == u"png" || e == u"jpg") tail = u"-chart."_s + e;
  else if (e == u"txt" || e == u"csv") tail = u"-data."_s + e;
  else return {};
  QString term = searchTerm;
  term.replace(u' ', u'_');
  // Only a name is suggested: the dialog opens in the working folder, never somewhere a term points.
  for (const QChar c : {u'/', u'\\', u':'}) term.replace(c, u'_');
  // The country is trimmed but the term is not. For example, term "rose gold", country " us " and
  // extension "TXT" give "rose_gold-us-data.txt".
  QString country = TrimBlanks(countryCode);
  for (const QChar c : {u'/', u'\\', u':'}) country.replace(c, u'_');
  return term + u'-' + country + tail;
}

QString ChartSeries::trendsPageUrl(const QString& trendsRoot, const QString& searchTerm, const QString& countryCode) {
  if (searchTerm.isEmpty() || countryCode.isEmpty()) return {};
  QString root = trendsRoot.trimmed();
  while (root.endsWith(u'/')) root.chop(1);
  // toPercentEncoding also encodes "&", "=", "/" and "?", so a term "a&b" becomes "a%26b" and
  // stays a single value.
  return root + u"/?country="_s + QString::fromLatin1(QUrl::toPercentEncoding(countryCode)) + u"&terms="_s +
         QString::fromLatin1(QUrl::toPercentEncoding(searchTerm));
}

}  // namespace tessaly
