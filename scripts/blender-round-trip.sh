#!/usr/bin/env bash
# Usage: scripts/blender-round-trip.sh MODEL.SB — by hand, outside the test suite (Blender is
# large): exports the model as OBJ, has Debian's Blender import and export it headless, imports
# the result with `sbtool import --as-is` and compares the two models' points and edges.
# Needs Debian's blender package, which scripts/install-deps.sh leaves out.
set -euo pipefail
cd "$(dirname "$0")/.."
sbtool=build/release/tools/sbtool/sbtool
model=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$sbtool" export "$model" -o "$work/out.obj"
cat > "$work/round_trip.py" <<'PY'
import sys
import bpy
source, target = sys.argv[sys.argv.index("--") + 1:]
bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.wm.obj_import(filepath=source)
mesh = bpy.context.selected_objects[0].data
print("Blender read %d vertices, %d edges, %d faces"
      % (len(mesh.vertices), len(mesh.edges), len(mesh.polygons)))
bpy.ops.wm.obj_export(filepath=target, export_materials=False, export_uv=False,
                      export_normals=False)
PY
blender -b --factory-startup --python "$work/round_trip.py" -- "$work/out.obj" "$work/back.obj" |
  grep '^Blender read'
"$sbtool" import --as-is "$work/back.obj" -o "$work/Back.SB"
"$sbtool" dump "$model" > "$work/before.json"
"$sbtool" dump "$work/Back.SB" > "$work/after.json"
python3 - "$work/before.json" "$work/after.json" <<'PY'
import json, sys
def shape(path):
    model = json.load(open(path))
    points = [tuple(round(p[axis], 3) for axis in "xyz") for p in model["points"]]
    edges = sorted(tuple(sorted((points[a], points[b]))) for a, b in model["lines"])
    return model, sorted(points), edges
before, after = shape(sys.argv[1]), shape(sys.argv[2])
print("dump-equal:", before[0] == after[0])
print("same points (to 0.001):", before[1] == after[1])
print("same edges, ignoring order and direction:", before[2] == after[2])
PY
