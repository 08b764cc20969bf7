#pragma once
// The trends pages read with the plain HTTP fetcher (tessaly-cli, tests, and the window until its
// signed-in browser takes over): one GET with the fetcher's time-outs, proxy and stop flag, a
// size cap, and the body decoded in the charset the answer names.
#include "trends/TrendsPageLoader.h"

#include <QtGlobal>

namespace tessaly {

class HttpFetcher;
struct RunState;

class TrendsHttpLoader : public TrendsPageLoader {
public:
  // Trends answers are a few hundred kilobytes at most; anything near this is not one.
  static constexpr qint64 pageCap = 16LL * 1024 * 1024;

  TrendsHttpLoader(const HttpFetcher& fetcher, const RunState& run);
  TrendsPage load(const QString& url) override;

private:
  const HttpFetcher& fetcher_;
  const RunState& run_;
};

}  // namespace tessaly
