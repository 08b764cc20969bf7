/*
 * Turns a viewer cell's text into lines, cuts each line down to its bare annotation, and looks up
 * a search count for each one with one interest request per attempt. AnnotationItems and
 * AnnotationOfLine feed AnnotationCountLookup::run. run calls countOf for each non-blank line,
 * rewrites the line with CountedLine, and joins the counted lines into the summary.
 * WriteAnnotationSummary puts that summary back only while the cell still holds the text the
 * viewer opened with. The stop_ flag is shared by stop(), the loop in run and each request's
 * abortFlag, so one stop ends both the request in flight and the loop.
 */
#include "keywords/AnnotationCounts.h"

#include "collectors/Annotations.h"
#include "core/HttpFetcher.h"
#include "core/ParsedAnswer.h"
#include "core/PinterestRequests.h"
#include "core/TextHelpers.h"
#include "core/Texts.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

namespace tessaly {

QStringList AnnotationItems(const QString& cellText) {
  QStringList out;
  if (cellText.isEmpty() || cellText == notGivenText) return out;
  QStringList parts;
  // Without "(" a plain "," separates items. Once counts are present, "2,345" carries its own
  // comma, so ", " is first mapped to "|". For example, "rose gold (2,345), pink (10)" becomes
  // "rose gold (2,345)|pink (10)" and splits into two parts.
  if (!cellText.contains(QLatin1Char('('))) {
    parts = cellText.split(QLatin1Char(','));
  } else {
    parts = QString(cellText).replace(QLatin1String(", "), QLatin1String("|")).split(QLatin1Char('|'));
  }
  for (const QString& p : parts) {
    const QString t = p.trimmed();
    if (!t.isEmpty()) out.append(t);
  }
  return out;
}

QString AnnotationOfLine(const QString& line) {
  // Only the first "(" matters, so "a (b) (c)" gives "a". A line that starts with "(" gives an
  // empty annotation, which the callers skip.
  const qsizetype open = line.indexOf(QLatin1Char('('));
  return (open < 0 ? line : line.left(open)).trimmed();
}

QStringList AnnotationKeywords(const QStringList& lines) {
  QStringList out;
  for (const QString& line : lines) {
    const QString a = AnnotationOfLine(line);
    if (!a.isEmpty()) out.append(a);
  }
  return out;
}

bool NoAnnotationKeywords(const QString& memoText) {
  return memoText.isEmpty() || memoText.trimmed() == notGivenText;
}

QString AnnotationCountUrl(const QString& root, const QString& annotation, const QString& random12,
                           qint64 timeStamp) {
  // InterestUrl encodes both values once; a blank in the interest travels as "+".
  const QString page = QStringLiteral("/ideas/") + QString(annotation).replace(QLatin1Char(' '), QLatin1Char('-')) +
                       QLatin1Char('/') + random12 + QLatin1Char('/');
  return InterestUrl(root, annotation, page, timeStamp);
}

qint64 InternalSearchCount(const QString& answer) {
  const ParsedAnswer parsed(answer);
  if (!parsed.isObject()) return 0;
  const QString v = parsed.value(QStringLiteral("resource_response|data|internal_search_count"));
  bool ok = false;
  const qint64 n = v.toLongLong(&ok);
  if (ok) return n;
  const double d = v.toDouble(&ok);  // written as 1.2e4 or 12000.0
  // The ±9e18 bound keeps the cast inside qint64. A value that is out of range or not a number
  // counts as 0, the same as a missing one.
  return ok && d >= -9e18 && d <= 9e18 ? qint64(d) : 0;
}

QString CountedLine(const QString& annotation, qint64 count) {
  return annotation + QStringLiteral(" (") + InsertNumberCommas(QString::number(count)) + QLatin1Char(')');
}

int AnnotationViewerColumn(const ResultsTable& grid) {
  const TableInfo* info = tableInfoByName(grid.name());
  if (!info || info->annotationViewerColumn.isEmpty()) return -1;
  return ColExists(grid, info->annotationViewerColumn);
}

bool WriteAnnotationSummary(ResultsTable& grid, int row, const QString& openedWith, const QString& summary) {
  const int col = AnnotationViewerColumn(grid);
  // Column 0 and row 0 are refused as well as rows past the end, so a -1 from
  // AnnotationViewerColumn writes nothing and returns false.
  if (col <= 0 || row < 1 || row >= grid.rowCount()) return false;
  if (grid.cell(col, row) != openedWith) return false;
  grid.setCell(col, row, summary);
  return true;
}

AnnotationCountLookup::AnnotationCountLookup(const Annotations& scraper, const HttpFetcher& fetcher, QString root)
    : scraper_(scraper), fetcher_(fetcher), root_(std::move(root)) {
  while (root_.endsWith(QLatin1Char('/'))) root_.chop(1);
}

qint64 AnnotationCountLookup::countOf(const QString& annotation, int& requests) {
  qint64 count = 0;
  // At most two requests are made. A non-zero count ends the loop at once. A 0, which is also what
  // a failed request or an unreadable answer yields, is asked once more with a fresh random string
  // and timestamp, and the second value stands. A raised stop_ prevents any further attempt.
  for (int attempt = 0; attempt < 2 && stop_ == 0; ++attempt) {
    HttpRequest request = scraper_.scrapeRequest(
        AnnotationCountUrl(root_, annotation, CreateRandomStringNumber(12), PinterestTimeStamp()));
    // Our own flag: a stop here must not be taken for the "Stop" of a collector's run.
    request.abortFlag = &stop_;
    const HttpResult r = fetcher_.sendWaiting(request);
    // Every request sent is counted, whether it succeeded or not, and it is added to the caller's
    // total through the reference.
    ++requests;
    count = r.ok() ? InternalSearchCount(HttpFetcher::decodeBody(r.body, r.contentType)) : 0;
    if (count != 0) break;
  }
  return count;
}

AnnotationCountLookup::Result AnnotationCountLookup::run(const QStringList& lines,
                                                         const std::function<void(int, int)>& before,
                                                         const std::function<void(int, const QString&)>& after) {
  Result result;
  result.lines = lines;
  // Cleared here so that a stop() left over from an earlier run does not end this one before it
  // starts.
  stop_ = 0;
  running_ = true;
  QStringList counted;
  const int total = int(lines.size());
  for (int i = 0; i < total; ++i) {
    if (stop_ != 0) break;
    const QString annotation = AnnotationOfLine(lines.at(i));
    if (annotation.isEmpty()) continue;  // a blank line names nothing to ask for
    if (before) before(i, total);
    const qint64 count = countOf(annotation, result.requests);
    if (stop_ != 0) break;  // a count cut short is no count
    // result.lines starts as a copy of the input, so only line i is replaced. Blank lines and
    // lines never reached keep their text.
    result.lines[i] = CountedLine(annotation, count);
    counted.append(result.lines.at(i));
    if (after) after(i, result.lines.at(i));
  }
  // A run is complete only when no stop arrived, even if every line had already been counted.
  result.complete = stop_ == 0;
  result.summary = counted.join(QStringLiteral(", "));
  running_ = false;
  return result;
}

}  // namespace tessaly
