/*
 * Builds the Keywords Everywhere client from the workbench's fetcher, hosts, run and port.
 */
#include "tools/KeTools.h"

#include "tools/Workbench.h"

namespace tessaly {

KeTools::KeTools(Workbench& bench)
    : client(bench.fetcher(), bench.settings().hosts(), bench.run(), bench.port()) {}

}  // namespace tessaly
