/*
 * Builds the keyword generator from workbench services, its SearchExt state, and a GridRebuilder
 * over the catalogue, tables and settings.
 */
#include "tools/KeywordTools.h"

#include "tools/Workbench.h"

namespace tessaly {

KeywordTools::KeywordTools(Workbench& bench)
    : generator(bench.run(), bench.settings().hosts(), bench.engine(), bench.port(), bench.state().SearchExt,
                GridRebuilder{bench.catalogue(), bench.tables(), bench.settings()}) {}

}  // namespace tessaly
