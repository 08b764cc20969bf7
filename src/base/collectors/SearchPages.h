#pragma once
// The page loop every phrase search (pins, boards, people) and every feed (a board's or a user's
// pins, a user's boards) shares: follow the service's cursor for at most a page budget, keep
// "Stop", failed, unreadable and empty pages, the "No results" answer and the progress in one
// place, and hand each result item to the tool, which decides whether it is kept. Three pages in
// a row that fail or bring nothing new end any loop.
#include <QString>

#include <functional>

namespace tessaly {

class HttpFetcher;
class ParsedAnswer;
class RunEngine;
class ResultsTable;
class UserPort;
struct RunState;

class SearchPages {
public:
  enum class End { Complete, Stopped, NotFound, Failed };

  struct Request {
    int total = 0;  // rows wanted
    int pages = 1;  // pages asked at the most
    // The service has no more to give when a page comes without a cursor, or brings nothing
    // new; the pin search only trusts the "-end-" mark.
    bool endWithoutCursor = true;
    // With endWithoutCursor: a page bringing nothing new also ends the loop at once (searches);
    // feeds, which mix items the tool does not keep, give up only after three such pages.
    bool endOnNothingNew = true;
    // Where a page's items are: searches list results, feeds the data array itself.
    QString itemsPath = QStringLiteral("resource_response|data|results");
    // Feeds: a 404 means the board or user is not there, a failure to name, not "No results".
    bool notFoundIsFailure = false;
    // Feeds show their progress by pages, searches by items kept.
    bool progressByPage = false;
    // The page's address for a cursor (empty on the first page).
    std::function<QString(const QString& bookmark)> address;
    // One result item; true when it became a row.
    std::function<bool(const ParsedAnswer& item)> take;
  };

  // A feed's request: its items are the data array itself, pages of items the tool does not keep
  // are no end, a 404 is a failure to name, and progress counts pages.
  static Request feedRequest(int total, int pages) {
    Request r;
    r.total = total;
    r.pages = pages;
    r.itemsPath = QStringLiteral("resource_response|data");
    r.endOnNothingNew = false;
    r.notFoundIsFailure = true;
    r.progressByPage = true;
    return r;
  }

  SearchPages(RunState& run, const HttpFetcher& fetcher, UserPort& port);

  // Starts a phrase search: a blank (trimmed) phrase is refused with "Enter a search phrase";
  // otherwise the run is marked on and the controls locked. False when refused.
  static bool start(const QString& phrase, RunState& run, RunEngine& engine, UserPort& port);

  // Fills `grid` through `take`; rows() tells how many came.
  End run(ResultsTable& grid, const Request& request);
  // The same for a loop that gathers items rather than rows.
  End run(const Request& request);
  int rows() const { return rows_; }
  int pagesFetched() const { return pages_; }
  // Pages that failed or could not be read, and the last reason ("Pinterest answered 500 ...").
  int pagesFailed() const { return pagesFailed_; }
  const QString& lastFailure() const { return lastFailure_; }

private:
  RunState& run_;
  const HttpFetcher& fetcher_;
  UserPort& port_;
  End loop(ResultsTable* grid, const Request& request);

  int rows_ = 0;
  int pages_ = 0;
  int pagesFailed_ = 0;
  QString lastFailure_;
};

// A search's own outcome for how the loop ended short of completing.
template <typename Outcome>
Outcome searchOutcome(SearchPages::End end) {
  switch (end) {
    case SearchPages::End::NotFound: return Outcome::NotFound;
    case SearchPages::End::Stopped: return Outcome::Stopped;
    default: return Outcome::Failed;
  }
}

}  // namespace tessaly
