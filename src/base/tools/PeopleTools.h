#pragma once
// The people tools, assembled once on a workbench: the profile kind registered with its run
// engine, and the search and link import that fill UserGrid.
#include "collectors/PeopleSearch.h"
#include "collectors/UserDetails.h"

namespace tessaly {

class Workbench;

class PeopleTools {
public:
  explicit PeopleTools(Workbench& bench);

  UserDetails details;
  PeopleSearch search;
};

}  // namespace tessaly
