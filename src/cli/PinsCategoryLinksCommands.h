#pragma once
// `tessaly-cli pins category KEY_OR_NAME... [--total N] -o OUT` and `tessaly-cli pins links
// LINKS.txt -o OUT`: the category search and the pin-list analysis with their detail run, the
// table written as OUT's extension says (qzdf, csv, txt).
#include <QStringList>
#include <QTextStream>

namespace tessaly {
struct HostOverrides;
}

namespace tessaly::cli {

// `args` are the words after "category" / "links"; `threads` is --threads (0: the "NumThreads"
// setting). Return 0 when rows were written, 1 when the run failed or filled nothing, 2 for a
// usage error (an unknown category among them). Progress and messages go to `err`.
int runPinsCategory(const QStringList& args, const HostOverrides& overrides, int threads, QTextStream& out,
                    QTextStream& err);
int runPinsLinks(const QStringList& args, const HostOverrides& overrides, int threads, QTextStream& out,
                 QTextStream& err);

}  // namespace tessaly::cli
