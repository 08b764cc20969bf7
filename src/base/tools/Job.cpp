/*
 * Runs one Query into a ResultsTable through the workbench's tools and gathers one JobSummary.
 * start() calls launch(), which maps each QueryTool to its collector call and returns a RunStart.
 * Then, by the tool's family, start() waits for the run engine's runFinished, waits for the
 * annotation collectors' idle callback, or ends at once. end() fills the summary from that
 * family's source (engine summary, table rows, or the generator, trends or KE summaries), adds any
 * run bound that cut the run short, and emits finished(). wait() runs a local event loop until
 * that signal.
 */
#include "tools/Job.h"

#include "core/Texts.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"
#include "keywords/KeLists.h"
#include "trends/TrendCountries.h"

#include <QEventLoop>

#include <algorithm>

namespace tessaly {

namespace {

// A user's boards are listed to the end when the query asks for all of them.
constexpr int kAllBoards = 100'000;

// The first row is not counted, matching end(), which scans from row 1. For example, a grid of 6
// rows gives 5, and a grid isGridEmpty reports as empty gives 0.
int tableRows(const ResultsTable& table) { return isGridEmpty(table) ? 0 : table.rowCount() - 1; }

// A country the list does not have reads as its first item, as the window's list starts.
int countryIndex(const Query& q) { return std::max(0, trendCountryIndex(q.country)); }

}  // namespace

Job::Job(Workbench& bench, Query query, ResultsTable& table, QObject* parent)
    : QObject(parent), bench_(bench), query_(std::move(query)), table_(table) {}

// Disconnecting keeps a later runFinished on the shared engine from calling end() on a destroyed
// job. The idle callback captures `this`, so it is cleared only when this job installed it.
Job::~Job() {
  QObject::disconnect(engineDone_);
  if (ownsIdle_) bench_.annotations().collectors.setOnIdle({});
}

// The three annotation tools, Keywords, the four trends tools and KeData each have their own
// summary source. Every other tool (pins, boards, people) is a detail run on the engine.
Job::Family Job::familyOf(QueryTool tool) {
  switch (tool) {
    case QueryTool::AnnotationSearch:
    case QueryTool::AnnotationPins:
    case QueryTool::AnnotationKeywords:
      return Family::Annotations;
    case QueryTool::Keywords:
      return Family::Keywords;
    case QueryTool::TrendsGenerate:
    case QueryTool::TrendsKeywords:
    case QueryTool::TrendsRelated:
    case QueryTool::TrendsLatest:
      return Family::Trends;
    case QueryTool::KeData:
      return Family::Ke;
    default:
      return Family::Detail;
  }
}

RunStart Job::start() {
  // The reset keeps a job that is started again from carrying over counts or text from its last
  // run.
  summary_ = JobSummary{};
  summary_.start = launch();
  // Everything here runs on the main thread and nothing between the check and the connection
  // lets events through, so an end cannot slip past unseen.
  running_ = false;
  const Family family = familyOf(query_.tool);
  // A detail run waits only when launch reported Running and the engine is still active. If the
  // engine has already stopped, end() runs now and reads its lastSummary directly.
  if (family == Family::Detail && summary_.start == RunStart::Running && bench_.engine().isActive()) {
    running_ = true;
    // The lambda disconnects itself first, so a later run on the same shared engine cannot end
    // this job a second time.
    engineDone_ = connect(&bench_.engine(), &RunEngine::runFinished, this, [this] {
      QObject::disconnect(engineDone_);
      end();
    });
  } else if (family == Family::Annotations && !bench_.annotations().collectors.idle()) {
    running_ = true;
    // Left in place until the job goes: clearing it from inside would destroy the call running.
    ownsIdle_ = true;
    // The running_ guard makes any idle call after the job has ended do nothing, so end() runs
    // once.
    bench_.annotations().collectors.setOnIdle([this] {
      if (running_) end();
    });
  }
  // Every path that leaves nothing going ends here, so the summary is complete when start()
  // returns. KeData always ends here, because its request finishes inside launch().
  if (!running_) end();
  return summary_.start;
}

RunStart Job::launch() {
  Workbench& b = bench_;
  const int threads = b.numThreads();
  const int rowHeight = b.pictureSize(query_.table());
  // The trimmed phrase serves only as a board id or user name. Other tools get terms.value(0)
  // untrimmed, which is empty when there are no terms.
  const QString phrase = query_.terms.value(0).trimmed();
  switch (query_.tool) {
    case QueryTool::PinSearch: {
      PinSearch::Options o;
      o.phrase = query_.terms.value(0);
      o.scope = query_.scope;
      o.total = query_.total;
      o.rowHeight = rowHeight;
      o.numThreads = threads;
      return b.pins().search.SearchBtnClickThreads(table_, o);
    }
    case QueryTool::PinCategories: {
      CategorySearch::Options o;
      for (const QString& t : query_.terms) o.categories << CategorySearch::CategoryKeyFor(t);
      o.total = query_.total;
      o.rowHeight = rowHeight;
      o.numThreads = threads;
      return b.pins().categories.CategorySearchBtnClickThreads(table_, o);
    }
    case QueryTool::PinLinks:
      return b.pins().links.ManualAnalyzeBtnClickThreads(table_, query_.termText(), rowHeight, threads);
    case QueryTool::PinsOfBoard:
    case QueryTool::PinsOfUser: {
      AnalyzePins& analyze = b.pins().analyze;
      const bool board = query_.tool == QueryTool::PinsOfBoard;
      // The board/user analysis tool is shared on the workbench, so its source and ids are
      // overwritten before each GoBtnClick.
      analyze.source = board ? TableId::Boards : TableId::Users;
      analyze.boardId = board ? phrase : QString();
      analyze.userName = board ? QString() : phrase;
      // The window knows the item's pin count from its row; here the wanted total stands for it.
      analyze.totalPins = query_.total;
      const QStringList addresses = analyze.GoBtnClick(QString::number(query_.total));
      // When doExtract is false, there is nothing to extract, and the job reports Ended without
      // starting a run.
      if (!analyze.doExtract) return RunStart::Ended;
      // The list's page addresses go one per line into the pasted-link import, as if the user had
      // pasted them.
      return b.pins().links.ManualAnalyzeBtnClickThreads(table_, addresses.join(QLatin1Char('\n')), rowHeight,
                                                         threads);
    }
    case QueryTool::BoardSearch: {
      BoardSearch::Options o;
      o.phrase = query_.terms.value(0);
      o.total = query_.total;
      o.rowHeight = rowHeight;
      o.numThreads = threads;
      return b.boards().search.BoardsSearchBtnClickThreads(table_, o);
    }
    case QueryTool::BoardLinks:
      return b.boards().search.ImportBoardLinks(table_, query_.terms, rowHeight, threads);
    case QueryTool::BoardsOfUser: {
      AnalyzeBoards& analyze = b.boards().analyze;
      analyze.source = TableId::Users;
      analyze.userName = query_.terms.value(0);
      analyze.totalBoards = kAllBoards;
      const QStringList addresses =
          analyze.GoBtnClick(query_.total == 0 ? QStringLiteral("All") : QString::number(query_.total));
      if (!analyze.doExtract) return RunStart::Ended;
      return b.boards().search.ImportBoardLinks(table_, addresses, rowHeight, threads);
    }
    case QueryTool::PeopleSearch:
    case QueryTool::PeopleLinks: {
      PeopleSearch::Options o;
      o.phrase = query_.terms.value(0);
      o.total = query_.total;
      o.rowHeight = rowHeight;
      o.numThreads = threads;
      return query_.tool == QueryTool::PeopleSearch ? b.people().search.SearchPeopleBtnClickThreads(table_, o)
                                                    : b.people().search.ImportUsers(table_, query_.terms, o);
    }
    case QueryTool::AnnotationSearch:
      return b.annotations().collectors.TopicSearchBtnClick(table_, query_.terms.value(0), query_.scope,
                                                            query_.total, threads);
    case QueryTool::AnnotationPins:
      return b.annotations().collectors.TopicExtractFromPinsBtnClick(table_, query_.termText(), threads);
    case QueryTool::AnnotationKeywords:
      return b.annotations().collectors.TopicsKeywordsExtractBtnClick(table_, query_.termText(), threads);
    case QueryTool::Keywords: {
      KeywordGenerator::Options o;
      o.seedText = query_.terms.value(0);
      o.range = SearchRange(query_.range);
      o.numThreads = threads;
      return b.keywords().generator.KeywordsSearchBtnClick(table_, o);
    }
    case QueryTool::TrendsGenerate:
      return b.trends().client.TrendsBtnClick(table_, query_.terms.value(0), countryIndex(query_));
    case QueryTool::TrendsKeywords:
      return b.trends().client.GetTrendsDataKeywords(table_, query_.terms, countryIndex(query_));
    case QueryTool::TrendsRelated:
      return b.trends().client.GetTrendsDataRelated(table_, query_.terms, countryIndex(query_));
    case QueryTool::TrendsLatest:
      return b.trends().client.TrendsLatestBtnClick2(table_, countryIndex(query_));
    case QueryTool::KeData: {
      KeRequestOptions o;
      // An empty country falls back to keDefaultCountryIndex. fromJson has already refused codes
      // the country list does not know.
      const int country = query_.country.isEmpty() ? keDefaultCountryIndex
                                                   : keItemIndexForCode(keCountryItems(), query_.country);
      o.country = keItemCode(keCountryItems().value(country));
      o.countryDisplay = keCountryDisplay(keCountryItems().value(country));
      o.currency = query_.currency;
      o.dataSource = query_.source;
      // The keywords are written into the table first; GetDataBtnClick then fills their rows and
      // returns its summary into ke_.
      b.ke().client.addKeywords(table_, query_.terms);
      // When no apiKey function is set, the empty key makes the run behave as one without a key.
      ke_ = b.ke().client.GetDataBtnClick(table_, b.ke().apiKey ? b.ke().apiKey() : QString(), o);
      if (ke_.refused) return RunStart::Refused;
      if (ke_.stopped) return RunStart::Stopped;
      // A run that ends normally but fills no row reports Failed.
      return ke_.filled == 0 ? RunStart::Failed : RunStart::Ended;
    }
  }
  // Reached only for a tool value outside the ones handled above.
  return RunStart::Refused;
}

bool Job::hasResult() const {
  switch (familyOf(query_.tool)) {
    case Family::Detail:
      // A detail tool shows something only when its run actually started.
      return summary_.start == RunStart::Running;
    case Family::Annotations:
      return summary_.start != RunStart::Refused && summary_.start != RunStart::Failed;
    case Family::Keywords:
    case Family::Trends:
      return summary_.start != RunStart::Refused;
    case Family::Ke:
      // The summary says why nothing came, a missing key included.
      return true;
  }
  return false;
}

void Job::end() {
  running_ = false;
  switch (familyOf(query_.tool)) {
    case Family::Detail:
      if (summary_.start == RunStart::Running) {
        summary_.detail = bench_.engine().lastSummary();
        summary_.text = summary_.detail->text();
        const RunSummary& d = *summary_.detail;
        // Every failure kind counts as lost, measured against the items queued. For example, 120
        // queued with 15 failed reads "15 of 120 rows lost".
        summary_.lost = d.requestFailed + d.rateLimited + d.badAnswer + d.pictureFailed + d.notReached;
        summary_.listed = d.queued;
      }
      // Rows already in the table are not reported when the run never started.
      summary_.rows = summary_.start == RunStart::Running ? tableRows(table_) : 0;
      // The page failures come from the shared list tool that launch() just used.
      if (query_.tool == QueryTool::PinsOfBoard || query_.tool == QueryTool::PinsOfUser)
        summary_.pagesFailed = bench_.pins().analyze.pagesFailed;
      else if (query_.tool == QueryTool::BoardsOfUser)
        summary_.pagesFailed = bench_.boards().analyze.pagesFailed;
      break;
    case Family::Annotations: {
      const Annotations& tool = bench_.annotations().collectors;
      const int rows = tableRows(table_);
      QString text = QStringLiteral("Collected ") + QString::number(rows) + QStringLiteral(" annotations");
      // Zero passes means no detail run happened, so lastSummary, which would belong to an earlier
      // run, is not read.
      if (tool.passes() == 0) {
        text += QStringLiteral("; no row needed its interest page asked again.");
      } else {
        summary_.detail = bench_.engine().lastSummary();
        text += QStringLiteral(" over ") + QString::number(tool.passes()) +
                (tool.passes() == 1 ? QStringLiteral(" detail pass; last pass: ")
                                    : QStringLiteral(" detail passes; last pass: ")) +
                summary_.detail->text();
      }
      // A row whose interest page could not be read keeps its name with "not-found" figures; a
      // page that was read always gives a volume, 0 included.
      int failed = 0;
      // ColExists gives an index above 0 only when the column is present. Otherwise nothing is
      // counted as failed.
      const int volumeCol = ColExists(table_, QStringLiteral("Search Volume"));
      for (int r = 1; rows > 0 && volumeCol > 0 && r < table_.rowCount(); ++r)
        if (table_.cell(volumeCol, r).trimmed() == notFoundText) ++failed;
      // For example, 10 rows with 3 reading "not-found" gives "3 of 10 rows got no interest page."
      if (failed > 0)
        text += QStringLiteral(" ") + QString::number(failed) + QStringLiteral(" of ") + QString::number(rows) +
                (rows == 1 ? QStringLiteral(" row got") : QStringLiteral(" rows got")) +
                QStringLiteral(" no interest page.");
      summary_.rows = hasResult() ? rows : 0;
      // With 10 of 10 rows failed, usable is false. With 0 rows, 0 < 0 makes it false as well.
      summary_.usable = failed < rows;
      summary_.lost = failed;
      summary_.listed = rows;
      summary_.text = text;
      break;
    }
    case Family::Keywords: {
      const KeywordRunSummary& s = bench_.keywords().generator.lastSummary();
      summary_.rows = s.added;
      summary_.pagesFailed = s.failed;
      summary_.text = s.text();
      break;
    }
    case Family::Trends: {
      const TrendsRunSummary& s = bench_.trends().client.lastSummary();
      summary_.rows = s.added;
      summary_.pagesFailed = s.failed;
      summary_.text = s.text();
      break;
    }
    case Family::Ke:
      summary_.rows = ke_.filled;
      // Rows a failed batch would have filled; a batch that came fills every row it names.
      summary_.lost = ke_.failedRequests > 0 ? std::max(0, ke_.waiting - ke_.filled) : 0;
      summary_.listed = ke_.waiting;
      summary_.text = ke_.text();
      break;
  }
  // A run a bound ended says so where its account is read: beside "Done", as the command line's
  // last line, in a tracked run's history.
  if (bench_.fetcher().bounds().end() != RunBounds::End::None) {
    summary_.cutShort = bench_.fetcher().bounds().reason();
    if (!summary_.text.isEmpty()) summary_.text += QLatin1Char(' ');
    summary_.text += QStringLiteral("Ended early: ") + summary_.cutShort + QLatin1Char('.');
  }
  // finished() is also emitted when end() runs inside start(), before start() returns.
  Q_EMIT finished();
}

QString JobSummary::lossText() const {
  QStringList parts;
  if (lost > 0) {
    // When listed is 0, the base is rows + lost. For example, 100 rows with 5 lost reads "5 of 105
    // rows lost".
    const int of = listed > 0 ? listed : rows + lost;
    parts << QStringLiteral("%1 of %2 %3 lost")
                 .arg(lost)
                 .arg(of)
                 .arg(QLatin1String(of == 1 ? "row" : "rows"));
  }
  if (pagesFailed > 0)
    parts << QStringLiteral("%1 %2 of the list failed, so it may be short").arg(pagesFailed)
                 .arg(QLatin1String(pagesFailed == 1 ? "page" : "pages"));
  if (!cutShort.isEmpty()) parts << QStringLiteral("the run ended early (the last line says why)");
  return parts.join(QStringLiteral("; "));
}

// The engine stops at its next check; for a detail run, the runFinished that follows calls end().
void Job::stop() { bench_.engine().AbortBtnClick(); }

void Job::wait() {
  if (!running_) return;
  QEventLoop loop;
  // The connection is made before exec(), and finished() comes only from callbacks that the loop
  // dispatches, so the signal cannot be missed.
  connect(this, &Job::finished, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace tessaly
