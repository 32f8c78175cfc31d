#!/usr/bin/env bash
# The one install list of the project: every Debian package that building, running, testing and
# packaging Tallyrun needs, in groups. Add a dependency here and nowhere else, to its group.
#
#   bash scripts/install-deps.sh [GROUP...]          installs what is missing from the groups
#   bash scripts/install-deps.sh --list [GROUP...]   prints their packages, one a line
#
# GROUP is one of
#   run       what building and starting the program needs (scripts/run.sh)
#   test      what the tests, the benchmarks and the fuzz targets add (scripts/test.sh installs all)
#   package   what building and checking the Debian package adds
#   all       every group (the default)
set -euo pipefail

# What building and running need. The test run_deps (tests/scripts/) fails when the program loads a
# file from a package that this group does not install.
run=(
  # toolchain
  build-essential cmake ninja-build pkg-config
  # Qt 6: widgets, network, multimedia; the X11 (xcb) and offscreen platforms come with libqt6gui6,
  # and Qt Multimedia plays the buzzer through PulseAudio itself, without GStreamer's elements
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev
  libgl-dev
  # the live feed's HTTP server
  libmicrohttpd-dev
  # publishing to an MQTT broker (many courts)
  libmosquitto-dev
  # the control page's pairing code
  libqrencode-dev
  # the fonts the board is designed with (Arial / Times New Roman metrics)
  fonts-liberation2 fontconfig
  # Qt's Wayland platform, for a desktop without X or a chosen -platform wayland
  qt6-wayland
  # the pointer on X: Qt's X11 platform loads libXcursor for the desktop's cursor theme
  libxcursor1
)

# What the tests and benchmarks add.
test=(
  # tests and benchmarks; the formatting check
  libgtest-dev libbenchmark-dev libqt6test6 clang-format
  # a real X server and a sound server for the tests that need them
  xvfb xauth openbox pulseaudio pulseaudio-utils
  # typed keys and clicks on real windows (bench/clock_cpu.sh, tests/start/startup.sh), CPU counters
  xdotool linux-perf
  # event-stream clients from addresses of their own and a count of them (bench/feed/feed_clients.sh)
  curl iproute2
  # load on every core while the whole suite runs, to find timing checks that depend on the scheduler
  stress-ng
  # the fuzz targets (scripts/fuzz.sh): clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # looking at the program's windows
  x11-utils
  # a real browser for the overlay page test, and the control page's driver of it
  chromium python3
  # a reader of the pairing code (with a window grabber) that checks it in the tests
  zbar-tools x11-apps
  # the game's report as text and as pictures of its page (tests/report)
  poppler-utils
  # a compositor with XWayland for the Wayland tests, and the headers of its modules for the
  # test's own seat (tests/wayland)
  weston xwayland libweston-10-dev
  # a session bus of the tests' own for the desktop's notifications (dbus-send talks to it)
  dbus-daemon dbus-bin
  # a real MQTT broker and its clients for the many-courts tests and benchmark
  mosquitto mosquitto-clients
  # a clean Debian 12 system for the first-run benchmark (bench/first_run/first_run.sh)
  debootstrap
)

# What packaging adds: building the Debian package and checking it.
package=(
  dpkg-dev file lintian desktop-file-utils appstream
)

list=0
if [ "${1:-}" = "--list" ]; then
  list=1
  shift
fi
[ $# -gt 0 ] || set -- all
packages=()
for group in "$@"; do
  case "$group" in
    run) packages+=("${run[@]}") ;;
    test) packages+=("${test[@]}") ;;
    package) packages+=("${package[@]}") ;;
    all) packages+=("${run[@]}" "${test[@]}" "${package[@]}") ;;
    *)
      echo "install-deps.sh: no group \"$group\" (run, test, package or all)" >&2
      exit 2
      ;;
  esac
done
if [ $list -eq 1 ]; then
  printf '%s\n' "${packages[@]}" | awk '!seen[$0]++'
  exit 0
fi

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
