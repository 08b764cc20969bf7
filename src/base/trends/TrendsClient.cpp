/*
 * Runs the ways of filling a trend table, and each run follows the same order: begin, then pages
 * through load, rows through addTrendRow, then finish. begin refuses a start while running_ is
 * set, zeroes the summary and disables the controls. load counts each request and failure in
 * summary_ and sets ended_ when a page ends the run. aborted joins the user's stop flag with
 * ended_, and the loops check it between queries and rows. finish closes any table updates still
 * open, marks the summary stopped only for a user stop, and clears running_.
 */
#include "trends/TrendsClient.h"

#include "core/AppSettings.h"
#include "core/RunState.h"
#include "core/TextHelpers.h"
#include "core/Texts.h"
#include "core/UserPort.h"
#include "engine/RunEngine.h"
#include "keywords/TrendThumbnail.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "trends/TrendCountries.h"
#include "trends/TrendFigures.h"
#include "trends/TrendsAnswers.h"
#include "trends/TrendsPageLoader.h"
#include "trends/TrendsRequests.h"

#include <QDateTime>

namespace tessaly {

namespace {
// E.g. plural(1, "page", "pages") gives "1 page", while plural(3, ...) gives "3 pages". Zero takes
// the plural word.
QString plural(int n, const char* one, const char* many) {
  return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}
}  // namespace

const QString TrendsClient::noDataWarning = QStringLiteral(
    "No data was returned from Pinterest for the keywords. Not all keywords will return data from the Pinterest "
    "trends tool. Try using alternative keywords.");

QString TrendsRunSummary::text() const {
  // The state that ended the run says what to do; page counts would only blur it.
  if (!endedBy.isEmpty()) {
    QString out = endedBy;
    // An ended run reports only the rows it added, e.g. the page's message then "; added 2
    // trends.".
    if (added > 0) out += QStringLiteral("; added ") + plural(added, "trend", "trends");
    return out + QLatin1Char('.');
  }
  // Pages read are those asked for minus those that failed. E.g. 5 requests, 2 failed and 1 added
  // give "Read 3 of 5 pages; added 1 trend; 2 pages did not come." The last reason goes in
  // brackets when it is known.
  const int read = requests - failed;
  QString out = (stopped ? QStringLiteral("Stopped: read %1 of %2") : QStringLiteral("Read %1 of %2"))
                    .arg(read)
                    .arg(plural(requests, "page", "pages"));
  out += QStringLiteral("; added ") + plural(added, "trend", "trends");
  if (withoutHistory > 0)
    out += QStringLiteral("; skipped ") + plural(withoutHistory, "term", "terms") + QStringLiteral(" without history");
  if (failed > 0) {
    out += QStringLiteral("; ") + plural(failed, "page", "pages") + QStringLiteral(" did not come");
    if (!lastFailure.isEmpty()) out += QStringLiteral(" (") + lastFailure + QLatin1Char(')');
  }
  return out + QLatin1Char('.');
}

// loader_ starts at the default loader. defaultLoader_ is kept so that setPageLoader(nullptr) can
// return to it.
TrendsClient::TrendsClient(TrendsPageLoader& loader, const Hosts& hosts, RunState& run, RunEngine& engine,
                           UserPort& port, const QStringList& suffixes, RebuildGrid rebuild)
    : defaultLoader_(loader),
      loader_(&loader),
      hosts_(hosts),
      run_(run),
      engine_(engine),
      port_(port),
      suffixes_(suffixes),
      rebuild_(std::move(rebuild)) {}

// Trimming drops the trailing blank of an empty suffix, so "" gives the bare seed, and seed "cake"
// with suffix "a" gives "cake a". Duplicate suffixes give duplicate queries.
QStringList TrendsClient::generateQueries(const QString& seed, const QStringList& suffixes) {
  QStringList queries;
  queries.reserve(suffixes.size());
  for (const QString& e : suffixes) queries << TrimBlanks(seed + QLatin1Char(' ') + e);
  return queries;
}

bool TrendsClient::addTrendRow(ResultsTable& grid, const QString& term, const TrendSeries& series, const QString& seed,
                               const QString& country) {
  if (term.isEmpty()) return false;
  const int keywordCol = GetColIndex(grid, QStringLiteral("Keyword"));
  // Without a "Keyword" column no duplicate check is made. With one, a term that
  // CheckNoDuplicateIndex reports as present adds nothing.
  if (keywordCol >= 0 && !CheckNoDuplicateIndex(grid, term, keywordCol)) return false;

  const TrendFigures f = TrendFigures::fromCounts(series.counts);
  QString name;
  // Random names are drawn until the picture store does not hold one, so no existing thumbnail is
  // replaced.
  do name = QStringLiteral("image") + CreateRandomString();
  while (grid.pictures().contains(name));
  grid.pictures().add(name, TrendThumbnail::drawLine(series.counts));

  // Row 1 is reused while column 2 of it is blank. A new row is added only when the table has more
  // than one row, more than two columns and text in that cell.
  const bool appendRow = grid.rowCount() > 1 && grid.colCount() > 2 && !grid.cell(2, 1).isEmpty();
  const int row = appendRow ? grid.addRow() : 1;
  // Grows the table when the chosen row lies past its end, e.g. row 1 in a table of one row.
  if (row >= grid.rowCount()) grid.setRowCount(row + 1);
  grid.setRowHeight(row, trendsRowHeight);
  grid.addCheckBox(row, false);
  grid.setCell(0, row, QStringLiteral("<Z>ImageName:") + name + QStringLiteral("|</Z>"));
  const int chartCol = GetColIndex(grid, QStringLiteral("Chart"));
  // The chart column must lie past column 0, which holds the picture name. Its cell shows the
  // picture and keeps the series text between <Z> markers.
  if (chartCol > 0) {
    grid.setCellPicture(chartCol, row, name);
    grid.setCell(chartCol, row, QStringLiteral("<Z>") + series.text() + QStringLiteral("</Z>"));
  }
  // Each value is placed by its column title, not by an index.
  InsertToGridFNC(grid, country, QStringLiteral("Country"), row);
  InsertToGridFNC(grid, seed, QStringLiteral("Seed"), row);
  InsertToGridFNC(grid, term, QStringLiteral("Keyword"), row);
  InsertToGridFNC(grid, f.oneMonthText(), QStringLiteral("1 Month Average"), row);
  InsertToGridFNC(grid, f.threeMonthText(), QStringLiteral("3 Month Average"), row);
  InsertToGridFNC(grid, f.sixMonthText(), QStringLiteral("6 Month Average"), row);
  InsertToGridFNC(grid, f.totalText(), QStringLiteral("Total Average"), row);
  InsertToGridFNC(grid, f.slopeText(), QStringLiteral("Trend Slope"), row);
  InsertToGridFNC(grid, f.spikeText(), QStringLiteral("Trending Spike"), row);
  InsertToGridFNC(grid, GetWordCountStr(term), QStringLiteral("Word Count"), row);
  InsertToGridFNC(grid, QString::number(term.size()), QStringLiteral("Character Count"), row);
  return true;
}

QString TrendsClient::load(const QString& url) {
  // After "Stop" no further page is asked for.
  if (aborted()) return {};
  ++summary_.requests;
  const TrendsPage page = loader_->load(url);
  if (!page.ok) {
    ++summary_.failed;
    summary_.lastFailure = page.message;
    // Only the first run-ending page sets endedBy and warns the user. After it aborted() is true,
    // so no later page is asked for.
    if (page.endsRun && !ended_) {
      ended_ = true;
      summary_.endedBy = page.message;
      ShowWarningMessage(port_, page.message);
    }
    return {};
  }
  // Every page the browser hands over is markup around the answer; each is read as the answer.
  return UnwrapTrendsPage(page.text);
}

// A user stop (myabort of 1) and a run-ending page stop the run alike.
bool TrendsClient::aborted() const { return run_.myabort == 1 || ended_; }

bool TrendsClient::begin(int progressMaximum) {
  // A start from inside a running run (its page wait keeps the window live) is refused, so the
  // first run's rows, counts and summary stay its own.
  if (running_) return false;
  // Each run starts with a zero summary and a cleared stop flag, so an earlier run's stop or ended
  // page does not carry over.
  summary_ = {};
  running_ = true;
  ended_ = false;
  run_.myabort = 0;
  engine_.ControlsState(QStringLiteral("disable"));
  run_.isRunning = true;
  // Progress starts at 0 of the maximum. Latest Trends passes 0 and sets its maximum once the
  // metrics page gives the term count.
  port_.progress(progressMaximum, 0);
  port_.processEvents();
  return true;
}

RunStart TrendsClient::finish(ResultsTable& grid, RunStart outcome) {
  while (grid.isUpdating()) grid.endUpdate();
  // A run ended by a page is reported through endedBy, not as stopped.
  summary_.stopped = outcome == RunStart::Stopped && !ended_;
  engine_.endWithoutRun();
  port_.status(2, QStringLiteral("Done"));
  port_.status(3, QString());
  running_ = false;
  return outcome;
}

RunStart TrendsClient::TrendsBtnClick(ResultsTable& TrendGrid, const QString& seedText, int countryIndex) {
  // This is checked before the empty-seed branch so that a refused start cannot clear the running
  // run's summary.
  if (running_) return RunStart::Refused;
  const QString phrase = TrimBlanks(seedText);
  if (phrase.isEmpty()) {
    summary_ = {};
    ShowWarningMessage(port_, QStringLiteral("Enter a search phrase"));
    return RunStart::Refused;
  }
  const QString display = trendDisplayCode(trendCountryItem(countryIndex));
  const QString request = trendRequestCode(display);
  // The lower-cased phrase is the seed. With n queries, progress goes from 0 to n, one step per
  // query page.
  const QStringList queries = generateQueries(phrase.toLower(), suffixes_);
  const int n = int(queries.size());
  if (!begin(n)) return RunStart::Refused;

  for (int i = 0; i < n; ++i) {
    if (aborted()) return finish(TrendGrid, RunStart::Stopped);
    const QString& query = queries.at(i);
    port_.status(2, QStringLiteral("Seed: \"") + query + QStringLiteral("\" ( ") + QString::number(i + 1) +
                        QStringLiteral(" of ") + QString::number(n) + QStringLiteral(" )"));
    port_.processEvents();
    // A failed page reads as empty text, so its query adds no rows and the loop goes on.
    const QString text = load(PrefixMatchUrl(hosts_.trends, query, request));
    // One moment per page dates all of that page's series alike.
    const QDateTime now = QDateTime::currentDateTime();
    TrendGrid.beginUpdate();
    for (const TrendTermCounts& entry : ReadTermCounts(text, true)) {
      if (aborted()) return finish(TrendGrid, RunStart::Stopped);
      // Prefix-match counts carry no dates, so they are dated back from now. A term with an empty
      // count list still gets one empty piece, which parses to a single count of 0.
      const TrendSeries series = TrendSeries::withSynthesisedDates(trendCountsOf(entry.counts), now);
      if (addTrendRow(TrendGrid, entry.term, series, query, display)) ++summary_.added;
    }
    TrendGrid.endUpdate();
    port_.progress(n, i + 1);
    port_.processEvents();
  }
  return finish(TrendGrid, aborted() ? RunStart::Stopped : RunStart::Ended);
}

RunStart TrendsClient::TrendsLatestBtnClick2(ResultsTable& TrendGrid, int countryIndex) {
  const QString display = trendDisplayCode(trendCountryItem(countryIndex));
  const QString request = trendRequestCode(display);
  if (!begin(0)) return RunStart::Refused;
  port_.status(2, QString());
  port_.status(3, QStringLiteral("Extracting date data"));
  // The pages depend on each other in order. The end date feeds the top-terms address, and the
  // terms and the date feed the metrics address. A failed date page gives an empty date, which is
  // still passed on.
  const QString endDate = ReadLatestDate(load(LatestDateUrl(hosts_.trends)));
  if (aborted()) return finish(TrendGrid, RunStart::Stopped);

  port_.status(3, QStringLiteral("Extracting trending keywords"));
  const QStringList terms = ReadTopTerms(load(TopTrendsUrl(hosts_.trends, endDate, request)));
  if (aborted()) return finish(TrendGrid, RunStart::Stopped);

  port_.status(3, QStringLiteral("Extracting trending statistics"));
  const QString metrics = load(MetricsUrl(hosts_.trends, terms, request, endDate));
  const int total = CountMetricTerms(metrics);
  // The maximum comes from the metrics page itself. done advances once per metric, whether or not
  // a row is added.
  port_.progress(total, 0);

  int done = 0;
  TrendGrid.beginUpdate();
  for (const TrendMetric& metric : ReadMetrics(metrics)) {
    if (aborted()) return finish(TrendGrid, RunStart::Stopped);
    port_.status(2, QStringLiteral("Processing ") + QString::number(done + 1) + QStringLiteral(" of ") +
                        QString::number(total));
    if (metric.series.isEmpty()) {
      // No weekly counts: there is nothing to average or draw, so the term is left out and counted.
      if (!metric.term.isEmpty()) ++summary_.withoutHistory;
    } else if (addTrendRow(TrendGrid, metric.term, metric.series, QStringLiteral("Latest Trends"), display)) {
      ++summary_.added;
    }
    ++done;
    port_.progress(total, done);
  }
  return finish(TrendGrid, aborted() ? RunStart::Stopped : RunStart::Ended);
}

RunStart TrendsClient::importRun(ResultsTable& grid, const QStringList& lines, int countryIndex,
                                              bool related) {
  // As in Generate, this is checked before the warning so that a refused start leaves the running
  // run's summary alone.
  if (running_) return RunStart::Refused;
  bool anyText = false;
  // Only lines holding some non-blank text start a run. E.g. {"", "  "} is refused.
  for (const QString& line : lines) anyText = anyText || !TrimBlanks(line).isEmpty();
  if (!anyText) {
    summary_ = {};
    ShowWarningMessage(port_, QStringLiteral("You must enter at least one keyword phrase."));
    return RunStart::Refused;
  }
  const QString display = trendDisplayCode(trendCountryItem(countryIndex));
  // Progress counts every line, and blank lines still advance it.
  const int n = int(lines.size());
  if (!begin(n)) return RunStart::Refused;

  for (int i = 0; i < n; ++i) {
    if (aborted()) return finish(grid, RunStart::Stopped);
    port_.status(2, QStringLiteral("Processing ") + QString::number(i + 1) + QStringLiteral(" of ") +
                        QString::number(n));
    port_.processEvents();
    const QString keyword = TrimBlanks(lines.at(i));
    // A blank line has no history to ask for.
    if (!keyword.isEmpty()) {
      const QDateTime now = QDateTime::currentDateTime();
      // Keyword mode keeps only the listed term that equals the keyword in any case. If that
      // term's list is empty, it gives one 0 count, so it still adds a row. If the page does not
      // list the term at all, it gives no counts and no row.
      if (!related) {
        const QString text = load(ImportPrefixUrl(hosts_.trends, keyword, display));
        const TrendSeries series =
            TrendSeries::withSynthesisedDates(trendCountsOf(ReadPrefixCounts(text, keyword)), now);
        grid.beginUpdate();
        if (!series.isEmpty() && addTrendRow(grid, keyword, series, QStringLiteral("Import"), display))
          ++summary_.added;
        grid.endUpdate();
      } else {
        const QString text = load(RelatedTermsUrl(hosts_.trends, keyword, display));
        grid.beginUpdate();
        // Related terms keep no empty piece, so a term with an empty count list gives an empty
        // series and no row.
        for (const TrendTermCounts& entry : ReadTermCounts(text, false)) {
          if (aborted()) return finish(grid, RunStart::Stopped);
          const TrendSeries series = TrendSeries::withSynthesisedDates(trendCountsOf(entry.counts), now);
          if (!series.isEmpty() &&
              addTrendRow(grid, entry.term, series, QStringLiteral("Import - Related"), display))
            ++summary_.added;
        }
        grid.endUpdate();
      }
      port_.status(3, QString());
    }
    port_.progress(n, i + 1);
    port_.processEvents();
  }
  // A stop after the last line still reports Stopped, and the no-data warning follows only a run
  // that read every line.
  if (aborted()) return finish(grid, RunStart::Stopped);
  // Shown when no row was added, e.g. when every keyword is already in the table or the site lists
  // none.
  if (summary_.added == 0) ShowWarningMessage(port_, noDataWarning);
  return finish(grid, RunStart::Ended);
}

// Both Import modes share importRun, and only the related flag differs.
RunStart TrendsClient::GetTrendsDataKeywords(ResultsTable& TrendGrid, const QStringList& lines,
                                                          int countryIndex) {
  return importRun(TrendGrid, lines, countryIndex, false);
}

RunStart TrendsClient::GetTrendsDataRelated(ResultsTable& TrendGrid, const QStringList& lines,
                                                         int countryIndex) {
  return importRun(TrendGrid, lines, countryIndex, true);
}

// Nothing changes unless the user confirms. ClearFilters gets rebuild_ too, and the table is
// rebuilt only when a rebuild function was given.
bool TrendsClient::TrendsClearBtnClick(ResultsTable& TrendGrid) {
  if (!ConfirmMessage(port_, QStringLiteral("Clear all data?"))) return false;
  ClearFilters(TrendGrid, rebuild_);
  if (rebuild_) rebuild_(TrendGrid);
  return true;
}

}  // namespace tessaly
