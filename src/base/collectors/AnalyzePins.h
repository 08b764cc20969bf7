#pragma once
// The pins dialog's collection: every pin address of one board (by id) or one user (by name), up
// to the count the user chose, read page by page from the site and handed to the "Analyze" list.
#include "collectors/SearchPages.h"
#include "table/TableRegistry.h"

#include <QString>
#include <QStringList>

namespace tessaly {

class HttpFetcher;
class UserPort;
struct RunState;

// How many items (pins, or a user's boards) to ask for and in which pages: count = the caller's
// total, or the chosen number when that is smaller ("All" keeps the total); pages of 200, or of
// count when below 200.
struct AnalyzePinsPaging {
  int count = 0;
  int pageSize = 0;
  int pages = 0;  // 0 when there is nothing to ask for
};
AnalyzePinsPaging AnalyzePinsPagingFor(int totalPins, const QString& choice);

// How a feed collection ended: items found (perhaps with failed pages), a feed with none, a
// failure that left nothing, or "Stop".
enum class FeedEnd { Found, Empty, Failed, Stopped };

// The end of a feed collection from how its page loop ended and what it found; names failed
// pages that the loop got past (a warning), so a partial list is never taken for the whole feed.
FeedEnd FeedEndOf(SearchPages::End ended, qsizetype found, const SearchPages& pages, UserPort& port);

class AnalyzePins {
public:
  // All must outlive the object; `siteRoot` is the Pinterest web site root.
  AnalyzePins(const HttpFetcher& fetcher, RunState& run, UserPort& port, const QString& siteRoot);

  // What the caller sets before showing the dialog.
  std::optional<TableId> source;  // the table the pins were asked from: Boards or Users
  QString boardId;   // with BoardGrid
  QString userName;  // with UserGrid
  int totalPins = 0;

  // The "Analyze" button with `choice` from TotalPinsCBX ("All", "10", ...). Fetches the pages
  // and returns the addresses of at most the chosen number of pins, each once, in feed order.
  // Failed pages are named through the port (an error when the feed could not be read to its
  // end); "No pins were found" is only for a feed that really had none. doExtract is set when
  // addresses were found: the caller then puts them into the pin list and starts the Analyze run.
  QStringList GoBtnClick(const QString& choice);
  bool doExtract = false;
  int requestsMade = 0;
  FeedEnd end = FeedEnd::Found;
  int pagesFailed = 0;

private:
  const HttpFetcher& fetcher_;
  RunState& run_;
  UserPort& port_;
  QString root_;
};

}  // namespace tessaly
