#!/usr/bin/env bash
# Usage: scripts/install-deps.sh [--demo] [--list]
# Installs the Debian 12 packages the project needs: with --demo only those that build and run
# the demo (scripts/run-demo.sh), otherwise those and the rest that the tools, the test suite,
# the web page, the package and the benchmarks need. Packages that are already there are left
# alone, so a machine that has them all needs no network. --list prints the packages instead.
set -euo pipefail

# What configuring the project and building `wiredemo` need (the configure step finds sbtool's
# libraries too; the demo's window icon is drawn by sbtool's code at build time); the demo's
# run needs no more than the libraries these bring.
demo_packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libpng-dev libgif-dev libcli11-dev nlohmann-json3-dev libfast-float-dev libx11-dev
  libxcb1-dev libwayland-dev libassimp-dev libmeshoptimizer-dev
  python3 scdoc librsvg2-bin
)
# Everything else: the test suite and its X server, editor and tools, the sanitizer and fuzz
# builds, the benchmarks, the web page and its browser, the Debian package and its checks.
rest_packages=(
  clang libclang-rt-14-dev libxext-dev libxfixes-dev
  libgtest-dev libgmock-dev libbenchmark-dev assimp-testmodels f3d weston libweston-10-dev
  xvfb xauth xdotool x11-xkb-utils imagemagick x11-utils time clang-format shellcheck pyflakes3
  neovim man-db groff-base desktop-file-utils appstream bash-completion
  emscripten chromium python3-websockets python3-markdown eslint
  dpkg-dev debhelper fakeroot lintian autopkgtest piuparts debootstrap
)

packages=("${demo_packages[@]}")
demo=false
list=false
for argument in "$@"; do
  case $argument in
    --demo) demo=true ;;
    --list) list=true ;;
    *) echo "Usage: scripts/install-deps.sh [--demo] [--list]" >&2; exit 2 ;;
  esac
done
$demo || packages+=("${rest_packages[@]}")
if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
echo "Installing: ${missing[*]}" | fold -s -w 100
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
