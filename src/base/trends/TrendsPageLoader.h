#pragma once
// How the trends client reads a page of the trends site. The site answers only a signed-in
// Pinterest user, so the window reads through its signed-in browser; tessaly-cli and the tests read
// with the plain HTTP fetcher against the trends host setting. Both wait for the whole page and
// return its text; the client scans that text and never runs any of it.
#include <QString>

namespace tessaly {

struct TrendsPage {
  bool ok = false;   // false: nothing usable came (network failure, time limit, stopped)
  QString text;      // the page's source; may be partial when not ok
  QString message;   // why not ok, for the user; empty when ok
  bool endsRun = false;  // no later page can come either (no sign-in possible): the run ends now
};

class TrendsPageLoader {
public:
  virtual ~TrendsPageLoader() = default;
  // Loads the full address `url` (on the trends host) and returns its text. Blocking for the
  // caller; a browser-backed loader keeps the event loop running while it waits. Returns at once
  // with ok = false when the run has been stopped.
  virtual TrendsPage load(const QString& url) = 0;
};

}  // namespace tessaly
