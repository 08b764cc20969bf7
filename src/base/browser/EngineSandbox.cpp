/*
 * Builds the engine's environment variables from the root flag and the flags found. As root, the
 * flags pass unchanged and the sandbox is off. Otherwise every sandbox-disabling flag is filtered
 * out.
 */
#include "browser/EngineSandbox.h"

#include <QList>

namespace tessaly {

EngineEnvironment EngineEnvironmentFor(bool runsAsRoot, const QByteArray& chromiumFlags) {
  EngineEnvironment env;
  env.disableSandbox = runsAsRoot;
  if (runsAsRoot) {
    env.chromiumFlags = chromiumFlags;
    return env;
  }
  QList<QByteArray> kept;
  for (const QByteArray& flag : chromiumFlags.simplified().split(' ')) {
    if (flag.isEmpty()) continue;
    // Only the part before '=' is compared, so "--no-sandbox=1" is dropped as well.
    const QByteArray name = flag.split('=').first();
    if (name == "--no-sandbox" || name == "--disable-gpu-sandbox" || name == "--no-zygote-sandbox") continue;
    kept << flag;
  }
  env.chromiumFlags = kept.join(' ');
  return env;
}

}  // namespace tessaly
