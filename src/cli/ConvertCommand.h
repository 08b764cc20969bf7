#pragma once
// `tessaly-cli convert IN -o OUT`: reads a project file of any kind (chosen by IN's extension) into
// a table built from the column catalogue and writes it again as OUT's extension says: the same
// kind of project file, or the table's CSV layout for .csv and .txt.
#include <QStringList>
#include <QTextStream>

namespace tessaly {
struct HostOverrides;
}

namespace tessaly::cli {

// `args` are the words after "convert". Returns 0 on success, 1 when reading or writing failed
// (the reason on `err`), 2 for a usage error.
int runConvert(const QStringList& args, const HostOverrides& overrides, QTextStream& out, QTextStream& err);

}  // namespace tessaly::cli
