#pragma once
// The pins dialog's collection: every pin address of one board (by id) or one user (by name), up
// to the count the user chose, read page by page from the site and handed to the "Analyze" list.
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

class AnalyzePins {
public:
  // All must outlive the object; `siteRoot` is the Pinterest web site root.
  AnalyzePins(const HttpFetcher& fetcher, RunState& run, UserPort& port, const QString& siteRoot);

  // What the caller sets before showing the dialog.
  QString gridName;  // "BoardGrid" or "UserGrid"
  QString boardId;   // with BoardGrid
  QString userName;  // with UserGrid
  int totalPins = 0;

  // The "Analyze" button with `choice` from TotalPinsCBX ("All", "10", ...). Fetches the pages
  // (stopping early on "Stop" or a 404) and returns the pin addresses in order; none gives the
  // information "No pins were found". doExtract is set when addresses were found: the caller then
  // puts them into the pin list and starts the Analyze run.
  QStringList GoBtnClick(const QString& choice);
  bool doExtract = false;
  int requestsMade = 0;

private:
  const HttpFetcher& fetcher_;
  RunState& run_;
  UserPort& port_;
  QString root_;
};

}  // namespace tessaly
