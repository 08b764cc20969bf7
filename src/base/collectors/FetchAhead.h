#pragma once
// Requests a main-thread loop will need soon, sent ahead on the worker pool and handed back in
// the loop's own order. Each request is known by a key; among those asked for, the smallest keys
// go out first and at most `limit` are out at once, so a loop that takes its answers in key order
// sees exactly what it would have seen fetching them one after another, only sooner.
#include "core/HttpFetcher.h"

#include <QString>

#include <map>
#include <memory>
#include <utility>

namespace tessaly {

class FetchAhead {
public:
  using Key = std::pair<int, int>;
  // `makeRequest` builds the request of an address (headers, cookies, caps, the stop flag, which
  // must outlive every worker); it runs on the main thread. The requests go out with `fetcher`'s
  // network options as they are now.
  FetchAhead(const HttpFetcher& fetcher, std::function<HttpRequest(const QString&)> makeRequest,
             int limit);
  // Answers still on their way are dropped; the workers finish on their own.
  ~FetchAhead();
  FetchAhead(const FetchAhead&) = delete;
  FetchAhead& operator=(const FetchAhead&) = delete;

  // Notes that the answer of `key` will be wanted (the first address given for a key counts).
  void want(const Key& key, const QString& url);
  // The answer of `key`, waiting for it in a local event loop; asked for first when it was not.
  // Requests of smaller keys not yet sent are forgotten: the loop has passed them.
  HttpResult take(const Key& key, const QString& url);

  // The answer of `key` when it has already arrived (it stays to be taken); null otherwise.
  const HttpResult* ready(const Key& key) const;

  int limit() const { return limit_; }
  // Requests sent so far.
  int sent() const { return sent_; }

private:
  struct Slot;
  struct Shared;
  void pump();
  void finished(const Key& key, const Slot* slot);

  HttpSession session_;
  std::function<HttpRequest(const QString&)> makeRequest_;
  int limit_;
  int inFlight_ = 0;
  int sent_ = 0;
  std::map<Key, std::shared_ptr<Slot>> slots_;
  std::shared_ptr<Shared> shared_;
  std::function<void()> wake_;
};

}  // namespace tessaly
