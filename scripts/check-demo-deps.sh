#!/usr/bin/env bash
# Checks that the demo's packages (scripts/install-deps.sh --demo) are enough to build and run
# it, as a new user's first command does: in a fresh Debian 12 chroot (scripts/debian-base.sh,
# with Debian 12's update and security suites) holding the source tree, scripts/run-demo.sh
# installs them, builds the demo and starts it. Its window opens on an Xvfb outside the chroot,
# so that nothing of the X server's packages is in there: the window must show the scene, and a
# key must end the demo with exit code 0. Then `wiredemo --help` must name the tree's models,
# and a start without a display must fail as the demo does (exit 1). Prints how many packages
# run-demo.sh installed, their download and installed size, and apt's figures for the rest,
# which scripts/run-tests.sh would install on top (without installing them). Needs root and
# the Debian mirror, which the CI run (scripts/run-tests.sh) does not ask for, so it leaves
# this out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ "$(id -u)" -ne 0 ]; then
  echo "check-demo-deps.sh: chroots need root; run it with sudo" >&2
  exit 1
fi
"$root/scripts/install-deps.sh"
mirror=$(scripts/debian-base.sh --mirror)
security_mirror=${DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
base=$(scripts/debian-base.sh)

work=$(mktemp -d "$root/build/demo-deps.XXXXXX")
chroot_dir="$work/root"
xvfb_pid=
demo_pid=
cleanup() {
  [ -z "$demo_pid" ] || kill "$demo_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  for mount in "$chroot_dir/tmp/.X11-unix" "$chroot_dir/proc"; do
    if mountpoint -q "$mount"; then umount "$mount"; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
in_chroot() { chroot "$chroot_dir" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }

mkdir -p "$chroot_dir"
tar -C "$chroot_dir" -xzf "$base"
cat > "$chroot_dir/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security_mirror bookworm-security main
SOURCES
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
mount -t proc proc "$chroot_dir/proc"
# What a clone holds: the files git tracks, as they are in this tree.
mkdir "$chroot_dir/src"
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$chroot_dir/src"

# An X server of the machine's own, reached through its socket only.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
display=":$(head -1 "$work/display")"
mkdir -p "$chroot_dir/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$chroot_dir/tmp/.X11-unix"

in_chroot dpkg-query -W -f="\${Package}\n" | sort >"$work/before"
in_chroot apt-get clean
echo "== run-demo.sh in a fresh Debian 12 chroot (display $display)"
in_chroot env DISPLAY="$display" WIREDEMO_JOBS="${WIREDEMO_JOBS:-$(nproc)}" /src/scripts/run-demo.sh \
  >"$work/run-demo.log" 2>&1 &
demo_pid=$!
# Installing and building take minutes; the window comes when the demo starts.
window=
while [ -z "$window" ] && kill -0 "$demo_pid" 2>/dev/null; do
  sleep 1
  window=$(DISPLAY=$display xdotool search --onlyvisible --class org.wiredemo.wiredemo 2>/dev/null |
    head -1) || true
done
if [ -z "$window" ]; then
  cat "$work/run-demo.log" >&2
  echo "check-demo-deps.sh: the demo's window did not open" >&2
  exit 1
fi
# The scene: the dark grey background and the models' colours, once the first frames are shown.
colours=0
for _ in $(seq 50); do
  colours=$(DISPLAY=$display import -window "$window" -format '%k' info: 2>/dev/null || echo 0)
  [ "$colours" -ge 3 ] && break
  sleep 0.2
done
DISPLAY=$display xdotool key --window "$window" space
set +e
timeout 20 tail --pid="$demo_pid" -f /dev/null
wait "$demo_pid"
demo_exit=$?
set -e
demo_pid=
if [ "$demo_exit" -ne 0 ] || [ "$colours" -lt 3 ]; then
  cat "$work/run-demo.log" >&2
  echo "check-demo-deps.sh: the demo showed $colours colours and ended with $demo_exit" >&2
  exit 1
fi

wiredemo=/src/build/demo/src/demo/wiredemo
in_chroot "$wiredemo" --help | grep -qx '/src/models\.' || {
  echo "check-demo-deps.sh: wiredemo --help does not name /src/models" >&2
  exit 1
}
set +e
no_display=$(in_chroot sh -c "cd /src/models && $wiredemo" 2>/dev/null)
no_display_exit=$?
set -e
if [ "$no_display_exit" -ne 1 ] || [[ $no_display != "BGI Error: Graphics not initialized"* ]]; then
  echo "check-demo-deps.sh: without a display the demo ended with $no_display_exit: $no_display" >&2
  exit 1
fi

in_chroot dpkg-query -W -f="\${Package}\n" | sort >"$work/after"
new=$(comm -13 "$work/before" "$work/after")
count=$(echo "$new" | wc -l)
installed_kib=$(echo "$new" | xargs -r chroot "$chroot_dir" dpkg-query -W -f="\${Installed-Size}\n" |
  awk '{ s += $1 } END { print s }')
download_bytes=$(find "$chroot_dir/var/cache/apt/archives" -name '*.deb' -printf '%s\n' |
  awk '{ s += $1 } END { print s }')
echo "The demo's packages are enough: built, showed the scene ($colours colours), ended on a key."
awk -v count="$count" -v download="$download_bytes" -v installed="$installed_kib" 'BEGIN {
  printf "run-demo.sh installed %d packages: %.0f MB downloaded, %.0f MB installed\n",
         count, download / 1e6, installed * 1024 / 1e6 }'

# The rest, as apt would fetch and install it on top of the demo's.
mapfile -t all_packages < <("$root/scripts/install-deps.sh" --list)
rest=$(in_chroot apt-get install --no-install-recommends --assume-no "${all_packages[@]}" \
  2>/dev/null || true)
echo "$rest" | awk '
  / newly installed/ { for (i = 1; i < NF; i++) if ($(i + 1) == "newly") count = $i }
  /^Need to get/ { download = $4 " " $5 }
  /^After this operation/ { installed = $4 " " $5 }
  END { printf "run-tests.sh would install %d more: %s to download, %s installed\n", count, download, installed }'
