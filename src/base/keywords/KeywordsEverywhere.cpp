/*
 * Talks to the keyword-data API and writes its answers into a results table. GetDataBtnClick walks
 * the table, gathers rows whose Volume is still the placeholder into batches of at most
 * maxKeywords, and hands each batch to GetAPI. GetAPI posts through send, which builds the address
 * with apiUrl and adds the bearer header, then applyAnswer matches answer entries back to rows and
 * fills the figure columns. GetCredits uses the same send path. running_ blocks a second run while
 * one is out, and run_.myabort is polled between rows to stop.
 */
#include "keywords/KeywordsEverywhere.h"

#include "core/AppSettings.h"
#include "core/HttpFetcher.h"
#include "core/ParsedAnswer.h"
#include "core/RunState.h"
#include "core/TextHelpers.h"
#include "core/Texts.h"
#include "core/UserPort.h"
#include "keywords/KeFigures.h"
#include "keywords/TrendThumbnail.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include <QDateTime>
#include <QLocale>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tessaly {

using namespace Qt::StringLiterals;

const QString KeywordsEverywhere::emptyKeyWarning =
    u"The Keywords Everywhere API key is empty. Click the \"Get Key\" button to get your Keywords Everywhere API "
    u"Key. The \"Keywords Everywhere\" section of the user guide (Help) tells more."_s;
const QString KeywordsEverywhere::emptyGridWarning =
    u"The data grid is empty. You must add keywords before extracting search volume data from the Keywords "
    u"Everywhere service."_s;
const QString KeywordsEverywhere::invalidKeyWarning =
    u"The api key is not valid. Make sure you entered the correct api key. Click the \"Get Key\" button to get your "
    u"Keywords Everywhere API key."_s;
const QString KeywordsEverywhere::noCreditsWarning =
    u"The Keywords Everywhere system has retuned an error message saying you have insufficient credits in your "
    u"account. You must add more credits to your Keywords Everywhere account before you continue."_s;

namespace {

// Whatever an answer or a library says, the key itself never reaches the user's screen or a log.
QString withoutKey(QString message, const QString& apiKey) {
  // An empty key has nothing to hide, so the message is returned as it is.
  if (!apiKey.isEmpty()) message.replace(apiKey, u"***"_s);
  return message;
}

}  // namespace

QString KeRunSummary::text() const {
  // Each plural "s" follows its own count: filled 1, waiting 1, requests 1 give "Filled 1 of 1
  // keyword in 1 request."
  QString out = u"Filled %1 of %2 keyword%3 in %4 request%5"_s.arg(filled)
                    .arg(waiting)
                    .arg(waiting == 1 ? u""_s : u"s"_s)
                    .arg(requests)
                    .arg(requests == 1 ? u""_s : u"s"_s);
  if (failedRequests > 0)
    out += u"; %1 request%2 failed"_s.arg(failedRequests).arg(failedRequests == 1 ? u""_s : u"s"_s);
  if (stopped) out += u"; stopped"_s;
  return out + u'.';
}

KeywordsEverywhere::KeywordsEverywhere(const HttpFetcher& fetcher, const Hosts& hosts, RunState& run, UserPort& port)
    : fetcher_(fetcher), hosts_(hosts), run_(run), port_(&port) {}

QString KeywordsEverywhere::apiUrl(const QString& path, QString* why) const {
  // Trailing slashes are trimmed so a path starting with "/" joins without a double slash.
  QString root = hosts_.keywordsEverywhere.trimmed();
  while (root.endsWith(u'/')) root.chop(1);
  const QUrl url(root + path);
  const QString scheme = url.scheme().toLower();
  const bool local = scheme == u"http"_s && url.host() == u"127.0.0.1"_s;
  if (!url.isValid() || url.host().isEmpty() || (scheme != u"https"_s && !local) || !url.userInfo().isEmpty()) {
    if (why)
      *why = u"The Keywords Everywhere address \"%1\" is not used: the API key is only sent over https."_s.arg(
          url.toDisplayString(QUrl::RemoveUserInfo));
    return {};
  }
  return root + path;
}

