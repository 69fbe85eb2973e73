#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: in the release
# build and in the sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer); both
# include the test of the installed tree. Then builds the web page and tests it in headless
# chromium against the release build's renderer. Last, builds the Debian source package and
# both binary packages (the whole suite runs again in the package build) and checks them with
# lintian; scripts/check-deb-install.sh then tries them on a clean system, which needs root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cd "$root"
jobs=${WIREDEMO_JOBS:-$(nproc)}
for preset in release asan; do
  echo "== $preset build"
  scripts/build.sh "$preset"
  echo "== $preset tests"
  ctest --test-dir "build/$preset" --output-on-failure --parallel "$jobs"
done
echo "== web build"
scripts/build-web.sh
echo "== web tests"
ctest --test-dir build/web --output-on-failure
echo "== Debian package"
scripts/build-deb.sh
