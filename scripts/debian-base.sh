#!/usr/bin/env bash
# Prints the path of a fresh Debian 12 base system packed as a tarball (debootstrap's minbase
# from DEBIAN_MIRROR, by default the mirror Debian's apt uses), made once and kept in
# build/deb-chroot/ (about 90 MB). For the scripts that try the project on a clean system.
# Needs root the first time. With --mirror it prints the mirror instead, for the scripts that
# install into that system.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
if [ "${1:-}" = --mirror ]; then
  echo "$mirror"
  exit 0
fi
base="$root/build/deb-chroot/bookworm.tgz"
if [ ! -f "$base" ]; then
  mkdir -p "$root/build/deb-chroot"
  tree="$root/build/deb-chroot/bookworm"
  rm -rf "$tree"
  debootstrap --variant=minbase bookworm "$tree" "$mirror" >/dev/null
  tar -C "$tree" -czf "$base.part" .
  mv "$base.part" "$base"
  rm -rf "$tree"
fi
echo "$base"
