#pragma once
// The picture names a table's store already holds, shared between the main thread and the
// workers of a detail run so that a worker does not fetch a thumbnail the table has. Guarded by
// a mutex because workers read it while the main thread adds to it.
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tessaly {

class KnownPictures {
public:
  bool contains(const QString& name) const {
    QMutexLocker lock(&mutex_);
    return names_.contains(name);
  }
  void insert(const QString& name) {
    QMutexLocker lock(&mutex_);
    names_.insert(name);
  }
  void reset(const QStringList& names) {
    QMutexLocker lock(&mutex_);
    names_ = QSet<QString>(names.cbegin(), names.cend());
  }

private:
  mutable QMutex mutex_;
  QSet<QString> names_;
};

}  // namespace tessaly
