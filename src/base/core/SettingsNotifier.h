#pragma once
// Announces every write to the settings file, so whoever keeps a value read from it (the network
// options, an open window) re-reads it instead of being told by hand. Owned by AppSettings.
#include <QObject>
#include <QString>

namespace tessaly {

class SettingsNotifier : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

Q_SIGNALS:
  // `key` was written or removed; emitted on the writing thread after the file was synced.
  void changed(const QString& key);
};

}  // namespace tessaly
