#pragma once
// The "Extract Board Data" collection: the board addresses of one user, read page by page from the
// user's board feed up to the count chosen, for the board import to take over.
#include "collectors/AnalyzePins.h"

#include <QString>
#include <QStringList>

namespace tessaly {

class HttpFetcher;
class UserPort;
struct RunState;

// Boards are paged as pins are: the user's board count, or the chosen number when smaller.
using AnalyzeBoardsPaging = AnalyzePinsPaging;
inline AnalyzeBoardsPaging AnalyzeBoardsPagingFor(int totalBoards, const QString& choice) {
  return AnalyzePinsPagingFor(totalBoards, choice);
}

class AnalyzeBoards {
public:
  // All must outlive the object; `siteRoot` is the Pinterest web site root.
  AnalyzeBoards(const HttpFetcher& fetcher, RunState& run, UserPort& port, const QString& siteRoot);

  // What the caller sets before showing the dialog.
  std::optional<TableId> source;  // the table the boards were asked from: Users
  QString userName;
  int totalBoards = 0;

  // "Analyze" with `choice` from TotalBoardsCBX: the addresses of the user's own boards in feed
  // order (each once). None gives the information "No pins were found"; doExtract is set when
  // addresses were found.
  // Failed pages are named as the pins feed names them (FeedEndOf).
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
