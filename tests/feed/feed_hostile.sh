#!/usr/bin/env bash
# Plays hostile clients against the real program's live feed (feed_hostile) with the game clock
# running, the program at 1,024 open files, as a hall's network could.
# Usage: feed_hostile.sh TALLYRUN FEED_HOSTILE [feed_hostile's options and attacks]
#        (run through with-window-manager.sh)
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
program=$1
hostile=$2
shift 2
work=$(mktemp -d)
app=
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

port=$(free_port)

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
# The trickle asks for the control page as well.
control=()
case " $* " in *" trickle "*) control=(--control) ;; esac
# The program alone gets the limit: 1,024 open files at the most, 512 until it raises its own limit
# as far as it may. feed_hostile needs more sockets than that.
(ulimit -Sn 512 && ulimit -Hn 1024 && exec "$program" "${control[@]}" --serve "127.0.0.1:$port") >"$work/out" 2>"$work/err" &
app=$!
to_board "$app" || fail "no board: $(cat "$work/err")"
serving() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
wait_for 60 serving || fail "the feed did not start: $(cat "$work/err")"
# Reported at once, judged at the end: the attacks are played either way.
limit=$(awk '/^Max open files/ {print $4}' "/proc/$app/limits")
[ "$limit" = 1024 ] || echo "FAIL: the program did not raise its limit on open files: $limit" >&2
# The clock set to 20 minutes and started: it runs through every attack.
xdotool windowactivate --sync "$(board_of "$app")"
xdotool type --delay 30 't20'
xdotool key Return
xdotool type 's'
state="$XDG_DATA_HOME/Tallyrun/Tallyrun/game-state"
running() { grep -q . "$state" 2>/dev/null && (exec 3<>"/dev/tcp/127.0.0.1/$port" && printf 'GET /state.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n' >&3 && timeout 10 cat <&3) | grep -q '"running":true'; }
wait_for 30 running || fail "the clock did not start"
status=0
"$hostile" --port "$port" --pid "$app" --state "$state" --stderr "$work/err" "$@" || status=$?
kill -0 "$app" 2>/dev/null || fail "the program ended: $(cat "$work/err")"
[ "$limit" = 1024 ] && exit "$status"
exit 1
