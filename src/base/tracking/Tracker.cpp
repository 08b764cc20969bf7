/*
 * Runs one saved search as a tracked run and stores its outcome. run claims a run from the store;
 * runClaimed confirms the claim with startRun, reads the saved JSON through readQuery, and runs a
 * Job into a scratch table. While the job runs, job_ points at it so stop() can reach it. outcome
 * then turns the job's summary, and the workbench's per-tool summaries of its last run, into a
 * status and a note. The rows the table holds are stored with finishRun. stopAsked_ is cleared at
 * each run's start and set by stop().
 */
#include "tracking/Tracker.h"

#include "table/ResultsTable.h"
#include "tools/Job.h"
#include "tools/Workbench.h"
#include "tracking/MineRules.h"
#include "tracking/TableSnapshot.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QScopeGuard>

namespace tessaly::tracking {

using namespace Qt::StringLiterals;

namespace {

// Adds a full stop unless the text already ends with one.
QString withStop(const QString& text) { return text.endsWith(u'.') ? text : text + u'.'; }

// Joins two texts with a stop between them: "Timed out" and "Stopped." give "Timed out. Stopped.".
// If either text is empty, the other is returned unchanged.
QString joined(const QString& a, const QString& b) {
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  return withStop(a) + u' ' + b;
}

}  // namespace

Tracker::Tracker(Workbench& bench, HistoryStore& store) : bench_(bench), store_(store) {}

Tracker::~Tracker() = default;

QString Tracker::queryText(const Query& query) {
  return QString::fromUtf8(QJsonDocument(query.toJson()).toJson(QJsonDocument::Compact));
}

std::optional<Query> Tracker::readQuery(const SavedQuery& saved, QString* error) {
  const auto fail = [&](const QString& why) -> std::optional<Query> {
    if (error) *error = why;
    return std::nullopt;
  };
  QJsonParseError parse;
  const QJsonDocument doc = QJsonDocument::fromJson(saved.json.toUtf8(), &parse);
  if (parse.error != QJsonParseError::NoError || !doc.isObject())
    return fail(u"the saved search is not a search this version can read"_s);
  const QJsonObject json = doc.object();
  QString why;
  const std::optional<Query> query = Query::fromJson(json, &why);
  if (!query) return fail(why);
  // What the tool reads is what toJson writes; anything else was an option of an older version.
  const QJsonObject known = query->toJson();
  QStringList dropped;
  for (auto it = json.begin(); it != json.end(); ++it)
    if (!known.contains(it.key())) dropped << it.key();
  if (!dropped.isEmpty())
    return fail(queryToolName(query->tool) + u": "_s +
                (dropped.size() == 1 ? u"the option \""_s + dropped.first() + u"\" is no longer one of this tool's"_s
                                     : u"the options \""_s + dropped.join(u"\", \""_s) +
                                           u"\" are no longer this tool's"_s));
  return query;
}

std::optional<TrackedRun> Tracker::run(const SavedQuery& query) {
  // With no claim nothing is run or stored; the store's error says why.
  const std::optional<qint64> runId = store_.beginRun(query.id);
  if (!runId) return std::nullopt;
  return runClaimed(query, *runId);
}

void Tracker::stop() {
  stopAsked_ = true;
  if (job_) job_->stop();
}

TrackedRun Tracker::runClaimed(const SavedQuery& saved, qint64 runId) {
  TrackedRun result;
  result.runId = runId;
  // Cleared so that a stop asked during an earlier run does not end this one.
  stopAsked_ = false;
  // Records the outcome on result and stores it with the given items. stored is whatever finishRun
  // answers.
  const auto finish = [&](RunStatus status, const QString& summary, const QList<Observation>& items) {
    result.status = status;
    result.summary = summary;
    result.items = int(items.size());
    result.stored = store_.finishRun(runId, status, summary, items, storeProgress_);
    return result;
  };

  // A claim lost since it was taken (its search removed, the store unreachable) is not run: its
  // results would have nowhere honest to go.
  if (!store_.startRun(runId)) return result;

  QString why;
  const std::optional<Query> query = readQuery(saved, &why);
  // A search that cannot be read is stored as Failed, with no items.
  if (!query)
    return finish(RunStatus::Failed,
                  u"Not run: "_s + withStop(why) + u" Remove the search and add it again."_s, {});

  // job_ points at the local job only for the job's lifetime. The guard is declared after the job,
  // so it clears job_ before the job is destroyed, on every return path.
  const std::unique_ptr<ResultsTable> table = bench_.scratchTable(query->table());
  Job job(bench_, *query, *table);
  job_ = &job;
  const auto forget = qScopeGuard([this] { job_ = nullptr; });
  job.start();
  // runClaimed continues only once the job has ended.
  job.wait();

  QString note;
  const RunStatus status = outcome(*query, job.summary(), &note);
  QString summary = job.summary().text;
  // The explainer is asked only for a run that is not Ok and whose job gave no summary text.
  if (status != RunStatus::Ok && summary.isEmpty() && lastMessage_) summary = lastMessage_();
  summary = joined(summary, note);
  // Rows a failed or stopped run did reach are still what the site showed at their rank; the diff
  // knows from the status that the rest were not seen.
  const Snapshot seen = snapshotOfTable(*table, query->table(), MineRules::fromSettings(bench_.settings()));
  return finish(status, summary, seen.items);
}

// The checks run in a fixed order, and the first that is not Ok decides. First the start's kind,
// then a stop request, then the tool's own summary, then the detail run's losses, then whether any
// row is usable.
RunStatus Tracker::outcome(const Query& query, const JobSummary& summary, QString* note) const {
  switch (summary.start) {
    case RunStart::Refused:
      *note = u"The search did not start."_s;
      return RunStatus::Failed;
    case RunStart::NotFound:
      *note = u"No results were found: the search page answered 404."_s;
      return RunStatus::Failed;
    case RunStart::Failed:
      *note = u"The search pages could not be fetched or read; items may be missing."_s;
      return RunStatus::Failed;
    case RunStart::Stopped:
      *note = u"Stopped."_s;
      return RunStatus::Stopped;
    case RunStart::Ended:
    case RunStart::Running:
      break;
  }
  // This is checked after the start's kind, so a refused start reads Failed even when a stop was
  // asked.
  if (stopAsked_) {
    *note = u"Stopped."_s;
    return RunStatus::Stopped;
  }

  // A feed (a board's or a user's pins, a user's boards) ends without a detail run when it found
  // nothing or failed; pages it got past are items it never listed.
  const auto feed = [&](FeedEnd end, int pagesFailed) {
    // Sets the note and returns Stopped in one expression. A feed that ended Failed with 0 failed
    // pages still reads "0 feed pages failed".
    if (end == FeedEnd::Stopped) return *note = u"Stopped."_s, RunStatus::Stopped;
    if (end == FeedEnd::Failed || pagesFailed > 0) {
      *note = QString::number(pagesFailed) + u" feed pages failed; items may be missing."_s;
      return RunStatus::Failed;
    }
    return RunStatus::Ok;
  };
  switch (query.tool) {
    case QueryTool::PinsOfBoard:
    case QueryTool::PinsOfUser:
      if (const RunStatus s = feed(bench_.pins().analyze.end, bench_.pins().analyze.pagesFailed); s != RunStatus::Ok)
        return s;
      break;
    case QueryTool::BoardsOfUser:
      if (const RunStatus s = feed(bench_.boards().analyze.end, bench_.boards().analyze.pagesFailed);
          s != RunStatus::Ok)
        return s;
      break;
    case QueryTool::Keywords: {
      const KeywordRunSummary& k = bench_.keywords().generator.lastSummary();
      // Stops here leave the note empty, so the stored summary is the job's text alone.
      if (k.stopped) return RunStatus::Stopped;
      if (k.failed > 0 || k.notFound) {
        *note = u"Some suggestion queries got no answer; keywords may be missing."_s;
        return RunStatus::Failed;
      }
      break;
    }
    case QueryTool::TrendsGenerate:
    case QueryTool::TrendsKeywords:
    case QueryTool::TrendsRelated:
    case QueryTool::TrendsLatest: {
      const TrendsRunSummary& t = bench_.trends().client.lastSummary();
      if (t.stopped) return RunStatus::Stopped;
      // A non-empty endedBy counts as a failure even when no page failed.
      if (t.failed > 0 || !t.endedBy.isEmpty()) {
        *note = u"Some Trends pages did not come; terms may be missing."_s;
        return RunStatus::Failed;
      }
      break;
    }
    case QueryTool::KeData:
      if (!summary.usable) {
        *note = u"Some Keywords Everywhere requests failed; volumes may be missing."_s;
        return RunStatus::Failed;
      }
      break;
    default:
      break;
  }

  if (summary.detail) {
    const RunSummary& d = *summary.detail;
    if (d.stopped) return RunStatus::Stopped;
    // Every kind of lost request counts. Two failed requests, one "slow down" answer and no bad
    // answers make 3, so the note reads "3 items could not be read …".
    const int lost = d.requestFailed + d.rateLimited + d.badAnswer;
    if (lost > 0) {
      *note = QString::number(lost) + (lost == 1 ? u" item"_s : u" items"_s) +
              u" could not be read (failed requests, \"slow down\" answers or unreadable pages); this run is "
              "not compared as complete."_s;
      return RunStatus::Failed;
    }
  }
  // Even a run whose detail lost nothing fails when no row is usable.
  if (!summary.usable) {
    *note = u"No row carries its figures."_s;
    return RunStatus::Failed;
  }
  return RunStatus::Ok;
}

}  // namespace tessaly::tracking
