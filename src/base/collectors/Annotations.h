#pragma once
// The annotation tools: four collectors that fill AnnotationGrid (a pin search, a list of pin
// links, keyword phrases, the related and "additional" annotations of ticked rows), the detail
// run that fills rows from their interest pages, and the one extra pass after it for rows whose
// search volume came back as zero. Shared by the window and the CLI; talks only through UserPort.
#include "engine/RunStart.h"
#include "collectors/FetchAhead.h"
#include "engine/RunKind.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly {

class HttpFetcher;
struct Hosts;
class ParsedAnswer;
class ResultsTable;
class RunEngine;
class UserPort;
struct RunState;
struct ToolState;

// One entry of a pin's annotation list: the name and its interest page's address.
struct PinAnnotation {
  QString name;
  QString address;
  bool operator==(const PinAnnotation&) const = default;
};

// The nine cells of an annotation row, by column title, in the table's order.
using AnnotationCells = QList<QPair<QString, QString>>;

class Annotations {
public:
  // All must outlive the object.
  // `hosts` gives the site root, the short-link prefix and the network options of requests sent ahead.
  Annotations(RunState& run, ToolState& state, const Hosts& hosts, const HttpFetcher& fetcher, RunEngine& engine,
              UserPort& port);

  // PinterestScrape: one GET on the calling thread with the worker header profile, cookies kept,
  // redirects followed, compressed answers accepted. "NOTFOUND" on a 404, empty on any other
  // failure; with `insertUrl` the final address and "|" come first.
  QString PinterestScrape(const QString& curl, bool insertUrl = false) const;
  // The request PinterestScrape sends, for workers that fetch ahead.
  HttpRequest scrapeRequest(const QString& curl) const;

  // The collectors. `numThreads` is how many requests may be out at once (1: one after another)
  // and the workers of the detail run.
  RunStart TopicSearchBtnClick(ResultsTable& grid, const QString& phrase, const QString& scope, int total,
                              int numThreads);
  RunStart TopicExtractFromPinsBtnClick(ResultsTable& grid, const QString& memoText, int numThreads);
  RunStart TopicsKeywordsExtractBtnClick(ResultsTable& grid, const QString& memoText, int numThreads);
  RunStart GetRelatedTopicsBtnClick(ResultsTable& grid, int numThreads);
  RunStart GetAdditionsTopicsBtnClick(ResultsTable& grid, int numThreads);
  // Phase two: queues the interest request of every row `dtype` chooses ("NOT-EXTRACTED",
  // "SELECTED", "HIGHLIGHTED", "ZERO", "EXTRA", anything else every row) and starts the run.
  RunStart TopicSearchMoreData(ResultsTable& grid, const QString& dtype, int numThreads,
                              const QList<QPoint>& highlighted = {});

  // The interest answer's cells for a row named `fallbackName` when the answer names none.
  // A text that is no JSON object gives the not-found row of a failed request.
  AnnotationCells InterestCells(const QString& answer, const QString& fallbackName) const;
  // The cells of a row a pin's annotation list names: the listed name, figures from the page.
  AnnotationCells ListedCells(const QString& answer, const QString& listName) const;
  // The answer carries the interest (resource_response.data is an object).
  static bool HasInterestData(const QString& answer);
  // Writes the cells by title.
  static void WriteCells(ResultsTable& grid, int row, const AnnotationCells& cells);
  // The hand-back of "TOPICS" (failures included, with an empty body).
  RowOutcome InsertTopicThread(ResultsTable& grid, int row, const ThreadAnswer& answer);
  RunKind runKind();

  // The pin answer's annotation list; empty when it is no pin answer.
  QList<PinAnnotation> PinAnnotationList(const QString& pinAnswer) const;
  // "Taking a row": row 1 when it is the only row or holds no text, else a new last row; with an
  // unticked check box.
  static int TakeRow(ResultsTable& grid);
  // The rows the detail run queues for `dtype`.
  static QList<int> TopicRows(const ResultsTable& grid, const QString& dtype, const QList<QPoint>& highlighted);

  // No collector, detail run or extra pass is going.
  bool idle() const { return !busy_; }
  // Called each time the tool goes idle after it was busy.
  void setOnIdle(std::function<void()> callback) { onIdle_ = std::move(callback); }
  int rowsAdded() const { return rowsAdded_; }
  // Detail passes started since the last collector began (the extra pass included).
  int passes() const { return passes_; }
  // Requests the last collector sent.
  int requestsSent() const { return requestsSent_; }

private:
  struct PinWalk;
  RunStart related(ResultsTable& grid, int numThreads, bool additions);
  // Walks pins in order, each pin's annotations in order, handing each interest answer to
  // `onInterest`; the answers come from requests sent ahead. False when `onInterest` said stop.
  bool walkPins(PinWalk& walk, const QStringList& pinIds,
                const std::function<bool(const PinAnnotation&, const QString& interestAnswer)>& onInterest,
                const std::function<void(int pinIndex, int annotations)>& onPin = {});
  RunStart handOver(ResultsTable& grid, int numThreads);
  void begin();
  RunStart finishIdle(RunStart outcome);
  void passEnded();

  RunState& run_;
  ToolState& state_;
  const Hosts& hosts_;
  const HttpFetcher& fetcher_;
  RunEngine& engine_;
  UserPort& port_;
  QString root_;
  QString shortlinkPrefix_;
  bool busy_ = false;
  int rowsAdded_ = 0;
  int passes_ = 0;
  int passesBeforeExtra_ = -1;  // passes_ when the extra pass was started; -1: none this time
  int requestsSent_ = 0;
  ResultsTable* grid_ = nullptr;
  int numThreads_ = 5;
  std::function<void()> onIdle_;
};

}  // namespace tessaly
