#pragma once
// What distinguishes one kind of detail run (pins, boards, people, annotations) from another:
// its tag, the column the being-fetched marker leaves alone, its noun, its insert routine and its
// last clean-up step. The engine keeps one of these per kind instead of one timer per kind.
// Pins, boards and people build theirs from one DetailKind (collectors/DetailKind.h).
#include "core/HttpFetcher.h"
#include "engine/RunSummary.h"

#include <QString>

#include <functional>
#include <memory>

namespace tessaly {

class ResultsTable;

// Work a kind does on the worker thread with the answer text before it is handed back: parsing,
// and naming a binary (a thumbnail) the worker should fetch as well. Kinds derive from it.
struct PreparedAnswer {
  virtual ~PreparedAnswer() = default;
  QString extraUrl;  // empty: nothing more to fetch
};

struct RunKind {
  QString kind;         // in the tag "cType:" + kind + "|": "PINS", "BOARDS", "USERS", "TOPICS"
  QString mediaColumn;  // title of the column the marker skips ("Image", "Annotation")
  QString noun;         // in "Pin 3 of 40"

  // Optional; runs on a worker thread, so it must touch nothing but its argument.
  std::function<std::shared_ptr<PreparedAnswer>(const QString& body)> prepare;

  // Fills `row` of `grid` from the answer on the main thread. `prepared` is what `prepare` made
  // (null without one). The engine keeps the run counters; the routine only says what became of
  // the row.
  std::function<RowOutcome(ResultsTable& grid, int row, const ThreadAnswer& answer,
                           const PreparedAnswer* prepared)>
      insert;

  // A failed fetch is normally taken care of by the engine (the row gets its old texts back);
  // with this set it reaches `insert` instead, with an empty body (annotations count it there).
  bool insertHandlesFailure = false;
  // The run's end removes rows whose "Image" is "not-given" (pins, boards, people).
  bool deleteNotGivenAtEnd = true;
  // False for work that only reads the table (media download): the engine then neither marks
  // rows as being fetched nor removes any at the end; the queue's row numbers are the kind's own.
  bool touchesRows = true;
  // Called when a run of this kind starts, with its grid (e.g. to note the pictures it holds).
  std::function<void(const ResultsTable& grid)> beforeRun;
  // Called after the run has ended and been cleaned up; may start the next run.
  std::function<void()> afterRun;
};

}  // namespace tessaly
