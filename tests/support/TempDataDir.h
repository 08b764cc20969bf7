#pragma once
// A throwaway data folder: points TESSALY_DATA_DIR at it for the life of the object, so no
// test reads or writes the user's own settings.
#include <QTemporaryDir>
#include <QByteArray>
#include <QtGlobal>

namespace tessaly::test {

class TempDataDir {
public:
  TempDataDir() : old_(qgetenv("TESSALY_DATA_DIR")), hadOld_(qEnvironmentVariableIsSet("TESSALY_DATA_DIR")) {
    qputenv("TESSALY_DATA_DIR", dir_.path().toUtf8());
  }
  ~TempDataDir() {
    if (hadOld_) qputenv("TESSALY_DATA_DIR", old_);
    else qunsetenv("TESSALY_DATA_DIR");
  }
  QString path() const { return dir_.path() + QLatin1Char('/'); }

private:
  QTemporaryDir dir_;
  QByteArray old_;
  bool hadOld_;
};

}  // namespace tessaly::test
