#pragma once
// The picture names a table's store already holds, shared between the main thread and the
// workers of a detail run so that a worker does not fetch a thumbnail the table has. Guarded by
// a mutex because workers read it while the main thread adds to it.
#include "core/HttpFetcher.h"
#include "core/Texts.h"
#include "table/PictureStore.h"
#include "table/ResultsTable.h"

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

// Puts the thumbnail a detail worker fetched with its answer into the table's store, unless the
// store already has `name` ("not-given" needs none). False when the picture was needed and did not
// arrive as one: the row's routine then reports it as not loaded.
inline bool StoreFetchedPicture(ResultsTable& grid, const QString& name, const ThreadAnswer& answer,
                                KnownPictures& known) {
  if (name == notGivenText) return true;
  PictureStore& store = grid.pictures();
  if (store.contains(name)) return true;
  // The worker fetched the picture unless the store already had it when it looked.
  if (!answer.extraOk || !store.addEncoded(name, answer.extraBytes)) return false;
  known.insert(name);
  return true;
}

}  // namespace tessaly
