#include "core/CookieJar.h"

#include <curl/curl.h>

#include <mutex>

namespace tessaly {

struct CookieJar::Impl {
  CURLSH* share = nullptr;
  // libcurl asks for a lock per kind of shared data; only cookies (and the DNS cache it shares
  // with them) are ever locked here.
  std::mutex locks[CURL_LOCK_DATA_LAST];

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<Impl*>(self)->locks[data].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* self) { static_cast<Impl*>(self)->locks[data].unlock(); }
};

CookieJar::CookieJar() : d(std::make_unique<Impl>()) {
  // curl_global_init is not safe to race; a function-local static runs it exactly once.
  static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  if (!initialised) return;
  d->share = curl_share_init();
  if (!d->share) return;
  curl_share_setopt(d->share, CURLSHOPT_LOCKFUNC, &Impl::lock);
  curl_share_setopt(d->share, CURLSHOPT_UNLOCKFUNC, &Impl::unlock);
  curl_share_setopt(d->share, CURLSHOPT_USERDATA, d.get());
  curl_share_setopt(d->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

CookieJar::~CookieJar() {
  // Requests hold the jar through a shared pointer, so none is using it any more.
  if (d->share) curl_share_cleanup(d->share);
}

void* CookieJar::shareHandle() const { return d->share; }

}  // namespace tessaly
