#pragma once
// The trends tool, assembled once on a workbench: the client that fills TrendGrid, reading pages
// with the HTTP loader until the window hands it its signed-in browser.
#include "trends/TrendsClient.h"
#include "trends/TrendsHttpLoader.h"

namespace tessaly {

class Workbench;

class TrendTools {
public:
  explicit TrendTools(Workbench& bench);

  // The loader the client reads pages through; nullptr goes back to the HTTP loader. The loader
  // must outlive its use.
  void setPageLoader(TrendsPageLoader* loader) { client.setPageLoader(loader); }

  TrendsHttpLoader httpLoader;
  TrendsClient client;
};

}  // namespace tessaly
