#!/usr/bin/env bash
# Usage: bench/lighthouse.sh [SITE]
# Lighthouse's scores for the web page (default build/web/site) on its mobile preset, run by
# npm's lighthouse (installed into build/lighthouse on first use; not part of the test suite)
# against Debian's chromium, the page served by scripts/site_server.py. Prints the four scores
# and leaves the full report in build/lighthouse/report.html.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site=${1:-$root/build/web/site}
tools=$root/build/lighthouse
if [ ! -x "$tools/node_modules/.bin/lighthouse" ]; then
  mkdir -p "$tools"
  npm install --prefix "$tools" --no-audit --no-fund lighthouse >/dev/null
fi
rm -f "$tools/server.out"
/usr/bin/python3 "$root/scripts/site_server.py" --port 0 "$site" > "$tools/server.out" &
server=$!
trap 'kill $server' EXIT
until [ -s "$tools/server.out" ]; do sleep 0.1; done
url=$(head -1 "$tools/server.out")
CHROME_PATH=/usr/bin/chromium "$tools/node_modules/.bin/lighthouse" "$url" --quiet \
  --chrome-flags="--headless=new --no-sandbox" --output=json --output=html \
  --output-path="$tools/report" >/dev/null
mv "$tools/report.report.html" "$tools/report.html"
/usr/bin/python3 - "$tools/report.report.json" <<'PY'
import json
import sys

report = json.load(open(sys.argv[1]))
print(", ".join(f"{c['title']} {round(c['score'] * 100)}" for c in report["categories"].values()))
PY
