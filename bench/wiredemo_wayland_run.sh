#!/usr/bin/env bash
# Usage: bench/wiredemo_wayland_run.sh [SECONDS] [RUNS] [BUILD_DIR]
#
# What watching the demo costs natively on Wayland, beside what bench/wiredemo_run.sh measures
# on X11: private Westons on the headless backend (pixman, the processor's renderer, as Xvfb
# is), with the tests' seat module (the backend has no seat, and SDL's Wayland driver needs
# one), whose one output is the window: 640 x 480 and 1280 x 960, the 1x and 2x windows of the
# X11 bench. For each, RUNS times (default 3) the wiredemo program runs in models/ for SECONDS
# (default 20) after it has settled, and the medians are reported:
#  - processor time of the demo and of Weston, in % of a core, their total, and that total in
#    milliseconds of processor time per frame of the emulated 70.086 Hz;
#  - wake-ups per frame: the demo's voluntary context switches (all its threads) per retrace.
# Then wiredemo_pace runs RUNS times for 3 s at each size: frame rate and retraces missed.
# Needs a build with the tests (the seat module is one of their targets).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
runs=${2:-3}
build=${3:-$root/build/release}
seat_module=$build/tests/wire_test_seat.so
frame_hz=70.086
settle_s=1
[ -f "$seat_module" ] || { echo "no $seat_module: build the tests first" >&2; exit 1; }

work=$(mktemp -d)
weston_pid=
demo_pid=
stop_weston() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  weston_pid=
}
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
  stop_weston
  rm -rf "$work"
}
trap cleanup EXIT

unset DISPLAY
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=wayland-bench
export SDL_VIDEODRIVER=wayland

# Weston with one output of $1 x $2; the kiosk shell makes the window cover it.
start_weston() {
  weston --backend=headless-backend.so --use-pixman --no-config --shell=kiosk-shell.so \
    --socket="$WAYLAND_DISPLAY" --width="$1" --height="$2" --modules="$seat_module" \
    >"$work/weston.log" 2>&1 &
  weston_pid=$!
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break; sleep 0.1; done
}

# shellcheck source=bench/process_stats.sh
. "$root/bench/process_stats.sh"

# One run of wiredemo; appends "demo% weston% wakeups/frame" to $1.
measure_run() {
  local out=$1
  cd "$root/models"
  "$build/src/demo/wiredemo" >/dev/null 2>>"$work/demo.log" &
  demo_pid=$!
  cd "$root"
  sleep "$settle_s"
  kill -0 "$demo_pid" 2>/dev/null || { echo "the demo ended:" >&2; cat "$work/demo.log" >&2; exit 1; }
  local demo0 w0 wake0 demo1 w1 wake1
  demo0=$(cpu_ticks "$demo_pid")
  w0=$(cpu_ticks "$weston_pid")
  wake0=$(wakeups "$demo_pid")
  sleep "$seconds"
  demo1=$(cpu_ticks "$demo_pid")
  w1=$(cpu_ticks "$weston_pid")
  wake1=$(wakeups "$demo_pid")
  # A break ends the demo (with 255) as a key would.
  kill -INT "$demo_pid"
  wait "$demo_pid" || true
  demo_pid=
  awk -v d=$((demo1 - demo0)) -v w=$((w1 - w0)) -v k=$((wake1 - wake0)) -v t="$ticks_per_s" \
    -v s="$seconds" -v hz="$frame_hz" \
    'BEGIN {printf "%.2f %.2f %.2f\n", d / t / s * 100, w / t / s * 100, k / (s * hz)}' >>"$out"
}

printf '%-8s %8s %8s %8s %14s %14s\n' window demo% weston% total% cpu-ms/frame wakeups/frame \
  >"$work/table"
for config in "1x 640 480" "2x 1280 960"; do
  read -r name width height <<<"$config"
  start_weston "$width" "$height"
  : >"$work/runs"
  for run in $(seq "$runs"); do
    measure_run "$work/runs"
    echo "== $name run $run: demo% weston% wakeups/frame: $(tail -n1 "$work/runs")"
  done
  for run in $(seq "$runs"); do
    echo "== wiredemo_pace $name run $run"
    "$build/bench/wiredemo_pace" 3 "$root/models" | grep -E "frame rate|retraces missed"
  done
  stop_weston
  demo=$(cut -d' ' -f1 "$work/runs" | median)
  wes=$(cut -d' ' -f2 "$work/runs" | median)
  total=$(awk '{print $1 + $2}' "$work/runs" | median)
  wake=$(cut -d' ' -f3 "$work/runs" | median)
  per_frame=$(awk -v t="$total" -v hz="$frame_hz" 'BEGIN {printf "%.3f", t / 100 / hz * 1000}')
  printf '%-8s %8.2f %8.2f %8.2f %14s %14.2f\n' "$name" "$demo" "$wes" "$total" "$per_frame" \
    "$wake" >>"$work/table"
done

echo
echo "== medians of $runs runs of ${seconds} s, on Wayland (Weston, headless, pixman)"
cat "$work/table"
