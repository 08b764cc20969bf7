#pragma once
// Pin links in any text: finding pin, board and user links in pasted pages, reading a pin id out
// of a typed line or address, following short pin links to the address they stand for, and the
// "Analyze" run that turns a list of such lines into pin rows and starts their detail run.
#include "engine/RunStart.h"
#include "collectors/PinLinkExtraction.h"
#include "core/HttpFetcher.h"

#include <QString>
#include <QStringList>

namespace tessaly {

class PinSearch;
class ResultsTable;
class RunEngine;
class UserPort;
struct RunState;

// The pin id a line names: the path segment after "/pin/" of an address, or the line itself when
// it holds no "/" at all. Empty (or not a pin id) when the line names none.
QString PinIdFromLine(const QString& line);

// The line (lower-cased) contains the short-link prefix (scheme and host). An empty prefix matches
// nothing.
bool IsShortLink(const QString& line, const QString& shortlinkPrefix);

struct ShortLinkAnswer {
  bool ok = false;
  QString finalUrl;  // where the redirects ended
  QString error;     // the HTTP client's message when !ok
  HttpResult result;  // the whole outcome, for a message that says what failed
};

// Follows a short link's redirects and reports the address it ended on. Cookies are kept for the
// program's life, like a browser session. Blocks the caller while keeping its event loop live.
// The fetcher's network options and its stop flag apply.
ShortLinkAnswer ResolveShortLink(const QString& url, const HttpFetcher& fetcher);

// The lines of the pin list as the memo holds them (a closing line break adds no line).
QStringList MemoLines(const QString& memoText);
// ShowTotalPinLinks: "Total: " + the number of non-blank lines.
QString ManualTotalText(const QString& memoText);

// The "Analyze" run of the pin list.
class PinLinks {
public:
  // All must outlive the object. Rows are made and the detail run started by `pins`; links that
  // contain `shortlinkPrefix` are followed to their pin address first.
  PinLinks(RunState& run, RunEngine& engine, UserPort& port, PinSearch& pins, const QString& pinterestRoot,
           const QString& shortlinkPrefix);

  // ManualAnalyzeBtnClickThreads: one row per new pin id of the list, then the detail run.
  RunStart ManualAnalyzeBtnClickThreads(ResultsTable& PinGrid, const QString& memoText, int rowHeight,
                                       int numThreads);

  int rowsAdded() const { return rowsAdded_; }

private:
  RunState& run_;
  RunEngine& engine_;
  UserPort& port_;
  PinSearch& pins_;
  QString root_;
  QString shortlinkPrefix_;
  int rowsAdded_ = 0;
};

}  // namespace tessaly
