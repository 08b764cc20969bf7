#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test with CTest in parallel.
# --sanitize runs the same on the address/undefined-behaviour sanitizer build (base and CLI).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=release
[ "${1:-}" = "--sanitize" ] && preset=asan
./scripts/install-deps.sh
./scripts/build.sh "$preset"
export QT_QPA_PLATFORM=offscreen
ctest --preset "$preset" -j "$(nproc)"
