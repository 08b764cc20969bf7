#pragma once
// The Keywords Everywhere tool, assembled once on a workbench: the API client that fills KEGrid.
#include "keywords/KeywordsEverywhere.h"

#include <functional>

namespace tessaly {

class Workbench;

class KeTools {
public:
  explicit KeTools(Workbench& bench);

  KeywordsEverywhere client;
  // The user's API key, asked when a run starts: the window reads its keychain, tessaly-cli the
  // environment first. Unset, runs are refused as without a key.
  std::function<QString()> apiKey;
};

}  // namespace tessaly