HttpResult KeywordsEverywhere::send(const QString& path, const QString& apiKey,
                                    const QList<QPair<QString, QString>>* form, QString* failure) const {
  QString why;
  const QString url = apiUrl(path, &why);
  // A refused address comes back as a FetchError::Other result with `failure` set, so callers
  // handle it like any failed fetch and nothing is sent.
  if (url.isEmpty()) {
    *failure = why;
    HttpResult refused;
    refused.error = FetchError::Other;
    return refused;
  }
  HttpRequest request = form ? HttpRequest::form(url, *form) : HttpRequest::get(url);
  // The key is trimmed so blanks pasted around it do not enter the header.
  request.headers << "Authorization: Bearer " + apiKey.trimmed().toUtf8() << "Accept: application/json";
  request.compressed = true;
  request.followRedirects = false;  // a redirect would carry the key to wherever it points
  // The body is capped at 8 MiB.
  request.maxBodyBytes = 8LL * 1024 * 1024;
  // An answer of at most 90 keywords is small: the time-out bounds the whole of it, as it does
  // every answer.
  HttpResult r = fetcher_.sendWaiting(request);
  if (!r.ok()) {
    // A status names the failure only when the status was the failure: an answer that began
    // with 200 and then stalled is a time-out, not "HTTP 200 (OK)".
    const QString what = r.error == FetchError::Http ? u"HTTP %1 (%2)"_s.arg(r.status).arg(r.reason())
                         : r.error == FetchError::Timeout ? u"it stalled: "_s + r.message
                                                          : (r.message.isEmpty() ? u"no answer"_s : r.message);
    *failure = withoutKey(u"The Keywords Everywhere request failed: %1."_s.arg(what), apiKey);
  }
  return r;
}

void KeywordsEverywhere::showCredits(const QString& number) {
  if (onCredits) onCredits(u"Available Credits: "_s + InsertNumberCommas(number));
}

QString KeywordsEverywhere::GetCredits(const QString& apiKey) {
  // An empty key returns at once, with no request and no warning.
  if (apiKey.trimmed().isEmpty()) return {};
  QString failure;
  const HttpResult r = send(u"/v1/account/credits"_s, apiKey, nullptr, &failure);
  const QString body = QString::fromUtf8(r.body);
  if (!r.ok()) {
    // A body holding the 401 text gets the specific invalid-key warning; any other failure gets
    // send's message, already cleared of the key.
    if (body.toLower().contains(u"401 missing or invalid api key"_s)) port_->warning(invalidKeyWarning);
    else port_->warning(failure);
    return {};
  }
  // The credits are the text between the first "[" and the next "]": a body "[12345]" gives
  // "12345", shown as "12,345".
  const qsizetype open = body.indexOf(u'[');
  const qsizetype close = open < 0 ? -1 : body.indexOf(u']', open + 1);
  const QString number = close < 0 ? QString() : body.mid(open + 1, close - open - 1).trimmed();
  bool isNumber = false;
  number.toDouble(&isNumber);
  if (!isNumber) {
    port_->warning(u"The Keywords Everywhere credits answer could not be read."_s);
    return {};
  }
  showCredits(number);
  return InsertNumberCommas(number);
}

void KeywordsEverywhere::addKeywords(ResultsTable& grid, const QStringList& lines) const {
  const int keywordCol = GetColIndex(grid, u"Keyword"_s);
  grid.beginUpdate();
  for (const QString& line : lines) {
    int row = -1;
    // A table holding a single all-blank data row has that row filled instead of a new row being
    // appended after it.
    if (grid.rowCount() == 2) {
      bool blank = true;
      for (int c = 1; c < grid.colCount() && blank; ++c) blank = grid.cell(c, 1).isEmpty();
      if (blank) row = 1;
    }
    if (row < 0) row = grid.addRow();
    grid.addCheckBox(row, false);
    // Every data cell starts as nothingText, so Volume holds the placeholder that GetDataBtnClick
    // treats as waiting.
    for (int c = 1; c < grid.colCount(); ++c) grid.setCell(c, row, nothingText);
    // Without a Keyword column the row keeps only placeholders.
    if (keywordCol > 0) grid.setCell(keywordCol, row, line.trimmed());
  }
  grid.endUpdate();
}

QList<QPair<QString, QString>> KeywordsEverywhere::formFields(const Batch& batch, const KeRequestOptions& o) {
  QList<QPair<QString, QString>> fields{
      {u"dataSource"_s, o.dataSource}, {u"country"_s, o.country}, {u"currency"_s, o.currency}};
  // One "kw[]" field per batch entry, in batch order, after the three fixed fields.
  for (const auto& entry : batch) fields.append({u"kw[]"_s, entry.first});
  return fields;
}

QString KeywordsEverywhere::dateText(const QDateTime& when) {
  // The C locale keeps day and month names and am/pm in English whatever the system locale.
  return QLocale::c().toString(when, u"ddd MMM, d yyyy h:mm:ss ap"_s);
}

