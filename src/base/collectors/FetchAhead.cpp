#include "collectors/FetchAhead.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThreadPool>

namespace tessaly {

struct FetchAhead::Slot {
  QString url;
  bool started = false;
  bool done = false;
  HttpResult result;  // written by the worker before it reports, read after on the main thread
};

// What the workers may still reach after the object is gone: the receiver of their reports,
// cleared under the mutex when the object goes.
struct FetchAhead::Shared {
  QMutex mutex;
  QObject* receiver = nullptr;
};

FetchAhead::FetchAhead(const HttpFetcher& fetcher, std::function<HttpRequest(const QString&)> makeRequest,
                       int limit)
    : session_(fetcher.session()), makeRequest_(std::move(makeRequest)), limit_(qBound(1, limit, 15)),
      shared_(std::make_shared<Shared>()) {
  shared_->receiver = new QObject;
}

FetchAhead::~FetchAhead() {
  QObject* receiver = nullptr;
  {
    QMutexLocker lock(&shared_->mutex);
    receiver = shared_->receiver;
    shared_->receiver = nullptr;
  }
  delete receiver;  // reports already posted to it are discarded with it
}

void FetchAhead::want(const Key& key, const QString& url) {
  auto& slot = slots_[key];
  if (!slot) {
    slot = std::make_shared<Slot>();
    slot->url = url;
  }
  pump();
}

void FetchAhead::pump() {
  for (auto& [key, slot] : slots_) {
    if (inFlight_ >= limit_) return;
    if (slot->started) continue;
    slot->started = true;
    ++inFlight_;
    ++sent_;
    HttpRequest request = makeRequest_(slot->url);
    HttpFetcher::workerPool().start([session = session_, request, slot, shared = shared_, key, this] {
      slot->result = session.send(request);
      QMutexLocker lock(&shared->mutex);
      if (shared->receiver)
        QMetaObject::invokeMethod(shared->receiver, [this, key, slot] { finished(key, slot.get()); },
                                  Qt::QueuedConnection);
    });
  }
}

void FetchAhead::finished(const Key& key, const Slot* slot) {
  --inFlight_;
  // Only the request that was sent counts: a key passed over and asked for again is a new one.
  const auto it = slots_.find(key);
  if (it != slots_.end() && it->second.get() == slot) it->second->done = true;
  pump();
  if (wake_) wake_();
}

const HttpResult* FetchAhead::ready(const Key& key) const {
  const auto it = slots_.find(key);
  return it != slots_.end() && it->second->done ? &it->second->result : nullptr;
}

HttpResult FetchAhead::take(const Key& key, const QString& url) {
  // A request still out keeps its place in the count until its worker reports.
  slots_.erase(slots_.begin(), slots_.lower_bound(key));
  want(key, url);
  std::shared_ptr<Slot> slot = slots_[key];
  if (!slot->done) {
    QEventLoop loop;
    wake_ = [&loop, slot] {
      if (slot->done) loop.quit();
    };
    loop.exec();
    wake_ = nullptr;
  }
  HttpResult result = std::move(slot->result);
  slots_.erase(key);
  return result;
}

}  // namespace tessaly
