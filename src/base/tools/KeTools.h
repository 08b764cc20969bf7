#pragma once
// The Keywords Everywhere tool, assembled once on a workbench: the API client that fills KEGrid.
#include "keywords/KeywordsEverywhere.h"

namespace tessaly {

class Workbench;

class KeTools {
public:
  explicit KeTools(Workbench& bench);

  KeywordsEverywhere client;
};

}  // namespace tessaly
