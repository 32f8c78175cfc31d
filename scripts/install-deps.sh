#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tallyrun needs.
# This is the one install list of the project: add a dependency here and nowhere else.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config
  # Qt 6: widgets, multimedia, test, platform plugins (xcb, offscreen)
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-qpa-plugins libqt6test6
  libgl-dev
  # tests and benchmarks; the formatting check
  libgtest-dev libbenchmark-dev clang-format
  # the live feed's HTTP server; publishing to an MQTT broker (many courts)
  libmicrohttpd-dev libmosquitto-dev
  # the fonts the board is designed with (Arial / Times New Roman metrics)
  fonts-liberation2 fontconfig
  # a real X server and a sound server for the tests that need them
  xvfb xauth openbox pulseaudio pulseaudio-utils
  # typed keys and clicks on real windows (bench/clock_cpu.sh, tests/start/startup.sh), CPU counters
  xdotool linux-perf
  # event-stream clients from addresses of their own and a count of them (bench/feed/feed_clients.sh)
  curl iproute2
  # load on every core while the whole suite runs, to find timing checks that depend on the scheduler
  stress-ng
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # the fuzz targets (scripts/fuzz.sh): clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # the Debian package: building it and checking it, and looking at the program's windows
  dpkg-dev file lintian desktop-file-utils appstream x11-utils
  # a real browser for the overlay page test
  chromium
  # a real MQTT broker and its clients for the many-courts tests and benchmark
  mosquitto mosquitto-clients
  # the control page's pairing code, and a reader (with a window grabber) that checks it in the tests
  libqrencode-dev zbar-tools x11-apps
  # Wayland: Qt's Wayland platform; a compositor with XWayland for the Wayland tests, and the
  # headers of its modules for the test's own seat (tests/wayland)
  qt6-wayland weston xwayland libweston-10-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
