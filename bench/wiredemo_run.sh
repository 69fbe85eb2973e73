#!/usr/bin/env bash
# Usage: bench/wiredemo_run.sh [SCALE] [SECONDS] [BUILD_DIR]
#
# Measures the demo in a window on a private Xvfb whose screen makes the window start at
# SCALE times 640 x 480 (1 or 2; default 1), for SECONDS (default 20):
#  1. wiredemo_pace: the real frame loop and SDL2 display, which presses its own key at the
#     end and reports frame rate, retraces missed, processor time, peak memory and the time
#     until the first frame was on the screen;
#  2. the wiredemo program itself under /usr/bin/time -v in models/, ended by a key from
#     xdotool: processor time per second of running and peak memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scale=${1:-1}
seconds=${2:-20}
build=${3:-$root/build/release}
case $scale in
  1) screen=1024x768x24 ;;
  2) screen=1600x1200x24 ;;
  *) echo "scale must be 1 or 2" >&2; exit 2 ;;
esac

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it once it accepts clients.
exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -nolisten tcp -br -screen 0 "$screen" 2>/dev/null &
xvfb_pid=$!
exec {display_fd}>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

echo "== wiredemo_pace, ${scale}x, ${seconds} s (display $DISPLAY)"
"$build/bench/wiredemo_pace" "$seconds" "$root/models"

echo "== wiredemo under /usr/bin/time -v, ${scale}x, ${seconds} s"
cd "$root/models"
/usr/bin/time -v -o "$work/time" "$build/src/demo/wiredemo" &
demo_pid=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name "Wireframe Demo" 2>/dev/null | head -n1) && [ -n "$window" ] && break
  sleep 0.05
done
sleep "$seconds"
xdotool key --window "$window" space 2>/dev/null || true
wait "$demo_pid"
grep -E 'User time|System time|Elapsed|Maximum resident|Exit status' "$work/time"
awk -F': ' '/User time/ {u=$2} /System time/ {s=$2} /Elapsed/ {split($2, t, ":"); e=t[1]*60+t[2]}
  END {printf "\tprocessor time: %.2f %% of a core over the run\n", (u+s)/e*100}' "$work/time"
