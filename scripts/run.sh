#!/usr/bin/env bash
# Installs what is needed, builds, and starts Tessaly (arguments are passed on).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh release
# The embedded browser engine refuses to run as root without this.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting Tessaly under a virtual display (xvfb-run)." >&2
  exec xvfb-run -a build/release/bin/tessaly "$@"
fi
exec build/release/bin/tessaly "$@"
