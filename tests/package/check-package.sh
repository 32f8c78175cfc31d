#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it:
#   check-package.sh BUILD_DIR VERSION APP_ID TESTS_DIR
# - the files at their places, the program's libraries all found, the dependencies present and
#   owning the Qt plugins the program needs;
# - the desktop entry, the metainfo and the icons valid; lintian without errors;
# - unpacked with dpkg -x and started through /usr/bin/tallyrun on an X server: the board comes
#   up with its light cells and buzzer sound from the package's folder, its windows carry the
#   desktop entry's StartupWMClass, and nothing is written into the package's files.
set -euo pipefail

build=$(realpath "$1"); version=$2; app_id=$3; tests=$(realpath "$4")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# --- build ------------------------------------------------------------------------------------
echo "[$SECONDS s] build"
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb="$work/out/tallyrun_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work/out"; echo "FAIL: no $(basename "$deb")" >&2; exit 1; }
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# --- contents ---------------------------------------------------------------------------------
echo "[$SECONDS s] contents"
dpkg-deb -c "$deb" | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }' >"$work/contents"
private=./usr/lib/tallyrun
expect=(
  "./usr/bin/tallyrun -> ../lib/tallyrun/tallyrun"
  "$private/tallyrun" "$private/libLED.so" "$private/buzzer.wav" "$private/shotclock.wav"
  "$private/courts.html" "$private/mqtt.min.js" "$private/mqtt.LICENSE.md" "$private/mosquitto.conf"
  "$private/courts.acl"
  "./usr/share/applications/$app_id.desktop" "./usr/share/metainfo/$app_id.metainfo.xml"
  ./usr/share/man/man1/tallyrun.1.gz ./usr/share/doc/tallyrun/copyright ./usr/share/doc/tallyrun/changelog.gz
)
for size in 16 32 48 64 128 256; do expect+=("./usr/share/icons/hicolor/${size}x${size}/apps/tallyrun.png"); done
for f in "${expect[@]}"; do
  grep -qxF "$f" "$work/contents" && pass "$f" || fail "missing: $f"
done
# Nothing of the build tree's tools or tests, nothing outside /usr.
outside=$(grep -vE '^\./(usr/(lib/)?)?$|^\./usr/(bin|lib/tallyrun|share)/' "$work/contents" || true)
[ -z "$outside" ] || fail "files outside their places: $outside"

# --- control data -----------------------------------------------------------------------------
echo "[$SECONDS s] control data"
dpkg-deb -I "$deb" >"$work/info"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
dep_names=$(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | sed '/^$/d')
for p in fonts-liberation2 libqt6gui6 libqt6widgets6 libqt6multimedia6 libmicrohttpd12 libmosquitto1; do
  echo "$dep_names" | grep -qx "$p" && pass "depends on $p" || fail "no dependency on $p"
done
for p in $dep_names; do
  dpkg-query -W "$p" >/dev/null 2>&1 || apt-cache show "$p" >/dev/null 2>&1 || fail "unknown package in Depends: $p"
done
# The plugins Qt loads at run time come from packages the package depends on.
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
for plugin in platforms/libqxcb.so multimedia/libgstreamermediaplugin.so; do
  owner=$(dpkg -S "$qt_plugins/$plugin" 2>/dev/null | cut -d: -f1 | head -1)
  if [ -n "$owner" ] && echo "$dep_names" | grep -qx "$owner"; then pass "$plugin comes with $owner"
  else fail "$plugin (from '${owner:-no package}') is not in Depends"; fi
done
# Native Wayland (chosen by the user, or a Wayland desktop without X) takes Qt's Wayland platform,
# which the package recommends; its plugin comes with that package.
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
rec_names=$(echo "$recommends" | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | sed '/^$/d')
echo "$rec_names" | grep -qx qt6-wayland && pass "recommends qt6-wayland" || fail "does not recommend qt6-wayland"
owner=$(dpkg -S "$qt_plugins/platforms/libqwayland-generic.so" 2>/dev/null | cut -d: -f1 | head -1)
[ -z "$owner" ] || [ "$owner" = qt6-wayland ] || fail "the Wayland platform comes with $owner, not qt6-wayland"
for p in $rec_names; do
  dpkg-query -W "$p" >/dev/null 2>&1 || apt-cache show "$p" >/dev/null 2>&1 || fail "unknown package in Recommends: $p"
done
# No configuration files of the package's own, and maintainer scripts that create nothing, so
# removing the package removes every file it brought.
dpkg-deb -e "$deb" "$work/control"
[ ! -e "$work/control/conffiles" ] && pass "no conffiles" || fail "conffiles: $(cat "$work/control/conffiles")"
for script in preinst postinst prerm postrm; do
  [ -e "$work/control/$script" ] || continue
  if grep -vE '^(#!/bin/sh|set -e|if \[ "\$1" = "(configure|remove)" \]; then|\s*ldconfig|fi|)$' "$work/control/$script" | grep -q .; then
    fail "$script does more than ldconfig: $(cat "$work/control/$script")"
  fi
done

# --- unpacked ---------------------------------------------------------------------------------
echo "[$SECONDS s] unpacked"
root="$work/root"
dpkg -x "$deb" "$root"
# Every library the program and its private libraries need is found: beside it or on the system.
for elf in "$root/usr/lib/tallyrun"/*; do
  file -b "$elf" | grep -q ELF || continue
  missing=$(ldd "$elf" | grep 'not found' || true)
  [ -z "$missing" ] && pass "libraries of $(basename "$elf") found" || fail "$(basename "$elf"): $missing"
done
desktop="$root/usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" && pass "desktop-file-validate" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" >"$work/as.log" 2>&1 \
  && appstreamcli validate-tree --no-net "$root" >>"$work/as.log" 2>&1 \
  && pass "appstreamcli validate" || { cat "$work/as.log"; fail "appstreamcli validate"; }
for size in 16 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/tallyrun.png"
  file -b "$png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" \
    || fail "icon $size: $(file -b "$png")"
done

# --- lintian ----------------------------------------------------------------------------------
echo "[$SECONDS s] lintian"
lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" >"$work/lintian.log" 2>&1 \
  && pass "lintian: no errors" || fail "lintian errors"
grep -E '^[EW]:' "$work/lintian.log" || true

# --- started from the unpacked package --------------------------------------------------------
echo "[$SECONDS s] started from the unpacked package"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
snapshot() { (cd "$root" && find . -printf '%p %y %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }
snapshot >"$work/before"
export TALLYRUN_ROOT="$root" TALLYRUN_WM_CLASS="$wm_class" TALLYRUN_WORK="$work"
if bash "$tests/with-window-manager.sh" bash "$tests/package/start-unpacked.sh"; then
  pass "the unpacked program started"
else
  fail "the unpacked program"
fi
snapshot >"$work/after"
diff "$work/before" "$work/after" >"$work/changes" && pass "nothing written into the package's files" \
  || fail "written while running: $(cat "$work/changes")"

echo "package checks: $failures failed, $SECONDS s"
[ "$failures" -eq 0 ]
