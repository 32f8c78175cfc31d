#!/usr/bin/env bash
# The real program with --serve on a private X server: the JSON follows keys typed into the board,
# and a second program asking for the same port says so on standard error and runs on.
# Usage: feed_program.sh TALLYRUN   (run through with-window-manager.sh)
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
program=$1
test_work

# One request over bash's own TCP; prints the whole response. The program closes the connection
# when it has answered, so the time limit only matters when it never does; on a busy machine an
# answer has been seen to take seconds.
request() { # METHOD PATH
  exec 3<>"/dev/tcp/127.0.0.1/$port" || return 1
  printf '%s %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$1" "$2" >&3
  timeout 30 cat <&3
  exec 3<&-
}
state() { request GET /state.json 2>/dev/null | tail -n 1; }


port=$(free_port)

# Private settings and saved game: the user's own are never read or overwritten.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
"$program" --serve "127.0.0.1:$port" >"$work/first.out" 2>"$work/first.err" &
pids+=($!)
first=$!

serving() { state | grep -q '"version"'; }
# The feed starts with the board, past the start screen.
to_board "$first" || fail "no board: $(cat "$work/first.err")"
wait_for 60 serving || fail "no /state.json from the program: $(cat "$work/first.err")"
state | grep -q '"home":{"name":"Home","score":0}' || fail "fresh game: $(state)"

# Keys typed into the board window, as an operator would.
board=$(board_of "$first")
xdotool windowactivate --sync "$board"
xdotool type --delay 30 'h+2'
xdotool key Return
xdotool type --delay 30 'v=15'
xdotool key Return
xdotool type --delay 30 'p=2'
xdotool key Return
scored() { state | grep -q '"home":{"name":"Home","score":2}.*"period":2.*"visitor":{"name":"Visitor","score":15}'; }
wait_for 30 scored || fail "after keys: $(state)"

# Refusals from the real program.
request DELETE /state.json | head -n 1 | grep -q '^HTTP/1.1 405 ' || fail "DELETE not refused"
request GET /etc/passwd | head -n 1 | grep -q '^HTTP/1.1 404 ' || fail "unknown path served"

# The same port once more: a clear message on standard error, and the board still runs.
"$program" --serve "127.0.0.1:$port" >"$work/second.out" 2>"$work/second.err" &
pids+=($!)
second=$!
said() { grep -q "cannot listen on 127.0.0.1:$port" "$work/second.err"; }
# Past its start screen to the board, where the feed starts.
to_board "$second" || fail "the second board is not shown: $(cat "$work/second.err")"
wait_for 60 said || fail "no message for the port in use: $(cat "$work/second.err")"
kill -0 "$second" 2>/dev/null || fail "the second program ended"
# The first program still serves its game.
scored || fail "the first feed changed: $(state)"
echo "PASS: feed_program ($(cat "$work/second.err"))"
