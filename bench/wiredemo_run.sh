#!/usr/bin/env bash
# Usage: bench/wiredemo_run.sh [SECONDS] [RUNS] [BUILD_DIR]
#
# What watching the demo costs, on private Xvfb servers whose screens make the window start at
# 1, 2 and 4 times 640 x 480, and with the 2x window minimised (unmapped, as a window manager
# does when it iconifies a window). For each of these, RUNS times (default 3) the wiredemo
# program runs in models/ for SECONDS (default 20) after it has settled, and the medians are
# reported:
#  - processor time of the demo and of the X server, in % of a core, and their total;
#  - wake-ups per frame: the demo's voluntary context switches (all its threads) per retrace;
#  - system calls per frame, when perf can count them;
#  - the floor: shm_put_floor (one 8 x 8 shared-memory put and a sync per retrace, nothing
#    else) on the same server, RUNS times for SECONDS, program and X server together; and
#    the demo's total as a multiple of it.
# Then wiredemo_pace (the real frame loop and display, which presses its own key) runs RUNS
# times for 3 s at each size: frame rate, retraces missed, and the median time from exec to
# the first frame on the screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
runs=${2:-3}
build=${3:-$root/build/release}
frame_hz=70.086
settle_s=1

work=$(mktemp -d)
xvfb_pid=
demo_pid=
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  xvfb_pid=
}
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

# Starts Xvfb with a screen of $1; it picks a free display number and writes it once it
# accepts clients. -noreset: the server must not reset when the last client of one run leaves
# while the next one connects.
start_xvfb() {
  rm -f "$work/display"
  exec {display_fd}>"$work/display"
  Xvfb -displayfd "$display_fd" -nolisten tcp -noreset -br -screen 0 "$1" 2>/dev/null &
  xvfb_pid=$!
  exec {display_fd}>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
}
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# shellcheck source=bench/process_stats.sh
. "$root/bench/process_stats.sh"
can_count_syscalls=0
perf stat -e raw_syscalls:sys_enter -x, -- true >/dev/null 2>&1 && can_count_syscalls=1

window_of() {
  local window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --pid "$1" --name "Wireframe Demo" 2>/dev/null | head -n1) &&
      [ -n "$window" ] && break
    sleep 0.05
  done
  echo "$window"
}

# One run of wiredemo; appends "demo% x% wakeups/frame syscalls/frame" to $2.
measure_run() {
  local minimised=$1 out=$2
  cd "$root/models"
  "$build/src/demo/wiredemo" &
  demo_pid=$!
  cd "$root"
  local window
  window=$(window_of "$demo_pid")
  [ -n "$window" ] || { echo "no window" >&2; exit 1; }
  [ "$minimised" = 1 ] && xdotool windowunmap "$window"
  sleep "$settle_s"
  local demo0 x0 wake0 demo1 x1 wake1 syscalls=nan
  demo0=$(cpu_ticks "$demo_pid")
  x0=$(cpu_ticks "$xvfb_pid")
  wake0=$(wakeups "$demo_pid")
  if [ "$can_count_syscalls" = 1 ]; then
    syscalls=$(perf stat -e raw_syscalls:sys_enter -x, -p "$demo_pid" -- sleep "$seconds" 2>&1 |
      awk -F, '/raw_syscalls/ {print $1}')
  else
    sleep "$seconds"
  fi
  demo1=$(cpu_ticks "$demo_pid")
  x1=$(cpu_ticks "$xvfb_pid")
  wake1=$(wakeups "$demo_pid")
  [ "$minimised" = 1 ] && xdotool windowmap "$window" && sleep 0.2
  xdotool key --window "$window" space 2>/dev/null || true
  wait "$demo_pid"
  demo_pid=
  # The window went with the press, so the release never arrived: left down, the key would
  # repeat into the next run on this server and end it at once.
  xdotool keyup space 2>/dev/null || true
  awk -v d=$((demo1 - demo0)) -v x=$((x1 - x0)) -v w=$((wake1 - wake0)) -v c="$syscalls" \
    -v t="$ticks_per_s" -v s="$seconds" -v hz="$frame_hz" \
    'BEGIN {printf "%.2f %.2f %.2f %s\n", d / t / s * 100, x / t / s * 100, w / (s * hz),
            (c == "nan" ? "nan" : sprintf("%.1f", c / (s * hz)))}' >>"$out"
}

