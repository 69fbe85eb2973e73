#!/usr/bin/env bash
# After scripts/build-deb.sh: the packages on a clean Debian 12, as Debian checks them. The
# autopkgtest (debian/tests) runs in a fresh chroot of its own (autopkgtest's chroot
# virtualisation), and piuparts installs, removes and purges each package in another. Needs
# root and the Debian mirror; the base system is made once (scripts/debian-base.sh). A few
# minutes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cd "$root"
if [ "$(id -u)" -ne 0 ]; then
  echo "check-deb-install.sh: chroots need root; run it with sudo" >&2
  exit 1
fi
mirror=$(scripts/debian-base.sh --mirror)
version=$(dpkg-parsechangelog -S Version)
debs=()
for package in wiredemo sbtool; do debs+=("$(ls build/deb/"${package}_${version}"_*.deb)"); done
changes=$(ls build/deb/wiredemo_"$version"_*.changes)

base=$(scripts/debian-base.sh)

testbed=$(mktemp -d)
trap 'rm -rf "$testbed"' EXIT
tar -C "$testbed" -xzf "$base"
autopkgtest "$changes" -- chroot "$testbed"

for deb in "${debs[@]}"; do piuparts -b "$base" -d bookworm -m "$mirror" "$deb"; done
echo "autopkgtest and piuparts passed for ${debs[*]}"
