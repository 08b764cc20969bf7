/*
 * Writes a whole file through QSaveFile, so the target is replaced only when commit succeeds;
 * failures go to the port.
 */
#include "files/SaveFile.h"

#include "core/UserPort.h"

#include <QSaveFile>

namespace tessaly {

bool saveThroughTemporary(const QString& fileName, UserPort& port, const std::function<bool(QIODevice*)>& write) {
  QSaveFile file(fileName);
  bool ok = file.open(QIODevice::WriteOnly) && write(&file);
  ok = ok && file.commit();
  if (!ok) {
    // Drops the temporary, so the old file stays.
    file.cancelWriting();
    port.error(QStringLiteral("Could not write the file ") + fileName + QStringLiteral("\n") + file.errorString());
  }
  return ok;
}

}  // namespace tessaly
