#!/usr/bin/env bash
# Builds the Debian package from a clean copy of the sources (what git tracks, as it is in the
# working tree) into build/deb/, checks it with lintian (no errors, no warnings), and runs the
# test of the installed tree on the unpacked package.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cd "$root"
dpkg-checkbuilddeps

version=$(dpkg-parsechangelog -S Version)
out=build/deb
source_copy="$out/wiredemo-${version%-*}"
rm -rf "$out"
mkdir -p "$source_copy"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$source_copy"
else
  tar --exclude=./build -cf - . | tar -xf - -C "$source_copy"
fi

jobs=${WIREDEMO_JOBS:-$(nproc)}
(cd "$source_copy" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -us -uc -b)

deb=$(ls "$out"/wiredemo_"$version"_*.deb)
lintian --fail-on error,warning --info "$deb"

# The package as dpkg would unpack it; the package build's own sbtool draws the reference.
dpkg-deb -x "$deb" "$out/root"
WIREDEMO_PACKAGE_ROOT="$root/$out/root" /usr/bin/python3 tests/installed_tree_test.py - /usr \
  "$root" "$source_copy/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)/tools/sbtool/sbtool"
rm -rf "$source_copy" "$out/root"
echo "Built $deb ($(du -k "$deb" | cut -f1) KiB)"
