#!/usr/bin/env bash
# Installs what is missing, builds the demo alone (not the tools or the tests), and runs it with
# the bundled models.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release --target wiredemo
cd "$root/models"
exec "$root/build/release/src/demo/wiredemo"
