#pragma once
// Every save of a whole file goes through a temporary file renamed on success, so a failed write
// never leaves a half file where the old one was; a failure names the file and the reason.
#include <QString>

#include <functional>

class QIODevice;

namespace tessaly {

class UserPort;

// Writes `fileName` through `write`; false, with the error shown through `port`, when it failed.
bool saveThroughTemporary(const QString& fileName, UserPort& port, const std::function<bool(QIODevice*)>& write);

}  // namespace tessaly
