#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test with CTest in parallel.
# --sanitize runs the same on the address/undefined-behaviour sanitizer build (base and CLI).
# The tracking store's tests then run again against a throwaway PostgreSQL server when the
# distribution's postgresql is installed (scripts/test-postgres.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=release
[ "${1:-}" = "--sanitize" ] && preset=asan
./scripts/install-deps.sh
./scripts/build.sh "$preset"
export QT_QPA_PLATFORM=offscreen
ctest --preset "$preset" -j "$(nproc)"
if [ "$preset" = release ]; then
  ./scripts/test-postgres.sh build/release/bin/tracking_tests --gtest_brief=1
fi
