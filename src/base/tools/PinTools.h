#pragma once
// The pin tools, assembled once on a workbench: the detail kind registered with its run engine,
// and the search, category, pasted-link and per-board/per-user collectors that fill PinGrid, and the download of
// the chosen pins' pictures and videos.
#include "collectors/AnalyzePins.h"
#include "collectors/CategorySearch.h"
#include "collectors/MediaDownload.h"
#include "collectors/PinDetails.h"
#include "collectors/PinLinks.h"
#include "collectors/PinSearch.h"

namespace tessaly {

class Workbench;

class PinTools {
public:
  explicit PinTools(Workbench& bench);

  PinDetails details;
  PinSearch search;
  CategorySearch categories;
  PinLinks links;
  AnalyzePins analyze;
  MediaDownload media;
};

}  // namespace tessaly
