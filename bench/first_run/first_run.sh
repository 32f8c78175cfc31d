#!/usr/bin/env bash
# What a newcomer's first `bash scripts/run.sh` costs on a clean Debian 12 system: a fresh bookworm
# chroot gets the tree of REVISION in /work/tallyrun and runs the command there, as root, on the
# offscreen platform. Prints the packages apt installed, what it fetched and the seconds from the
# command to the start screen by phase (install, configure, build, start); measure.py times them.
#
#   sudo bash bench/first_run/first_run.sh OUT [REVISION] [THEN]
#
# OUT: a new folder for the logs and the package lists. REVISION: a commit (HEAD unless given).
# THEN: a command run in the same chroot afterwards and reported the same way, e.g.
# "bash scripts/install-deps.sh all" (what scripts/test.sh installs on top).
# FIRST_RUN_BASE: a debootstrap of bookworm to copy instead of fetching one. With CCACHE_DIR set
# (source /work/ccache.env) the chroot compiles through that compiler cache: ccache is installed
# before the measurement and not counted. Needs root, debootstrap and Debian's mirror; leaves no
# mount and no chroot behind.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$1
revision=${2:-HEAD}
then=${3:-}
mirror=http://deb.debian.org/debian
mkdir "$out"
out=$(cd "$out" && pwd)
root="$out/root"

mounts=()
cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[i]}" || umount -l "${mounts[i]}"; done
  # Never remove through a mount that is still there.
  if ! findmnt -rn -o TARGET | grep -q "^$root"; then rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT
mount_in() { # ARGS... TARGET
  mount "$@"
  mounts+=("${*: -1}")
}

if [ -n "${FIRST_RUN_BASE:-}" ]; then
  cp -a "$FIRST_RUN_BASE" "$root"
else
  debootstrap bookworm "$root" "$mirror" >"$out/debootstrap.log"
fi
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
SOURCES
cp /etc/resolv.conf "$root/etc/resolv.conf"
# No services started inside the chroot.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
mkdir -p "$root/work/tallyrun"
git -C "$here/../.." archive "$revision" | tar -x -C "$root/work/tallyrun"

mount_in -t proc proc "$root/proc"
mount_in -t sysfs sys "$root/sys"
mount_in --bind /dev "$root/dev"
mount_in --bind /dev/pts "$root/dev/pts"
if [ -n "${CCACHE_DIR:-}" ]; then
  mkdir -p "$root$CCACHE_DIR"
  mount_in --bind "$CCACHE_DIR" "$root$CCACHE_DIR"
  chroot "$root" bash -c 'dpkg -s ccache >/dev/null 2>&1 || { apt-get update -q && apt-get install -y -q ccache; }' \
    >"$out/ccache.log" 2>&1
fi
chroot "$root" dpkg-query -W -f='${Package}\n' | sort >"$out/packages-clean.txt"

echo "== bash scripts/run.sh -platform offscreen ($(git -C "$here/../.." rev-parse --short "$revision"))"
python3 "$here/measure.py" "$root" "$out/run.log" "bash scripts/run.sh -platform offscreen"
chroot "$root" dpkg-query -W -f='${Package}\n' | sort >"$out/packages-run.txt"
if [ -n "$then" ]; then
  echo "== $then"
  python3 "$here/measure.py" "$root" "$out/then.log" "$then"
  chroot "$root" dpkg-query -W -f='${Package}\n' | sort >"$out/packages-then.txt"
fi
