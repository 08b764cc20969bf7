/*
 * Builds the profile details and people search tools from workbench services; only the profile
 * kind is registered with the engine.
 */
#include "tools/PeopleTools.h"

#include "tools/Workbench.h"

namespace tessaly {

PeopleTools::PeopleTools(Workbench& bench)
    : details(bench.settings().hosts().pinterest),
      search(bench.run(), bench.fetcher(), bench.engine(), bench.port(), bench.settings().hosts().pinterest) {
  bench.engine().registerKind(details.runKind());
}

}  // namespace tessaly
