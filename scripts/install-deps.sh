#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and benchmarks with. Packages
# that are already there are left alone, so a machine that has them all needs no network.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libpng-dev libgif-dev libcli11-dev nlohmann-json3-dev libfast-float-dev libx11-dev
  libxext-dev libxfixes-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libassimp-dev libmeshoptimizer-dev assimp-testmodels
  xvfb xauth xdotool x11-xkb-utils imagemagick x11-utils time clang-format shellcheck pyflakes3
  neovim python3 scdoc librsvg2-bin man-db groff-base desktop-file-utils appstream bash-completion
  emscripten chromium python3-websockets python3-markdown eslint
  dpkg-dev debhelper fakeroot lintian autopkgtest piuparts debootstrap
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
