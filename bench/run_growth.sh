#!/bin/sh
# Runs benchmark cases one per process (peak memory is the whole process's), niced, with the load
# average beside each; a case that starts with the one-minute load above 3 is run again once the
# load has fallen (other builds share the machine), and both runs are kept in the log.
#   bench/run_growth.sh LOG BINARY FILTER [FILTER...]
log=$1 bin=$2
shift 2
for filter in "$@"; do
  for attempt in 1 2 3; do
    before=$(cut -d' ' -f1 /proc/loadavg)
    echo "## $(basename "$bin") $filter  attempt $attempt  load before $before  $(date -u +%H:%M:%S)" >>"$log"
    nice "$bin" --benchmark_filter="$filter" --benchmark_counters_tabular=true 2>&1 | grep -v '^\*\*\*\|^---\|^Run on\|^CPU Caches\|^  L[123]\|^Load Average' >>"$log"
    after=$(cut -d' ' -f1 /proc/loadavg)
    echo "## load after $after" >>"$log"
    # Good enough when the machine was not busy at the start.
    awk -v l="$before" 'BEGIN { exit !(l <= 3.0) }' && break
    sleep 20
  done
done
