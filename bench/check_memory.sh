#!/usr/bin/env bash
# Usage: bench/check_memory.sh [BUILD_DIR]
#
# What `sbtool check` writes and how much memory it takes for a file far past the lists'
# limit: 100,000 records (4.5 MB), each a point of a number already defined, so that every
# line has a warning and a note. For each report format: the bytes written (standard output
# and standard error together), the peak resident size (GNU time's "Maximum resident set
# size") and the wall-clock time.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
sbtool=$build/tools/sbtool/sbtool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((i = 0; i < 100000; ++i)); do printf 'Point       1    1.2345    2.3456    3.4567\r\n'; done \
  > "$work/Big.SB"
printf '%-6s %12s %12s %8s\n' format bytes "peak KiB" seconds
for format in human json sarif; do
  status=0
  /usr/bin/time -f '%M %e' -o "$work/time" "$sbtool" check --format="$format" "$work/Big.SB" \
    > "$work/out" 2> "$work/err" || status=$?
  [ "$status" -le 2 ] || { echo "check --format=$format ended with $status" >&2; exit 1; }
  read -r peak seconds < <(tail -n 1 "$work/time")
  printf '%-6s %12d %12d %8s\n' "$format" $(($(stat -c %s "$work/out") + $(stat -c %s "$work/err"))) \
    "$peak" "$seconds"
done
