#pragma once
// How every request reaches the network: its time-out, how long a "slow down" answer may make it
// wait, and the proxy it goes through. Resolved by AppSettings; copied into each transfer.
#include <QString>

namespace tessaly {

struct NetworkOptions {
  static constexpr int defaultTimeoutSeconds = 30;
  static constexpr int defaultRetryAfterMaxSeconds = 60;

  // Connect time-out, and how long an answer may stall before it is given up.
  int timeoutSeconds = defaultTimeoutSeconds;
  // The longest wait a Retry-After (or the back-off) may impose before a retry.
  int retryAfterMaxSeconds = defaultRetryAfterMaxSeconds;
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
