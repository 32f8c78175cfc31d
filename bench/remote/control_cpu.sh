#!/usr/bin/env bash
# CPU of the program and of the X server with the clock running, without and then with a control
# page open in a headless browser, and the time from a tap on the page to the change on the board.
# Run on a private X server with a window manager:
#
#   bash tests/with-window-manager.sh bash bench/remote/control_cpu.sh [PROGRAM] [SECONDS]
#
# PROGRAM defaults to build/bin/tallyrun, SECONDS (each measured span) to 30. CPU time is the
# utime + stime difference of /proc/PID/stat over the span (one clock tick of resolution).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tests/lib.sh"
program=$(realpath "${1:-build/bin/tallyrun}")
span=${2:-30}
work=$(mktemp -d)
pid=""
browser=""
cleanup() {
  for p in $browser $pid; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
xserver=$(pgrep -f "^Xvfb $DISPLAY " | head -n 1)
[ -n "$xserver" ] || { echo "control_cpu.sh: no Xvfb for $DISPLAY" >&2; exit 1; }
# CPU seconds of the program and of the X server over one span.
span_cpu() {
  local p0 x0 p1 x1
  p0=$(ticks "$pid"); x0=$(ticks "$xserver")
  sleep "$span"
  p1=$(ticks "$pid"); x1=$(ticks "$xserver")
  awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v hz="$hz" 'BEGIN { printf "program %.2f s, X server %.2f s", p / hz, x / hz }'
}

port=$(free_port)
"$program" --control --serve "127.0.0.1:$port" >/dev/null 2>"$work/err" &
pid=$!
to_board "$pid" || { echo "no board: $(cat "$work/err")" >&2; exit 1; }
address=$(scan_control_address "$pid") || { echo "no code to scan: $(cat "$work/err")" >&2; exit 1; }

python3 "$here/../../tests/remote/control_page.py" "$address" --taps 20
# The clock is started from the keyboard.
board=$(board_of "$pid")
xdotool windowactivate --sync "$board" key s
running() { exec 3<>"/dev/tcp/127.0.0.1/$port" && printf 'GET /state.json HTTP/1.0\r\n\r\n' >&3 && grep -q '"running":true' <&3; }
wait_for 30 running || { echo "the clock did not start" >&2; exit 1; }
sleep 2
echo "clock running, no page:   $(span_cpu) per ${span} s"
# The code read first is spent: the page pairs with the next one.
address=$(scan_new_control_address "$pid" "$address") || { echo "no new code to scan" >&2; exit 1; }
python3 "$here/../../tests/remote/control_page.py" "$address" --hold $((span + 10)) >"$work/page" &
browser=$!
wait_for 60 grep -q open "$work/page"
sleep 2
echo "clock running, page open: $(span_cpu) per ${span} s"
