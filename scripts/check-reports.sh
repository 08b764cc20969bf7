#!/usr/bin/env bash
# Opens an exported HTML table and feed in headless Chromium and has each page run its own
# self-check (sorting, paging, removing rows; sorting, original order, search and highlighting).
# Passes when both pages report "ok" and the browser logged no script error.
# Usage: scripts/check-reports.sh [PROJECT.qzdf]   (needs build/release/bin/tessaly-cli)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="$root/build/release/bin/tessaly-cli"
in="${1:-$root/tests/fixtures/golden/pins.qzdf}"
browser="$(command -v chromium || command -v chromium-browser || true)"
if [ -z "$browser" ]; then echo "SKIP: chromium is not installed (apt-get install -y chromium)"; exit 0; fi
[ -x "$cli" ] || { echo "build tessaly-cli first"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export TESSALY_DATA_DIR="$work/data"
"$cli" convert "$in" -o "$work/table.html" >/dev/null
"$cli" convert "$in" -o "$work/feed.html" --feed >/dev/null
status=0
for page in table feed; do
  dom="$work/$page.dom"
  log="$work/$page.log"
  "$browser" --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$work/profile-$page" \
    --enable-logging=stderr --v=0 --virtual-time-budget=5000 \
    --dump-dom "file://$work/$page.html#selfcheck" >"$dom" 2>"$log" || true
  result="$(grep -o 'data-selfcheck="[^"]*"' "$dom" | head -1 || true)"
  errors="$(grep -E 'Uncaught|SyntaxError|TypeError|ReferenceError' "$log" || true)"
  if [ "$result" = 'data-selfcheck="ok"' ] && [ -z "$errors" ]; then
    echo "$page: ok"
  else
    echo "$page: FAILED (${result:-no self-check result})"
    [ -n "$errors" ] && echo "$errors"
    status=1
  fi
done
exit $status
