#!/bin/sh
# `tessaly-cli convert` of the shared pins projects (PinsProjectFile.h; make them first with any
# bench that uses them, e.g. large_table_memory_bench) to CSV: wall time and peak resident memory
# from /usr/bin/time -v, niced, with the load average before each run.
#   bench/convert_growth.sh LOG [RUNS] [ROWS...]      (from the build folder's parent: build/release/bin)
log=$1 runs=${2:-3}
shift 2
[ $# -gt 0 ] || set -- 10000 30000 100000
dir=${TMPDIR:-/tmp}
data=$(mktemp -d) out=$(mktemp -d)
for rows in "$@"; do
  for run in $(seq "$runs"); do
    echo "## convert $rows rows, run $run, load before $(cut -d' ' -f1 /proc/loadavg), $(date -u +%H:%M:%S)" >>"$log"
    nice /usr/bin/time -v build/release/bin/tessaly-cli --data-dir "$data" convert "$dir/tessaly-bench-pins-$rows.qzdf" \
      -o "$out/out.csv" 2>&1 | grep -E 'Elapsed|Maximum resident|User time|System time|Exit status' >>"$log"
    echo "## csv bytes $(stat -c %s "$out/out.csv" 2>/dev/null)" >>"$log"
  done
done
rm -rf "$data" "$out"
