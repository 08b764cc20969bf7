#include "engine/RunEngine.h"

#include "core/HttpFetcher.h"
#include "core/RunState.h"
#include "core/Texts.h"
#include "core/UserPort.h"
#include "engine/RowCleanup.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include <memory>

namespace tessaly {
namespace {

QString tagFor(const QString& kind) { return QStringLiteral("cType:") + kind + QLatin1Char('|'); }

bool onMainThread() {
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Counts one handed-back answer when it leaves scope, however the insert routine ends.
class AnswerCounted {
public:
  explicit AnswerCounted(RunState& run) : run_(run) {}
  ~AnswerCounted() {
    run_.numActiveThreads -= 1;
    run_.numThreadsProcessed += 1;
  }
  AnswerCounted(const AnswerCounted&) = delete;
  AnswerCounted& operator=(const AnswerCounted&) = delete;

private:
  RunState& run_;
};

}  // namespace

// What one request's worker and its hand-back share. The queued call that carries the hand-back
// orders the worker's writes before the main thread's reads.
struct RunEngine::Request {
  std::shared_ptr<PreparedAnswer> prepared;
  // The picture address another worker of this run claimed first; this answer waits for it.
  QString sharedExtra;
};

// The picture addresses the run's workers have claimed: rows that share a thumbnail fetch it once.
struct RunEngine::ExtraClaims {
  QMutex mutex;
  QSet<QString> claimed;
  bool claim(const QString& url) {
    QMutexLocker lock(&mutex);
    if (claimed.contains(url)) return false;
    claimed.insert(url);
    return true;
  }
};

struct RunEngine::Waiting {
  QString kind;
  ThreadAnswer answer;
  std::shared_ptr<Request> request;
};

RunEngine::RunEngine(RunState& run, const HttpFetcher& fetcher, UserPort& port, QObject* parent, int tickMs)
    : QObject(parent), run_(run), fetcher_(fetcher), port_(port) {
  timer_.setInterval(tickMs > 0 ? tickMs : tickIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &RunEngine::CurlTimerTimer);
}

RunEngine::~RunEngine() {
  timer_.stop();
  if (run_.numActiveThreads > 0) HttpFetcher::waitForWorkers();
}

void RunEngine::registerKind(RunKind kind) {
  const QString name = kind.kind;
  kinds_.insert(name, std::move(kind));
}

void RunEngine::ControlsState(const QString& cstate) {
  if (controlsState_) controlsState_(cstate);
  port_.processEvents();
}

QString RunEngine::queueEntry(const QString& url, int row) { return url + QLatin1Char('|') + QString::number(row); }

bool RunEngine::parseQueueEntry(const QString& entry, QString* url, int* row) {
  // The request builders percent-encode "|", so the last one always separates the row.
  const QString e = entry.trimmed();
  const qsizetype bar = e.lastIndexOf(QLatin1Char('|'));
  if (bar < 0) return false;
  bool ok = false;
  const int r = e.mid(bar + 1).trimmed().toInt(&ok);
  if (!ok) return false;
  if (url) *url = e.left(bar);
  if (row) *row = r;
  return true;
}

bool RunEngine::checkGridHasData(const ResultsTable& grid) {
  const bool empty = grid.rowCount() < 2 || grid.colCount() < 3 ||
                     (grid.cell(1, 1).isEmpty() && grid.cell(2, 1).isEmpty());
  if (empty) port_.warning(QStringLiteral("The data grid is empty"));
  return !empty;
}

void RunEngine::endWithoutRun() {
  port_.status(2, QString());
  port_.progress(-1, 0);
  run_.isRunning = false;
  ControlsState(QStringLiteral("enable"));
}

bool RunEngine::startRun(ResultsTable& grid, const QString& kind, const QStringList& entries, int numThreads,
                         const QString& emptyWarning) {
  Q_ASSERT(onMainThread());
  auto it = kinds_.constFind(kind);
  if (it == kinds_.cend() || timer_.isActive() || run_.numActiveThreads > 0) return false;
  run_.curls = entries;
  if (run_.curls.isEmpty()) {
    port_.warning(emptyWarning);
    return false;
  }
  run_.myabort = 0;
  ControlsState(QStringLiteral("disable"));
  run_.isRunning = true;
  port_.progress(int(run_.curls.size()), 0);

  run_.numThreadsProcessed = 0;
  run_.WorkingGrid = &grid;
  run_.numThreads = qBound(1, numThreads, 15);
  run_.numActiveThreads = 0;
  run_.totalStartCurls = int(run_.curls.size());

  activeKind_ = kind;
  mediaCol_ = it->mediaColumn.isEmpty() ? -1 : ColExists(grid, it->mediaColumn);
  claims_ = std::make_shared<ExtraClaims>();
  extrasDone_.clear();
  waiting_.clear();
  queuedRows_.clear();
  outcomes_.clear();
  handBackNanos_.clear();
  handBackNanos_.reserve(size_t(run_.totalStartCurls));
  summary_ = RunSummary{};
  for (const QString& e : std::as_const(run_.curls)) {
    int row = 0;
    if (parseQueueEntry(e, nullptr, &row)) queuedRows_.insert(row);
  }

  if (it->beforeRun) it->beforeRun(grid);
  port_.status(2, QStringLiteral("Extracting data..."));
  timer_.start();
  port_.processEvents();
  return true;
}

void RunEngine::AbortBtnClick() {
  run_.myabort = 1;
  port_.processEvents();
}

void RunEngine::CurlTimerTimer() {
  Q_ASSERT(onMainThread());
  const auto it = kinds_.constFind(activeKind_);
  if (it == kinds_.cend() || !run_.WorkingGrid) {
    timer_.stop();
    return;
  }
  const RunKind& kind = *it;
  if (!run_.curls.isEmpty() && run_.myabort != 1) {
    int free = run_.numThreads - run_.numActiveThreads;
    while (free > 0 && !run_.curls.isEmpty()) {
      QString url;
      int row = 0;
      const bool valid = parseQueueEntry(run_.curls.first(), &url, &row) &&
                         (!kind.touchesRows || (row >= 1 && row < run_.WorkingGrid->rowCount()));
      run_.curls.removeFirst();
      if (!valid) {
        // Nothing to fetch for it, but it was part of the run's total.
        ++run_.numThreadsProcessed;
        continue;
      }
      if (kind.touchesRows) MarkRowExtracting(*run_.WorkingGrid, row, mediaCol_);
      dispatch(kind, url, row);
      ++run_.numActiveThreads;
      --free;
    }
    port_.progress(run_.totalStartCurls, run_.numThreadsProcessed);
    port_.status(2, kind.noun + QLatin1Char(' ') + QString::number(run_.numThreadsProcessed) +
                        QStringLiteral(" of ") + QString::number(run_.totalStartCurls));
  } else if (run_.numActiveThreads == 0) {
    finishRun();
  }
}

void RunEngine::dispatch(const RunKind& kind, const QString& url, int row) {
  auto request = std::make_shared<Request>();
  ExtraUrlPicker picker;
  if (kind.prepare) {
    picker = [request, claims = claims_, prepare = kind.prepare](const QString& body) {
      request->prepared = prepare(body);
      const QString extra = request->prepared ? request->prepared->extraUrl : QString();
      if (extra.isEmpty() || claims->claim(extra)) return extra;
      // Another row of this run is fetching the same picture: wait for it instead.
      request->sharedExtra = extra;
      return QString();
    };
  }
  // The kind travels with the callback; the tag stays on the answer for the insert routines.
  const QString name = kind.kind;
  fetcher_.ThreadScrape(
      this, url, tagFor(name), row,
      [this, name](ThreadAnswer& a) { handBackFailure(kinds_.contains(name) ? &kinds_[name] : nullptr, a); },
      [this, name, request](ThreadAnswer& a) {
        QElapsedTimer clock;
        clock.start();
        handBackCompletion(kinds_.contains(name) ? &kinds_[name] : nullptr, a, *request);
        handBackNanos_.push_back(clock.nsecsElapsed());
      },
      picker);
}

void RunEngine::handBackFailure(ThreadAnswer& answer) {
  handBackFailure(kinds_.contains(activeKind_) ? &kinds_[activeKind_] : nullptr, answer);
}

void RunEngine::handBackCompletion(ThreadAnswer& answer, const PreparedAnswer* prepared) {
  Request request;
  request.prepared = std::shared_ptr<PreparedAnswer>(const_cast<PreparedAnswer*>(prepared), [](PreparedAnswer*) {});
  handBackCompletion(kinds_.contains(activeKind_) ? &kinds_[activeKind_] : nullptr, answer, request);
}

void RunEngine::handBackFailure(const RunKind* kind, ThreadAnswer& answer) {
  Q_ASSERT(QThread::currentThread() == qApp->thread());
  if (kind && kind->insertHandlesFailure) return;
  answer.success = false;
  AnswerCounted counted(run_);
  RowOutcome why = RowOutcome::RequestFailed;
  if (answer.httpStatus == 404) why = RowOutcome::PageNotFound;
  else if (answer.httpStatus == 429 || answer.httpStatus == 503) why = RowOutcome::RateLimited;
  else if (answer.error == FetchError::Aborted) why = RowOutcome::NotReached;  // "Stop" cut it short
  outcomes_.insert(answer.row, why);
  if (run_.WorkingGrid && (!kind || kind->touchesRows)) DeletePageExtracting(*run_.WorkingGrid, answer.row);
}

void RunEngine::handBackCompletion(const RunKind* kind, ThreadAnswer& answer, const Request& request) {
  // Tables and run counters belong to the main thread; a hand-back anywhere else is a bug.
  Q_ASSERT(QThread::currentThread() == qApp->thread());
  if (!answer.success) return;  // the failure procedure has taken care of this row
  if (!request.sharedExtra.isEmpty() && !extrasDone_.contains(request.sharedExtra)) {
    // The row that claimed the picture has not come back yet; this one is written after it, so
    // it finds the picture in the store. It still counts as out until then.
    auto w = std::make_shared<Waiting>();
    w->kind = kind ? kind->kind : QString();
    w->answer = answer;
    w->request = std::make_shared<Request>(request);
    waiting_[request.sharedExtra].append(w);
    return;
  }
  {
    AnswerCounted counted(run_);
    if (kind && kind->insert && run_.WorkingGrid &&
        (!kind->touchesRows || (answer.row >= 1 && answer.row < run_.WorkingGrid->rowCount()))) {
      ResultsTable& grid = *run_.WorkingGrid;
      RowOutcome outcome = RowOutcome::BadAnswer;
      try {
        outcome = kind->insert(grid, answer.row, answer, request.prepared.get());
      } catch (...) {
        // An insert routine must never take the event loop down; the row goes back to its
        // placeholders and is removed at the end like any unfilled row.
        if (kind->touchesRows) DeletePageExtracting(grid, answer.row);
      }
      outcomes_.insert(answer.row, outcome);
    }
  }
  if (!answer.extraUrl.isEmpty()) releaseWaiting(answer.extraUrl);
}

void RunEngine::releaseWaiting(const QString& extraUrl) {
  extrasDone_.insert(extraUrl);
  const QList<std::shared_ptr<Waiting>> list = waiting_.take(extraUrl);
  for (const auto& w : list)
    handBackCompletion(kinds_.contains(w->kind) ? &kinds_[w->kind] : nullptr, w->answer, *w->request);
}

RunSummary RunEngine::summariseOutcomes(const RunKind& kind) const {
  // Without rows of its own, a kind's summary is what its routine said of each request.
  RunSummary s;
  s.noun = kind.noun;
  s.queued = int(queuedRows_.size());
  s.stopped = run_.myabort == 1 && !run_.curls.isEmpty();
  for (int r : queuedRows_) {
    const RowOutcome why = outcomes_.value(r, RowOutcome::NotReached);
    if (why == RowOutcome::Filled) ++s.filled;
    else {
      ++s.removed;
      s.count(why);
    }
  }
  return s;
}

RunSummary RunEngine::summarise(const ResultsTable& grid, const RunKind& kind) const {
  RunSummary s;
  s.noun = kind.noun;
  s.queued = int(queuedRows_.size());
  s.stopped = run_.myabort == 1 && !run_.curls.isEmpty();
  const int imageCol = kind.deleteNotGivenAtEnd ? ColExists(grid, QStringLiteral("Image")) : -1;
  for (int r = 1; r < grid.rowCount(); ++r) {
    const bool pageGone = RowHasPageNotFound(grid, r);
    const bool unfilled = RowHasNotExtracted(grid, r);
    const bool noImage = RowHasImageNotGiven(grid, r, imageCol);
    const bool removed = pageGone || unfilled || noImage;
    const bool queued = queuedRows_.contains(r);
    if (!removed) {
      if (queued) {
        if (outcomes_.value(r, RowOutcome::NotReached) == RowOutcome::Filled) ++s.filled;
        else ++s.kept;
      }
      continue;
    }
    ++s.removed;
    if (!queued) {
      ++s.otherRows;
      continue;
    }
    RowOutcome why = outcomes_.value(r, RowOutcome::NotReached);
    if (why == RowOutcome::Filled) {
      // The routine wrote the row, but with a value the clean-up removes.
      why = pageGone ? RowOutcome::PageNotFound : noImage ? RowOutcome::NoPicture : RowOutcome::BadAnswer;
    }
    s.count(why);
  }
  return s;
}

void RunEngine::finishRun() {
  timer_.stop();
  run_.isRunning = false;
  port_.status(2, QStringLiteral("Done"));
  port_.status(3, QString());
  port_.progress(-1, 0);
  ControlsState(QStringLiteral("enable"));

  const RunKind kind = kinds_.value(activeKind_);
  ResultsTable& grid = *run_.WorkingGrid;
  if (!kind.touchesRows) summary_ = summariseOutcomes(kind);
  else {
    DeletePageExtracting(grid, 0);
    summary_ = summarise(grid, kind);
    DeletePageNotFound(grid);
    DeletePageNotExtracted(grid);
    if (kind.deleteNotGivenAtEnd) DeletePageNotGiven(grid);
  }

  port_.status(3, summary_.text());
  Q_EMIT runFinished(summary_);
  if (kind.afterRun) kind.afterRun();
}

}  // namespace tessaly
