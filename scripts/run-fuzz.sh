#!/usr/bin/env bash
# Usage: scripts/run-fuzz.sh TARGET [SECONDS] — builds the fuzz preset (clang) and runs one
# target (loader_fuzz, frames_fuzz, fmt_fuzz, line_fuzz, lsp_fuzz) for SECONDS (default 600),
# its corpus kept in build/fuzz/corpus/TARGET. The seeds include files at the lists' 16380-entry limits,
# and inputs may grow to 256 KiB, past them.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/run-fuzz.sh TARGET [SECONDS]}
seconds=${2:-600}
[ -f build/fuzz/CMakeCache.txt ] || cmake --preset fuzz >/dev/null
cmake --build build/fuzz --parallel "${WIREDEMO_JOBS:-$(nproc)}" --target "$target"
mkdir -p "build/fuzz/corpus/$target"
exec "build/fuzz/fuzz/$target" -max_len=262144 -max_total_time="$seconds" \
  "build/fuzz/corpus/$target" fuzz/seeds build/fuzz/fuzz/limit_seeds
