#pragma once
// A cookie store that several requests share, on any thread, like one browser session. A request
// without one keeps its cookies for its own redirects only.
#include <memory>

namespace tessaly {

class CookieJar {
public:
  CookieJar();
  ~CookieJar();
  CookieJar(const CookieJar&) = delete;
  CookieJar& operator=(const CookieJar&) = delete;

  // The libcurl share handle (a CURLSH*); null when libcurl could not make one.
  void* shareHandle() const;

private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace tessaly
