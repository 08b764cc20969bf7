#!/usr/bin/env bash
# Rewrites the help block in README.md's "Command line" section from a built tessaly-cli, so the
# README always shows exactly what `tessaly-cli --help` prints (a test compares the two).
set -euo pipefail
cd "$(dirname "$0")/.."
cli="${1:-build/release/bin/tessaly-cli}"
QT_QPA_PLATFORM=offscreen "$cli" --help > /tmp/tessaly-help.$$
python3 - /tmp/tessaly-help.$$ <<'PY'
import sys
help = open(sys.argv[1]).read().rstrip('\n').split('\n')
block = '\n'.join(('    ' + l) if l else '' for l in help)
s = open('README.md').read()
start = s.index('    Usage: tessaly-cli [GLOBAL OPTIONS] COMMAND ...')
# The help's last line ends the block.
tail = help[-1].strip()
end = s.index(tail, start) + len(tail)
open('README.md', 'w').write(s[:start] + block + s[end:])
PY
rm -f /tmp/tessaly-help.$$
