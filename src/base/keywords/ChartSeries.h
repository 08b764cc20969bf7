#pragma once
// A row's history as the large chart windows read it from the row's "Chart" cell
// ("<Z>date=count|date=count|...|</Z>"), the chart data files saved from it, and the small texts
// around those files (dialog filters, suggested names, the trends page of a term).
#include <QList>
#include <QString>

class QIODevice;

namespace tessaly {

struct ChartPoint {
  QString date;      // the label on the X axis, as the service gave it
  qint64 count = 0;  // 0 when the text was not a whole number
  bool operator==(const ChartPoint&) const = default;
};

class ChartSeries {
public:
  // Data file column headers of the two chart windows.
  static const QString trendsDataHeader;  // "Week Ending Date,Search Volume Index"
  static const QString volumeDataHeader;  // "Date,Search Volume"

  // The entries of a "Chart" cell in order. Everything up to the first ">" is dropped and the
  // block ends at the next "</Z>". Only pieces closed by "|" count, and a piece without "=" or
  // without a date carries nothing to plot, so it is skipped rather than drawn as a nameless 0.
  static QList<ChartPoint> parse(const QString& chartCell);
  static qint64 largestCount(const QList<ChartPoint>& points);

  // The data file (TXT and CSV share it): "Search Phrase: <term>,", "Country: <code>,", the
  // header, then one "\"date\",count" line per point; CR LF after every line; UTF-8 without a
  // byte-order mark. Dates are web text: inner quotes are doubled and, with `formulaGuard`, a
  // date a spreadsheet would run as a formula is defused. False when the device fails.
  static bool writeDataFile(QIODevice* device, const QString& searchTerm, const QString& countryCode,
                            const QString& header, const QList<ChartPoint>& points, bool formulaGuard = true);

  // "png", "jpg", "txt", "csv": the save dialog's filter (description "|" pattern) and the name it
  // suggests, "<term with spaces as _>-<trimmed country>-chart.png" / "-data.txt". Empty for any
  // other extension.
  static QString dialogFilter(const QString& extension);
  static QString suggestedFileName(const QString& searchTerm, const QString& countryCode, const QString& extension);

  // The trends site's start page for a term: "<root>/?country=<code>&terms=<term>", both values
  // percent-encoded whole, so no text of a cell can add a parameter or leave the page.
  // Empty when the term or the code is empty.
  static QString trendsPageUrl(const QString& trendsRoot, const QString& searchTerm, const QString& countryCode);
};

}  // namespace tessaly
