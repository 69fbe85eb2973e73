#!/usr/bin/env bash
# Usage: bench/check_memory.sh [BUILD_DIR]
#
# What `sbtool check` writes and how much memory it takes for files far past the lists'
# limit, in each report format: the bytes written (standard output and standard error
# together), the peak resident size (GNU time's "Maximum resident set size") and the
# wall-clock time. The files:
#   points: 100,000 records (4.5 MB), each a point of a number already defined, so that
#           every line has a warning and a note;
#   slips:  100 MB of `Pont 7 1.5 -20 3` lines ended with LF, a slip and a line end on each;
# and `check -` of /dev/zero, which is refused at standard input's limit.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
sbtool=$build/tools/sbtool/sbtool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((i = 0; i < 100000; ++i)); do printf 'Point       1    1.2345    2.3456    3.4567\r\n'; done \
  > "$work/points.SB"
python3 -c 'import sys; line = b"Pont 7 1.5 -20 3\n"; sys.stdout.buffer.write(line * (10**8 // len(line)))' \
  > "$work/slips.SB"

measure() {  # LABEL FORMAT INPUT ARGS...
  local label=$1 format=$2 input=$3 status=0
  shift 3
  /usr/bin/time -f '%M %e' -o "$work/time" "$sbtool" check --format="$format" "$@" \
    < "$input" > "$work/out" 2> "$work/err" || status=$?
  [ "$status" -le 2 ] || { echo "check --format=$format ended with $status" >&2; exit 1; }
  read -r peak seconds < <(tail -n 1 "$work/time")
  printf '%-8s %-6s %12d %12d %8s\n' "$label" "$format" \
    $(($(stat -c %s "$work/out") + $(stat -c %s "$work/err"))) "$peak" "$seconds"
}

printf '%-8s %-6s %12s %12s %8s\n' file format bytes "peak KiB" seconds
for file in points slips; do
  for format in human json sarif; do measure "$file" "$format" /dev/null "$work/$file.SB"; done
done
for format in human json sarif; do measure /dev/zero "$format" /dev/zero -; done
