#!/usr/bin/env bash
# Builds the Debian source package and both binary packages into build/deb/, as Debian would:
# the upstream tarball is made from what git tracks (as it is in the working tree) without
# debian/, and dpkg-buildpackage builds source and binaries from it, running the whole test
# suite under xvfb-run. Then checks the source, both packages and the .changes with lintian
# (no errors, no warnings) and runs the test of the installed tree on the unpacked packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cd "$root"
dpkg-checkbuilddeps

version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
out=build/deb
source_copy="$out/wiredemo-$upstream"
rm -rf "$out"
mkdir -p "$source_copy"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$source_copy"
else
  tar --exclude=./build -cf - . | tar -xf - -C "$source_copy"
fi

# The same tarball for the same tree: names sorted, one owner, the changelog's time, no
# times of the files' checkout; debian/ is the packaging's, not upstream's.
tar -C "$out" --exclude="wiredemo-$upstream/debian" --sort=name --owner=0 --group=0 --numeric-owner --mode=u+rw,go=rX \
  --mtime="@$(dpkg-parsechangelog -S Timestamp)" \
  --pax-option=exthdr.name=%d/PaxHeaders/%f,delete=atime,delete=ctime \
  -cf - "wiredemo-$upstream" | xz -6 -T1 > "$out/wiredemo_$upstream.orig.tar.xz"

# As in a clone that scripts/run-demo.sh has built in: the source package leaves build/ out.
mkdir "$source_copy/build"
printf '\0\1' > "$source_copy/build/left-by-a-tree-build"

# terse: debhelper leaves out each compiler's command line (hundreds of characters each), so
# that the log reads in a terminal; the package is built the same.
jobs=${WIREDEMO_JOBS:-$(nproc)}
(cd "$source_copy" && DEB_BUILD_OPTIONS="terse parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -us -uc)

changes=$(ls "$out"/wiredemo_"$version"_*.changes)
# The .changes names the source package and both binary packages: lintian checks them all.
lintian --fail-on error,warning --info "$changes"

# The packages as dpkg would unpack them; the package build's own sbtool draws the reference.
for package in wiredemo sbtool; do dpkg-deb -x "$out/${package}_${version}_"*.deb "$out/root"; done
WIREDEMO_PACKAGE_ROOT="$root/$out/root" /usr/bin/python3 tests/installed_tree_test.py - /usr \
  "$root" "$source_copy/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)/tools/sbtool/sbtool"
rm -rf "$source_copy" "$out/root"
for deb in "$out"/{wiredemo,sbtool}_"$version"_*.deb; do echo "Built $deb ($(du -k "$deb" | cut -f1) KiB)"; done