# One run of the floor program; appends "floor% x%" to $1.
measure_floor() {
  local out=$1
  "$build/bench/shm_put_floor" "$((seconds + settle_s + 1))" &
  demo_pid=$!
  sleep "$settle_s"
  local p0 x0 p1 x1
  p0=$(cpu_ticks "$demo_pid")
  x0=$(cpu_ticks "$xvfb_pid")
  sleep "$seconds"
  p1=$(cpu_ticks "$demo_pid")
  x1=$(cpu_ticks "$xvfb_pid")
  wait "$demo_pid"
  demo_pid=
  awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v t="$ticks_per_s" -v s="$seconds" \
    'BEGIN {printf "%.2f %.2f\n", p / t / s * 100, x / t / s * 100}' >>"$out"
}

screen_of() { case $1 in 1x) echo 1024x768x24 ;; 2x) echo 1600x1200x24 ;; 4x) echo 2800x2100x24 ;; esac; }

printf '%-14s %8s %8s %8s %14s %15s %8s %9s\n' window demo% xserver% total% wakeups/frame \
  syscalls/frame floor% x-floor >"$work/table"
# Window size, minimised.
for config in "1x 0" "2x 0" "4x 0" "2x 1"; do
  read -r size minimised <<<"$config"
  name=$size
  [ "$minimised" = 1 ] && name="$size minimised"
  start_xvfb "$(screen_of "$size")"
  : >"$work/runs"
  for run in $(seq "$runs"); do
    measure_run "$minimised" "$work/runs"
    echo "== $name run $run: demo% xserver% wakeups/frame syscalls/frame: $(tail -n1 "$work/runs")"
  done
  : >"$work/floor"
  for run in $(seq "$runs"); do
    measure_floor "$work/floor"
    echo "== $name floor run $run: floor% xserver%: $(tail -n1 "$work/floor")"
  done
  stop_xvfb
  floor=$(awk '{print $1 + $2}' "$work/floor" | median)
  demo=$(cut -d' ' -f1 "$work/runs" | median)
  x=$(cut -d' ' -f2 "$work/runs" | median)
  total=$(awk '{print $1 + $2}' "$work/runs" | median)
  wake=$(cut -d' ' -f3 "$work/runs" | median)
  calls=$(cut -d' ' -f4 "$work/runs" | median)
  ratio=$(awk -v t="$total" -v f="$floor" 'BEGIN {printf "%.2f", (f > 0 ? t / f : 0)}')
  printf '%-14s %8.2f %8.2f %8.2f %14.2f %15s %8.2f %9s\n' "$name" "$demo" "$x" "$total" "$wake" \
    "$calls" "$floor" "$ratio" >>"$work/table"
done

for name in 1x 2x 4x; do
  start_xvfb "$(screen_of "$name")"
  : >"$work/first"
  for run in $(seq "$runs"); do
    launch_ns=$(date +%s%N)
    "$build/bench/wiredemo_pace" 3 "$root/models" "$launch_ns" >"$work/pace"
    echo "== wiredemo_pace $name run $run"
    cat "$work/pace"
    awk '/exec to first frame/ {print $(NF - 1)}' "$work/pace" >>"$work/first"
  done
  stop_xvfb
  echo "exec to first frame, $name: median $(median <"$work/first") ms" >>"$work/table"
done

echo
echo "== medians of $runs runs of ${seconds} s"
cat "$work/table"