KeRunSummary KeywordsEverywhere::GetDataBtnClick(ResultsTable& grid, const QString& apiKey,
                                                 const KeRequestOptions& options) {
  KeRunSummary summary;
  // refused stays true for every early return before a request; it is cleared only once the run
  // really starts.
  summary.refused = true;
  if (apiKey.trimmed().isEmpty()) {
    port_->warning(emptyKeyWarning);
    return summary;
  }
  if (isGridEmpty(grid)) {
    port_->warning(emptyGridWarning);
    return summary;
  }
  QString why;
  if (apiUrl(u"/v1/get_keyword_data"_s, &why).isEmpty()) {
    port_->warning(why);
    return summary;
  }
  // A second start from the window while a batch is out would interleave with this run.
  if (running_) return summary;
  summary.refused = false;
  running_ = true;

  const int keywordCol = GetColIndex(grid, u"Keyword"_s);
  const int volumeCol = GetColIndex(grid, u"Volume"_s);
  // The abort flag is cleared first so an earlier stop does not end this run at once.
  run_.myabort = 0;
  run_.isRunning = true;
  // last is fixed at the start; the loop also checks r < rowCount because processEvents runs while
  // the table is being walked.
  const int last = grid.rowCount() - 1;
  port_->progress(last, 0);

  Batch batch;
  // Every flush counts as a request; a -1 from GetAPI counts as failed and adds nothing, and the
  // batch is emptied either way.
  auto flush = [&] {
    ++summary.requests;
    const int filled = GetAPI(grid, batch, apiKey, options);
    if (filled < 0) ++summary.failedRequests;
    else summary.filled += filled;
    batch.clear();
  };
  for (int r = 1; r <= last && r < grid.rowCount(); ++r) {
    if (run_.myabort) {
      summary.stopped = true;
      // On a stop the half-built batch is dropped unsent, so its rows stay waiting for a later
      // run.
      batch.clear();
      break;
    }
    const QString keyword = keywordCol > 0 ? grid.cell(keywordCol, r).trimmed() : QString();
    // Only rows with a keyword and a Volume exactly equal to nothingText join, so a rerun sends
    // just the rows still left.
    if (!keyword.isEmpty() && volumeCol > 0 && grid.cell(volumeCol, r) == nothingText) {
      batch.append({keyword, r});
      ++summary.waiting;
    }
    // A batch goes out as soon as it holds 90: 200 waiting rows give requests of 90, 90 and 20,
    // the last from the flush after the loop.
    if (batch.size() >= maxKeywords) flush();
    port_->progress(last, r);
    // Pending events run between rows, before the next check of run_.myabort.
    port_->processEvents();
  }
  if (!batch.isEmpty()) flush();

  port_->progress(-1, 0);
  run_.isRunning = false;
  running_ = false;
  return summary;
}

int KeywordsEverywhere::GetAPI(ResultsTable& grid, const Batch& batch, const QString& apiKey,
                               const KeRequestOptions& options) {
  const auto fields = formFields(batch, options);
  QString failure;
  const HttpResult r = send(u"/v1/get_keyword_data"_s, apiKey, &fields, &failure);
  // The body is checked for the 401 and 402 texts before r.ok(), so their specific warnings win
  // over send's general message; an HTTP 402 carrying "402 insufficient credits" shows
  // noCreditsWarning.
  const QString lower = QString::fromUtf8(r.body).toLower();
  if (lower.contains(u"401 missing or invalid api key"_s)) {
    port_->warning(invalidKeyWarning);
    return -1;
  }
  if (lower.contains(u"402 insufficient credits"_s)) {
    port_->warning(noCreditsWarning);
    return -1;
  }
  if (!r.ok()) {
    port_->warning(failure);
    return -1;
  }
  const int filled = applyAnswer(grid, batch, r.body, options);
  // -1 from applyAnswer means the body was not a JSON object; the whole batch is reported as still
  // waiting.
  if (filled < 0) {
    port_->warning(u"The Keywords Everywhere answer was not JSON (%1 keyword%2 left waiting)."_s.arg(batch.size())
                      .arg(batch.size() == 1 ? u""_s : u"s"_s));
    return -1;
  }
  return filled;
}

