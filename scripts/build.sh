#!/usr/bin/env bash
# Usage: scripts/build.sh PRESET [--target NAME...] — configures (once) and builds one of
# CMakePresets.json: everything, or only the targets named (as `cmake --build` takes them).
# WIREDEMO_JOBS sets how many compilers run at once (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
shift || true
[ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
cmake --build "build/$preset" --parallel "${WIREDEMO_JOBS:-$(nproc)}" "$@"
