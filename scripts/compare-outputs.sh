#!/usr/bin/env bash
# Usage: scripts/compare-outputs.sh OLD_SBTOOL NEW_SBTOOL
# Runs two builds of sbtool over the bundled models, the test fixtures and a few of Debian's
# test meshes, and lists every output that differs: dump, check (human, JSON, SARIF), render
# (the scene's frames, each model alone, a GIF) and import. For a change that must keep what
# users and scripts read unchanged byte for byte.
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: $0 OLD_SBTOOL NEW_SBTOOL" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

differ=0
compared=0
# Runs `sbtool ARGS` with both builds in the current directory (output file named OUT) and
# compares standard output, standard error, the exit status and OUT.
both() {
  local name=$1
  shift
  for side in old new; do
    local tool=$old
    [ "$side" = new ] && tool=$new
    rm -f OUT.*
    "$tool" "$@" >"$work/$side.out" 2>"$work/$side.err"
    echo "exit $?" >>"$work/$side.out"
    for f in OUT.*; do [ -e "$f" ] && cat "$f" >>"$work/$side.out"; done
  done
  compared=$((compared + 1))
  if ! cmp -s "$work/old.out" "$work/new.out" || ! cmp -s "$work/old.err" "$work/new.err"; then
    echo "differs: $name"
    differ=$((differ + 1))
  fi
}

cd "$root" || exit 2
mapfile -t models < <(find "$root/models" "$root/tests/fixtures" -type f -iname '*.sb' | sort)
cd "$work" || exit 2
for model in "${models[@]}"; do
  both "dump $model" dump "$model"
  for format in human json sarif; do both "check --format=$format $model" check --format="$format" "$model"; done
  for frame in 1 37 400; do both "render $model --frame $frame" render "$model" --frame "$frame" -o OUT.png; done
  both "render $model svg" render "$model" -o OUT.svg
done
for frame in 1 2 70 500 3000; do both "scene frame $frame" render --dir "$root/models" --frame "$frame" -o OUT.png; done
both "scene gif" render --dir "$root/models" --frames 30 -o OUT.gif
both "scene gif exact" render --dir "$root/models" --frames 30 --timing exact --scale 2 -o OUT.gif
for mesh in /usr/share/assimp/models/OBJ/box.obj /usr/share/assimp/models/OBJ/spider.obj \
  /usr/share/assimp/models/PLY/cube.ply /usr/share/assimp/models/STL/Spider_ascii.stl; do
  [ -f "$mesh" ] || continue
  both "import $mesh" import "$mesh" -o OUT.SB
  both "import --as-is $mesh" import --as-is "$mesh" -o OUT.SB
done
echo "$compared compared, $differ differ"
[ "$differ" -eq 0 ]
