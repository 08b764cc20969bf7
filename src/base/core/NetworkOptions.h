#pragma once
// How every request reaches the network: its time-out, how long a "slow down" answer may make it
// wait, and the proxy it goes through. Resolved by AppSettings; copied into each transfer.
#include <QString>

namespace tessaly {

struct NetworkOptions {
  static constexpr int defaultTimeoutSeconds = 30;
  static constexpr int defaultRetryAfterMaxSeconds = 60;
  static constexpr int defaultFailuresInRowMax = 10;
  static constexpr int defaultMediaTimeoutFactor = 20;

  // Connect time-out, how long an answer may stall before it is given up, and the whole time a
  // page or an API answer may take (they are small; a slow one is as good as a failed one).
  int timeoutSeconds = defaultTimeoutSeconds;
  // A picture or a video may take this many time-outs in all, so a large file that keeps coming
  // is not cut, yet a server that trickles just above the low-speed floor cannot hold a run for hours.
  int mediaTimeoutFactor = defaultMediaTimeoutFactor;
  // The longest wait a Retry-After (or the back-off) may impose before a retry. A server that
  // asks for a longer one ends the run as rate-limited: waiting it out would hold the run for
  // as long as the server likes.
  int retryAfterMaxSeconds = defaultRetryAfterMaxSeconds;
  // A site that fails this many requests in a row (no connection, time-outs, 5xx, "slow down"
  // answers that outlasted their retries) ends the run as unreachable.
  int failuresInRowMax = defaultFailuresInRowMax;
  // First step of the back-off when a "slow down" answer names no wait; doubles per retry.
  int backoffBaseMs = 1000;
  // "http://host:port", "https://..." or "socks5://..."; empty: libcurl's own environment rules.
  QString proxy;
  // Where the proxy was set, as errors name it: "in Settings", "with --proxy", "in TESSALY_PROXY".
  QString proxySource;
  QString proxyUser;
  QString proxyPassword;  // from the secret store, never the settings file
};

}  // namespace tessaly
