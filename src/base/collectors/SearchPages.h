#pragma once
// The page loop every phrase search shares (pins, boards, people): follow the service's cursor
// for at most a page budget, keep "Stop", failed and unreadable pages, the "No results" answer
// and the progress in one place, and hand each result item to the tool, which decides whether it
// becomes a row.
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
    // The page's address for a cursor (empty on the first page).
    std::function<QString(const QString& bookmark)> address;
    // One result item; true when it became a row.
    std::function<bool(const ParsedAnswer& item)> take;
  };

  SearchPages(RunState& run, const HttpFetcher& fetcher, UserPort& port);

  // Starts a phrase search: a blank (trimmed) phrase is refused with "Enter a search phrase";
  // otherwise the run is marked on and the controls locked. False when refused.
  static bool start(const QString& phrase, RunState& run, RunEngine& engine, UserPort& port);

  // Fills `grid` through `take`; rows() tells how many came.
  End run(ResultsTable& grid, const Request& request);
  int rows() const { return rows_; }
  int pagesFetched() const { return pages_; }

private:
  RunState& run_;
  const HttpFetcher& fetcher_;
  UserPort& port_;
  int rows_ = 0;
  int pages_ = 0;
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
