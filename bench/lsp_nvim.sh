#!/usr/bin/env bash
# Usage: bench/lsp_nvim.sh [BUILD_DIR] — Neovim headless types in a model at the lists' limits
# (16,380 points and 16,380 lines) with `sbtool lsp` behind it (bench/lsp_nvim.lua): the time
# from a key to its diagnostics in the editor, and how long the editor stood still, with
# Neovim's default wait before sending a change (150 ms) and without it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
bench=$PWD/bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/Full.SB" <<'PY'
import random, sys
lines = [f"Point     {i % 999 + 1:3d}{i * 0.001:10.3f}{-i * 0.002:10.3f}{i * 0.005:10.3f}"
         for i in range(16380)]
rng = random.Random(12345)
lines += [f"Line       {rng.randint(1, 999):3d}      {rng.randint(1, 999):3d}" for _ in range(16380)]
open(sys.argv[1], "w", newline="").write("\r\n".join(lines) + "\r\n")
PY
for debounce in 150 0; do
  echo "debounce $debounce ms:"
  (cd "$work" && SBTOOL="$build/tools/sbtool/sbtool" DEBOUNCE=$debounce \
    XDG_CONFIG_HOME="$work/state" XDG_DATA_HOME="$work/state" XDG_STATE_HOME="$work/state" \
    XDG_CACHE_HOME="$work/state" nvim --headless -n -i NONE --noplugin -u NONE \
    -c "luafile $bench/lsp_nvim.lua" Full.SB 2>&1)
done
