# What the demo's benches measure of a running process, sourced by bench/wiredemo_run.sh and
# bench/wiredemo_wayland_run.sh.
# shellcheck shell=bash

# Processor time of a process and all its threads, in clock ticks.
cpu_ticks() {
  awk '{sub(/^.*\) /, ""); print $12 + $13}' "/proc/$1/stat"
}
# Voluntary context switches of all the threads of a process.
wakeups() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n}'
}
# The median of the numbers on standard input, one a line.
median() {
  sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
# shellcheck disable=SC2034  # read by the benches that source this
ticks_per_s=$(getconf CLK_TCK)
