#!/usr/bin/env bash
# The real program with --control on a private X server, paired as a phone pairs: the control
# address is read from the QR code in the board's pairing window, and a real headless browser runs
# the board from the control page (control_page.py). The pairing code never appears on standard
# error when that is not a terminal, and the requests a stranger can make change nothing. The page
# is also paired again with the next code the window shows, and across a restart of the program.
# Usage: control_program.sh TALLYRUN [--taps N | --features | --layout DIR | --quarter DIR]
# (run through with-window-manager.sh). With --features, --layout and --quarter, team fouls, timeouts
# and the shot clock are switched on: the page runs those, is measured at a phone's and a tablet's
# size, or plays a quarter (control_page.py), leaving its screenshots in DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib.sh"
program=$1
shift
work=$(mktemp -d)
pid=""
cleanup() {
  [ -z "$pid" ] || { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  # A copy started again by the restart below.
  [ ! -s "$work/pid" ] || [ "$(cat "$work/pid")" = "$pid" ] || kill "$(cat "$work/pid")" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

port=$(free_port)

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
if [ "${1:-}" = --features ] || [ "${1:-}" = --layout ] || [ "${1:-}" = --quarter ]; then
  mkdir -p "$work/config/Tallyrun"
  printf '[FoulSettings]\nFoulsOn=1\nTimeoutsOn=1\n\n[ShotClockSettings]\nEnabled=true\n' \
    >"$work/config/Tallyrun/Tallyrun.conf"
fi
case ${1:-} in --layout | --quarter) mkdir -p "$2" ;; esac
"$program" --control --serve "127.0.0.1:$port" >"$work/out" 2>"$work/err" &
pid=$!
echo "$pid" >"$work/pid"
to_board "$pid" || fail "no board: $(cat "$work/err")"

# The address in the pairing window's code, as a phone's camera reads it; the board keeps the keys.
address=$(scan_control_address "$pid") || fail "no pairing window with a code to scan: $(cat "$work/err")"
[ "$(xdotool getactivewindow)" = "$(board_of "$pid")" ] || fail "the pairing window took the keys from the board"
case $address in
"http://127.0.0.1:$port/control.html#pair="?*) ;;
*) fail "the code holds '$address'" ;;
esac
code=${address#*#pair=}
[ "${#code}" -ge 22 ] || fail "a pairing code of ${#code} characters is too short for 128 bits"
echo "$address" >"$work/last"

# Standard error names the page but, not being a terminal, never the code.
grep -q "the control page is at http://127.0.0.1:$port/control.html;" "$work/err" || fail "stderr: $(cat "$work/err")"
! grep -qF "$code" "$work/err" || fail "the pairing code is on standard error"

# For the page's checks, as commands: the next code the window shows, and the program started again
# (with a new token) and its first code.
cat >"$work/scan.sh" <<SCAN
. "$here/../lib.sh"
address=\$(scan_new_control_address "\$(cat "$work/pid")" "\$(cat "$work/last" 2>/dev/null)") || exit 1
echo "\$address" | tee "$work/last"
SCAN
cat >"$work/restart.sh" <<RESTART
. "$here/../lib.sh"
old=\$(cat "$work/pid")
kill "\$old"
ended() { ! kill -0 "\$old" 2>/dev/null; }
wait_for 60 ended || exit 1
"$program" --control --serve "127.0.0.1:$port" </dev/null >>"$work/out" 2>>"$work/err" &
echo \$! >"$work/pid"
to_board \$! >&2 || exit 1
rm -f "$work/last"
bash "$work/scan.sh"
RESTART
if [ $# -eq 0 ]; then
  python3 "$here/control_page.py" "$address" --scan "bash $work/scan.sh" --restart "bash $work/restart.sh" ||
    fail "the control page"
else
  python3 "$here/control_page.py" "$address" "$@" || fail "the control page"
fi

# The pairing code is kept nowhere on disk.
! grep -rqF "$code" "$work/config" "$work/data" 2>/dev/null || fail "the pairing code was written to a file"
echo "PASS: control_program"
