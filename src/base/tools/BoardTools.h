#pragma once
// The board tools, assembled once on a workbench: the detail kind registered with its run engine,
// the search and link-list collectors that fill BoardGrid, and a user's board list.
#include "collectors/AnalyzeBoards.h"
#include "collectors/BoardDetails.h"
#include "collectors/BoardSearch.h"

namespace tessaly {

class Workbench;

class BoardTools {
public:
  explicit BoardTools(Workbench& bench);

  BoardDetails details;
  BoardSearch search;
  AnalyzeBoards analyze;
};

}  // namespace tessaly
