/*
 * Builds the annotation collectors from the workbench's shared services and registers their run
 * kind with the workbench's engine.
 */
#include "tools/AnnotationTools.h"

#include "tools/Workbench.h"

namespace tessaly {

AnnotationTools::AnnotationTools(Workbench& bench)
    : collectors(bench.run(), bench.state(), bench.settings().hosts(), bench.fetcher(), bench.engine(), bench.port()) {
  bench.engine().registerKind(collectors.runKind());
}

}  // namespace tessaly
