#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo with the bundled models.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release
cd "$root/models"
exec "$root/build/release/src/demo/wiredemo"
