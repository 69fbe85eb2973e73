#!/usr/bin/env bash
# Installs what is missing, builds the web page and serves it at http://127.0.0.1:8000/ (or at
# a free port when 8000 is taken) until Ctrl-C.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build-web.sh"
exec /usr/bin/python3 - "$root/build/web/site" <<'PY'
import functools
import http.server
import sys

folder = sys.argv[1]
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 8000), handler)
except OSError:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
print(f"The demo is at http://127.0.0.1:{server.server_port}/ (Ctrl-C stops the server)",
      flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
