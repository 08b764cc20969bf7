#pragma once
// The keyword tools, assembled once on a workbench: the generator that fills KeywordGrid from
// Pinterest's autosuggest service.
#include "keywords/KeywordGenerator.h"

namespace tessaly {

class Workbench;

class KeywordTools {
public:
  explicit KeywordTools(Workbench& bench);

  KeywordGenerator generator;
};

}  // namespace tessaly
