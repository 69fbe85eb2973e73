#!/usr/bin/env bash
# Builds the web page into build/web/site: index.html, the demo as wiredemo.js and
# wiredemo.wasm (emscripten, offline), and the four bundled models.
set -euo pipefail
cd "$(dirname "$0")/.."
# Emscripten's tools run on Node.js and need Debian's JavaScript modules (acorn...).
export NODE_PATH=/usr/share/nodejs
scripts/build.sh web
