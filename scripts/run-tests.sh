#!/usr/bin/env bash
# Installs what is missing (all of scripts/install-deps.sh's packages, the demo's and the rest),
# then builds and runs the whole test suite twice: in the release build and in the sanitizer
# build (AddressSanitizer + UndefinedBehaviorSanitizer); both include the test of the installed
# tree. Then builds the web page and tests it in headless chromium against the release build's
# renderer. Last, builds the Debian source package and both binary packages (the whole suite
# runs again in the package build) and checks them with lintian; scripts/check-deb-install.sh
# then tries them on a clean system, which needs root. Each stage ends with a line that says
# when it started and how long it took, and the run ends with all of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${WIREDEMO_JOBS:-$(nproc)}

summary=()
# Runs one stage: a line with its name first, and one with its start and wall time after it.
stage() {
  local name=$1
  shift
  local start
  start=$(date +%s)
  echo "== $name"
  local outcome=passed
  "$@" || outcome=failed
  local took=$(($(date +%s) - start))
  summary+=("$(printf '== %-16s started %s UTC, %3d min %02d s, %s' "$name:" \
    "$(date -u -d "@$start" +%H:%M:%S)" $((took / 60)) $((took % 60)) "$outcome")")
  echo "${summary[-1]}"
  if [ "$outcome" = failed ]; then
    printf '%s\n' "${summary[@]}"
    exit 1
  fi
}

stage "packages" scripts/install-deps.sh
for preset in release asan; do
  stage "$preset build" scripts/build.sh "$preset"
  stage "$preset tests" ctest --test-dir "build/$preset" --output-on-failure --parallel "$jobs"
done
stage "web build" scripts/build-web.sh
stage "web tests" ctest --test-dir build/web --output-on-failure
stage "Debian package" scripts/build-deb.sh
echo "== the run's stages"
printf '%s\n' "${summary[@]}"
