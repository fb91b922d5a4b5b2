#!/usr/bin/env bash
# Runs one fuzz target over a copy of its seed corpus for a number of seconds.
#   run_fuzz.sh TARGET CORPUS_DIR SECONDS [more libFuzzer flags]
set -euo pipefail
target=$1 corpus=$2 seconds=$3; shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$corpus"/. "$work"/ 2>/dev/null || true
cd "$work"
"$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 "$@" . 2>&1 | tail -n 14
