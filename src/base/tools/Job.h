#pragma once
// One run of one query, whatever the tool: it starts the collector into a given table, reports
// progress through the workbench's port, can be stopped, and ends with one summary. The table
// may be a tab's grid or one made apart (Workbench::scratchTable), so a scheduled run never
// writes over what the user is looking at.
#include "engine/RunStart.h"
#include "engine/RunSummary.h"
#include "keywords/KeywordsEverywhere.h"
#include "tools/Query.h"

#include <QObject>

#include <optional>

namespace tessaly {

class ResultsTable;
class Workbench;

struct JobSummary {
  RunStart start = RunStart::Refused;
  // Rows the job has to show: what its table holds, or for keywords and trends the rows it added.
  int rows = 0;
  // False when rows came but none carries its figures (annotations whose every interest page failed).
  bool usable = true;
  // The account shown beside "Done" and left as the command line's last line.
  QString text;
  // The detail run's own count, when one ran.
  std::optional<RunSummary> detail;
  // Items the run listed but lost to failures: requests that failed or were refused, unreadable
  // answers, pictures that did not load, rows never reached. Items that are gone (a 404) or have
  // no picture are what the site holds, not losses.
  int lost = 0;
  // What `lost` is counted against: the items the run set out to fill (0: rows + lost).
  int listed = 0;
  // Pages of the list itself that failed: the list may be short by an unknown number of items.
  int pagesFailed = 0;
  // Why a bound (RunBounds) ended the run early; empty when none did.
  QString cutShort;

  // Rows came, but not every item the run set out to fill: a partial result.
  bool partial() const { return rows > 0 && (lost > 0 || pagesFailed > 0 || !cutShort.isEmpty()); }
  // "15 of 120 rows lost; 2 pages of the list failed, ..." (empty when nothing was lost).
  QString lossText() const;
};

class Job : public QObject {
  Q_OBJECT
public:
  // `bench` and `table` must outlive the job; `table` must be of the query's table kind.
  Job(Workbench& bench, Query query, ResultsTable& table, QObject* parent = nullptr);
  ~Job() override;

  const Query& query() const { return query_; }
  ResultsTable& table() const { return table_; }

  // Starts the tool with the workbench's thread count and the table's picture size. A job that
  // ends at once has its summary when this returns; one left running emits finished() later.
  RunStart start();
  // True from a start that left work going until finished().
  bool isRunning() const { return running_; }
  // "Stop": the tool ends at its next check; finished() follows when work was going.
  void stop();
  // Waits, running the event loop, until the job has ended. Returns at once when it has.
  void wait();
  // True when the start gave something to show: a detail run, or rows made on the spot.
  bool hasResult() const;
  // Complete once the job has ended.
  const JobSummary& summary() const { return summary_; }

Q_SIGNALS:
  void finished();

private:
  enum class Family { Detail, Annotations, Keywords, Trends, Ke };
  static Family familyOf(QueryTool tool);
  RunStart launch();
  void end();

  Workbench& bench_;
  Query query_;
  ResultsTable& table_;
  JobSummary summary_;
  KeRunSummary ke_;
  bool running_ = false;
  bool ownsIdle_ = false;
  QMetaObject::Connection engineDone_;
};

}  // namespace tessaly
