// Must not compile with the base's guard in front of Qt's headers (see tests/CMakeLists.txt).
#include <QtWidgets>

int probeWholeModule() { return 0; }
