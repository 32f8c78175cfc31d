#!/usr/bin/env bash
# The real program with --control on a private X server, paired as a phone pairs: the control
# address is read from the QR code in the board's pairing window, and a real headless browser runs
# the board from the control page (control_page.py). The token never appears on standard error when
# that is not a terminal, and the requests a stranger can make change nothing.
# Usage: control_program.sh TALLYRUN [--taps N | --features]   (run through with-window-manager.sh)
# With --features, team fouls, timeouts and the shot clock are switched on and the page runs those.
set -euo pipefail
here=$(dirname "$0")
. "$here/../lib.sh"
program=$1
shift
work=$(mktemp -d)
pid=""
cleanup() {
  [ -z "$pid" ] || { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

port=$((20000 + RANDOM % 20000))
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
if [ "${1:-}" = --features ]; then
  mkdir -p "$work/config/Tallyrun"
  printf '[FoulSettings]\nFoulsOn=1\nTimeoutsOn=1\n\n[ShotClockSettings]\nEnabled=true\n' \
    >"$work/config/Tallyrun/Tallyrun.conf"
fi
"$program" --control --serve "127.0.0.1:$port" >"$work/out" 2>"$work/err" &
pid=$!
to_board "$pid" || fail "no board: $(cat "$work/err")"

# The address in the pairing window's code, as a phone's camera reads it; the board keeps the keys.
address=$(scan_control_address "$pid") || fail "no pairing window with a code to scan: $(cat "$work/err")"
[ "$(xdotool getactivewindow)" = "$(board_of "$pid")" ] || fail "the pairing window took the keys from the board"
case $address in
"http://127.0.0.1:$port/control.html#token="?*) ;;
*) fail "the code holds '$address'" ;;
esac
token=${address#*#token=}
[ "${#token}" -ge 22 ] || fail "a token of ${#token} characters is too short for 128 bits"

# Standard error names the page but, not being a terminal, never the token.
grep -q "the control page is at http://127.0.0.1:$port/control.html;" "$work/err" || fail "stderr: $(cat "$work/err")"
! grep -qF "$token" "$work/err" || fail "the token is on standard error"

python3 "$here/control_page.py" "$address" "$@" || fail "the control page"

# The token is kept nowhere on disk.
! grep -rqF "$token" "$work/config" "$work/data" 2>/dev/null || fail "the token was written to a file"
echo "PASS: control_program"
