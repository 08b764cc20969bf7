/*
 * Builds the pin detail, search, category, link, board/user analysis and media tools from the
 * workbench's shared services, and registers only the detail tool's run kind with the engine.
 */
#include "tools/PinTools.h"

#include "tools/Workbench.h"

namespace tessaly {

// Members are constructed in declaration order. `search` is declared before `categories` and
// `links`, which take it, so it already exists when they are built.
PinTools::PinTools(Workbench& bench)
    : details(bench.settings().hosts().pinterest),
      search(bench.run(), bench.fetcher(), bench.engine(), bench.port(), bench.settings().hosts().pinterest),
      categories(bench.run(), bench.fetcher(), bench.engine(), bench.port(), search,
                 bench.settings().hosts().pinterest),
      links(bench.run(), bench.engine(), bench.port(), search, bench.settings().hosts().pinterest,
            bench.settings().hosts().shortlinkPrefix),
      analyze(bench.fetcher(), bench.run(), bench.port(), bench.settings().hosts().pinterest),
      media(bench.settings(), bench.run(), bench.engine(), bench.port()) {
  bench.engine().registerKind(details.runKind());
}

}  // namespace tessaly
