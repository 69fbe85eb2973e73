#!/usr/bin/env bash
# After scripts/build-deb.sh: the packages on a clean Debian 12, as Debian checks them. The
# autopkgtest (debian/tests) runs in a fresh chroot of its own (autopkgtest's chroot
# virtualisation), and piuparts installs, removes and purges each package in another. Needs
# root and the Debian mirror; the base system is made once with debootstrap and kept in
# build/deb-chroot/ (about 90 MB). A few minutes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cd "$root"
if [ "$(id -u)" -ne 0 ]; then
  echo "check-deb-install.sh: chroots need root; run it with sudo" >&2
  exit 1
fi
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
version=$(dpkg-parsechangelog -S Version)
debs=()
for package in wiredemo sbtool; do debs+=("$(ls build/deb/"${package}_${version}"_*.deb)"); done
changes=$(ls build/deb/wiredemo_"$version"_*.changes)

base=build/deb-chroot/bookworm.tgz
if [ ! -f "$base" ]; then
  mkdir -p build/deb-chroot
  debootstrap --variant=minbase bookworm build/deb-chroot/bookworm "$mirror" >/dev/null
  tar -C build/deb-chroot/bookworm -czf "$base" .
  rm -rf build/deb-chroot/bookworm
fi

testbed=$(mktemp -d)
trap 'rm -rf "$testbed"' EXIT
tar -C "$testbed" -xzf "$base"
autopkgtest "$changes" -- chroot "$testbed"

for deb in "${debs[@]}"; do piuparts -b "$base" -d bookworm -m "$mirror" "$deb"; done
echo "autopkgtest and piuparts passed for ${debs[*]}"
