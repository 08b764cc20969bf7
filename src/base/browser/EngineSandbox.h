#pragma once
// The browser engine's sandbox: on for every ordinary user, whatever the environment says; off
// only as root, where Chromium refuses to start with it. Pure, so the rule is tested from a table.
#include <QByteArray>

namespace tessaly {

struct EngineEnvironment {
  bool disableSandbox = false;  // QTWEBENGINE_DISABLE_SANDBOX set (true) or removed (false)
  QByteArray chromiumFlags;     // QTWEBENGINE_CHROMIUM_FLAGS as it is to be
};

// `chromiumFlags` is the variable as found. As root the sandbox is switched off; otherwise a
// "--no-sandbox" among the flags is dropped and the switch-off variable removed.
EngineEnvironment EngineEnvironmentFor(bool runsAsRoot, const QByteArray& chromiumFlags);

}  // namespace tessaly
