#pragma once
// Reads trends pages through the data extraction browser, where the user is signed in to
// Pinterest. It waits with the event loop running; when the page shows no sign-in it opens the
// sign-in window and tries again, and it always ends: "Abort", closing the sign-in window without
// signing in, the run's stop, or the time limit of one page.
#include "trends/TrendsPageLoader.h"

#include <functional>

namespace tessaly {
struct RunState;
struct ToolState;
}  // namespace tessaly

namespace tessaly::gui {

class BrowserForm;

class BrowserScraper : public TrendsPageLoader {
public:
  static constexpr int kDefaultTimeLimitMs = 60 * 1000;

  // All must outlive the scraper. `timeLimitMs` bounds the wait for one page.
  BrowserScraper(BrowserForm& form, RunState& run, ToolState& state, int timeLimitMs = kDefaultTimeLimitMs);
  // The window is asked for at the first page only, so making the scraper starts no browser engine.
  BrowserScraper(std::function<BrowserForm&()> form, RunState& run, ToolState& state,
                 int timeLimitMs = kDefaultTimeLimitMs);

  TrendsPage load(const QString& url) override;

private:
  std::function<BrowserForm&()> formOf_;
  RunState& run_;
  ToolState& state_;
  int timeLimitMs_;
  bool busy_ = false;
};

}  // namespace tessaly::gui
