#include "SettingKeys.h"

namespace tessaly {

// For NumThreads, " 12 " reads as 12, while "16" (above 15) or "abc" reads as 5.
int IntSetting::parse(const QString& stored) const {
  bool ok = false;
  const int v = stored.trimmed().toInt(&ok);
  return ok && inRange(v) ? v : defaultValue;
}

bool BoolSetting::parse(const QString& stored) const {
  const QString v = stored.trimmed().toLower();
  for (const char* on : {"1", "true", "yes", "on"})
    if (v == QLatin1String(on)) return true;
  for (const char* off : {"0", "false", "no", "off"})
    if (v == QLatin1String(off)) return false;
  return defaultValue;
}

// Any key outside the time-out, retry, failure-limit and proxy keys, such as NumThreads, returns
// false.
bool setting::affectsNetwork(const QString& key) {
  for (const auto* s : {RequestTimeout.key, RetryAfterMax.key, FailuresInRowMax.key, Proxy.key, ProxyUsername.key})
    if (key == QLatin1String(s)) return true;
  return false;
}

}  // namespace tessaly
