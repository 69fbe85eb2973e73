#!/usr/bin/env bash
# Installs what the demo needs and is missing (scripts/install-deps.sh --demo: not the tests'
# packages), builds the demo alone in build/demo (not the tools or the tests), and runs it with
# the bundled models.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --demo
"$root/scripts/build.sh" demo --target wiredemo
cd "$root/models"
exec "$root/build/demo/src/demo/wiredemo"
