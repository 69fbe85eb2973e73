#!/usr/bin/env bash
# Installs what is missing, builds the web page and serves it at http://127.0.0.1:8000/ (or at
# a free port when 8000 is taken) until Ctrl-C, with the types, compression and cache headers
# a real server would send (scripts/site_server.py).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build-web.sh"
echo "The demo is served at the address below (Ctrl-C stops the server)"
exec /usr/bin/python3 "$root/scripts/site_server.py" "$root/build/web/site"
