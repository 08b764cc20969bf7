/*
 * Builds the board detail, search and board-list tools from the workbench's shared services. Only
 * the detail tool's run kind is registered with the engine.
 */
#include "tools/BoardTools.h"

#include "tools/Workbench.h"

namespace tessaly {

BoardTools::BoardTools(Workbench& bench)
    : details(bench.settings().hosts().pinterest),
      search(bench.run(), bench.fetcher(), bench.engine(), bench.port(), bench.settings().hosts().pinterest),
      analyze(bench.fetcher(), bench.run(), bench.port(), bench.settings().hosts().pinterest) {
  bench.engine().registerKind(details.runKind());
}

}  // namespace tessaly
