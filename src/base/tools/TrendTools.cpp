/*
 * Builds the trends tool from a workbench; httpLoader is declared before client, so it already
 * exists when the client is given it.
 */
#include "tools/TrendTools.h"

#include "tools/Workbench.h"

namespace tessaly {

TrendTools::TrendTools(Workbench& bench)
    : httpLoader(bench.fetcher(), bench.run()),
      client(httpLoader, bench.settings().hosts(), bench.run(), bench.engine(), bench.port(), bench.state().SearchExt,
             GridRebuilder{bench.catalogue(), bench.tables(), bench.settings()}) {}

}  // namespace tessaly
