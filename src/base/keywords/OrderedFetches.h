#pragma once
// A numbered list of GET requests sent ahead on the worker pool, a window of them out at once,
// whose answers the main thread takes strictly in list order. The consumer sees exactly what a
// one-after-another loop would see, so only the waiting overlaps. With a window of 1 it is that
// loop. The main thread waits in a local event loop, so the window stays live.
#include "core/HttpFetcher.h"

#include <functional>
#include <memory>

class QObject;

namespace tessaly {

class OrderedFetches {
public:
  // `make(i)` builds request i on the calling thread; `count` requests in all; `window` (1..15)
  // may be out at once, with `fetcher`'s network options as they are now. The requests' own
  // abort flags are replaced by this object's.
  OrderedFetches(const HttpFetcher& fetcher, std::function<HttpRequest(int)> make, int count, int window,
                 RetryPolicy retry = {});
  // Cuts the requests still out and waits for them, so nothing outlives the object.
  ~OrderedFetches();
  OrderedFetches(const OrderedFetches&) = delete;
  OrderedFetches& operator=(const OrderedFetches&) = delete;

  // Answer i, waiting for it; i must grow by one from 0. Tops the window up first.
  HttpResult take(int i);
  // Requests started so far (the ones a stop leaves behind included).
  int started() const { return next_; }

private:
  struct Shared;
  void launchUpTo(int end);

  HttpSession session_;
  std::function<HttpRequest(int)> make_;
  int count_;
  int window_;
  RetryPolicy retry_;
  int next_ = 0;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<QObject> notifier_;
};

}  // namespace tessaly