int KeywordsEverywhere::applyAnswer(ResultsTable& grid, const Batch& batch, const QByteArray& body,
                                    const KeRequestOptions& options) {
  // Numbers are read as the text they were written with, so a value reads the same whether the
  // service sends it as a number or as a string.
  const ParsedAnswer doc(body);
  if (!doc.isObject()) return -1;

  const QString credits = doc.memberText(u"credits"_s);
  // The credits label is refreshed from any answer that carries credits.
  if (!credits.isEmpty()) showCredits(credits);

  const ParsedAnswer data = doc.node(u"data"_s);
  // A JSON object without a data array fills nothing but returns 0, so it does not count as a
  // failed request.
  if (!data.isArray()) return 0;

  const int chartCol = GetColIndex(grid, u"Chart"_s);
  const int keywordCol = GetColIndex(grid, u"Keyword"_s);
  // One date text is used for every row of this answer.
  const QString now = dateText(QDateTime::currentDateTime());
  QList<int> done;
  int filled = 0;
  grid.beginUpdate();
  for (const ParsedAnswer& element : data.items()) {
    if (!element.isObject()) continue;
    const QString keyword = element.memberText(u"keyword"_s);
    if (keyword.isEmpty()) continue;
    int row = -1;
    for (const auto& entry : batch) {
      // Matched case-insensitively; the first matching batch entry gives the row.
      if (entry.first.compare(keyword, Qt::CaseInsensitive) == 0) {
        row = entry.second;
        break;
      }
    }
    // The same keyword twice in a batch fills the first row only; a second answer for a row
    // already filled in this batch leaves it as it is.
    if (row < 1 || row >= grid.rowCount() || done.contains(row)) continue;
    // The row may have been emptied or edited while the request was out.
    if (keywordCol > 0 && grid.cell(keywordCol, row).trimmed().compare(keyword, Qt::CaseInsensitive) != 0) continue;

    QList<qint64> volumes;
    QString series;
    for (const ParsedAnswer& month : element.items(u"trend"_s)) {
      if (!month.isObject()) continue;
      bool ok = false;
      const QString value = month.memberText(u"value"_s);
      const qint64 v = value.toLongLong(&ok);
      // A month whose value is not an integer counts as 0 in the volumes, though its text still
      // enters the series.
      volumes.append(ok ? v : 0);
      // Each month adds "month, year=value|" to the series, e.g. a value of 1200 ends its entry
      // with "=1200|".
      series += month.memberText(u"month"_s) + u", "_s + month.memberText(u"year"_s) + u'=' + value + u'|';
    }
    const KeFigures f = KeFigures::fromVolumes(volumes);
    if (!volumes.isEmpty()) {
      // A random name gives each thumbnail its own entry in the table's picture store.
      const QString name = u"image"_s + CreateRandomString();
      grid.pictures().add(name, TrendThumbnail::draw(volumes));
      if (chartCol > 0) {
        grid.setCellPicture(chartCol, row, name);
        grid.setCell(chartCol, row, u"<Z>"_s + series + u"</Z>"_s);
      }
    } else if (chartCol > 0) {
      grid.setCellPicture(chartCol, row, QString());
      grid.setCell(chartCol, row, notGivenText);
    }
    InsertToGridFNC(grid, f.oneMonth, u"1 Month Average"_s, row);
    InsertToGridFNC(grid, f.threeMonth, u"3 Month Average"_s, row);
    InsertToGridFNC(grid, f.sixMonth, u"6 Month Average"_s, row);
    InsertToGridFNC(grid, f.total, u"Total Average"_s, row);
    InsertToGridFNC(grid, f.slope, u"Trend Slope"_s, row);
    InsertToGridFNC(grid, f.spike, u"Trending Spike"_s, row);

    grid.addCheckBox(row, false);
    grid.setRowHeight(row, trendsRowHeight);
    // The keyword is written in the answer's spelling, so its letter case may differ from what the
    // table held.
    InsertToGridFNC(grid, keyword, u"Keyword"_s, row);
    InsertToGridFNC(grid, GetWordCountStr(keyword), u"Word Count"_s, row);
    InsertToGridFNC(grid, QString::number(keyword.size()), u"Character Count"_s, row);
    InsertToGridFNC(grid, options.countryDisplay.isEmpty() ? u"Global"_s : options.countryDisplay, u"Country"_s, row);
    const QString vol = element.memberText(u"vol"_s);
    InsertToGridFNC(grid, vol.isEmpty() ? notGivenText : InsertNumberCommas(vol), u"Volume"_s, row);
    const ParsedAnswer cpc = element.node(u"cpc"_s);
    QString cpcText = notGivenText;
    // The currency text is followed directly by the value, e.g. currency "$" and value "0.45" give
    // "$0.45".
    if (cpc.isObject()) cpcText = cpc.memberText(u"currency"_s) + cpc.memberText(u"value"_s);
    InsertToGridFNC(grid, cpcText, u"CPC"_s, row);
    bool isNumber = false;
    const double competition = element.memberText(u"competition"_s).toDouble(&isNumber);
    // Competition becomes a whole percentage: 0.734 gives 73.4, rounded to "73", with any grouping
    // commas removed.
    InsertToGridFNC(grid, isNumber ? keFormatNumber(std::round(competition * 100), 0).remove(u',') : notGivenText,
                    u"Competition"_s, row);
    InsertToGridFNC(grid, now, u"Date"_s, row);
    // The row goes into done so a later entry naming the same row is skipped.
    done.append(row);
    ++filled;
  }
  grid.endUpdate();
  return filled;
}

}  // namespace tessaly
