#!/usr/bin/env bash
# The real program on a private X server with the report's setting on: the game's log served at
# /log.json follows keys, undo and redo; Ctrl+P writes the report's three files into the documents
# folder and says where on standard error; after kill -9 the game comes back with the same log;
# closing writes the last report by itself; `--report DIR` writes the kept game's report without a
# display, or exits 1 with the reason. With the setting off the program writes no log file; switched
# on in the options dialog mid-game, the log is written from then on and closing writes the report.
# Usage: report_program.sh TALLYRUN   (run through with-window-manager.sh)
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
program=$1
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

request() { # METHOD PATH
  exec 3<>"/dev/tcp/127.0.0.1/$port" || return 1
  printf '%s %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$1" "$2" >&3
  timeout 30 cat <&3
  exec 3<&-
}
# The game's log as served, without the time it was made.
log_json() { request GET /log.json 2>/dev/null | tail -n 1 | sed 's/"made":"[^"]*",//'; }
entries() { log_json | grep -o '"entry":' | wc -l; }
has_entries() { [ "$(entries)" = "$1" ]; }

port=$(free_port)

# Private settings, kept game and documents folder.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_CONFIG_HOME/Tallyrun" "$work/documents"
printf 'XDG_DOCUMENTS_DIR="%s"\n' "$work/documents" >"$XDG_CONFIG_HOME/user-dirs.dirs"
kept="$XDG_DATA_HOME/Tallyrun/Tallyrun"
reports="$work/documents/Tallyrun"

start() { # NAME
  "$program" --serve "127.0.0.1:$port" >"$work/$1.out" 2>"$work/$1.err" &
  pids+=($!)
  running=$!
  to_board "$running" || fail "no board: $(cat "$work/$1.err")"
  board=$(board_of "$running")
  xdotool windowactivate --sync "$board"
}
type_keys() { xdotool type --delay 30 "$1"; xdotool key Return; }

# Switched off: keys and a fresh game write no log file and no report.
start off
type_keys 'h+2'
xdotool key ctrl+n
wait_for 30 has_entries 0 || fail "the fresh game's log: $(log_json)"
[ ! -e "$kept/game-state.log" ] || fail "a log file written with the setting off"
[ ! -e "$reports" ] || fail "a report written with the setting off"
kill -9 "$running"
wait "$running" 2>/dev/null || true

# Switched on in the options dialog mid-game ('o' on the board, then its Report tab): the log so far is written at once, then follows, and closing the board
# writes the report.
start switched
type_keys 'v+1'
wait_for 30 has_entries 1 || fail "the log before switching on: $(log_json)"
[ ! -e "$kept/game-state.log" ] || fail "a log file written before the setting is on"
options() { xdotool search --all --onlyvisible --pid "$running" --name '^Options$' >/dev/null 2>&1; }
xdotool key o
wait_for 60 options || fail "no options dialog over the board"
options_window=$(xdotool search --all --onlyvisible --pid "$running" --name '^Options$' | head -n 1)
# Alt+R shows the Report tab; from OK, which has the focus, Tab goes to Cancel and then to the box;
# space ticks it (when the key comes up) and Return is OK. (Alt+W ticks it too, but only after the
# button's short press animation, which Return could overtake.)
xdotool windowactivate --sync "$options_window" key alt+r Tab Tab space Return
closed() { ! options; }
wait_for 60 closed || fail "the options dialog stayed open"
grep -q '^WriteOnClose=true' "$XDG_CONFIG_HOME/Tallyrun/Tallyrun.conf" || fail "not stored: $(cat "$XDG_CONFIG_HOME/Tallyrun/Tallyrun.conf")"
lines() { [ "$(wc -l <"$kept/game-state.log" 2>/dev/null)" = "$1" ]; }
wait_for 30 lines 2 || fail "the log so far is not written when switched on: $(cat "$kept/game-state.log")"
xdotool windowactivate --sync "$board"
type_keys 'v+2'
wait_for 30 lines 3 || fail "the log does not follow: $(cat "$kept/game-state.log")"
xdotool windowactivate --sync "$board" key --clearmodifiers alt+F4
gone() { ! ps -o stat= -p "$running" | grep -qv Z; }
wait_for 60 gone || fail "the program did not end when its board closed"
wait "$running" 2>/dev/null || true
three() { [ "$(ls "$reports" 2>/dev/null | wc -l)" = 3 ]; }
wait_for 30 three || fail "no report on close after switching on: $(ls -R "$work/documents"; cat "$work/switched.err")"
rm -rf "$reports" "$XDG_DATA_HOME/Tallyrun"

# Switched on.
printf '[Report]\nWriteOnClose=true\n' >"$XDG_CONFIG_HOME/Tallyrun/Tallyrun.conf"
start first
type_keys 'h+2'
type_keys 'v+3'
xdotool key ctrl+z
xdotool key ctrl+y
type_keys 'p=2'
xdotool type --delay 30 's'
type_keys 'h+3'
xdotool type --delay 30 's'
wait_for 30 has_entries 7 || fail "the log after keys: $(log_json)"
before=$(log_json)
echo "$before" | grep -q '"entry":2,[^}]*"takenBack":true' || fail "the undone score is not taken back: $before"
echo "$before" | grep -q '"home":{"name":"Home","score":5}' || fail "the score: $before"

# Ctrl+P: three files, named on standard error.
xdotool key ctrl+p
wait_for 30 three || fail "no report: $(ls -R "$work/documents"; cat "$work/first.err")"
ls "$reports" | grep -q '_Home-Visitor\.pdf$' || fail "report names: $(ls "$reports")"
grep -q "the game's report is written: $reports/" "$work/first.err" || fail "not said where: $(cat "$work/first.err")"

# Every record on disk (a line each: the first line, 7 entries, 1 mark), then kill -9.
on_disk() { [ "$(wc -l <"$kept/game-state.log")" = 9 ]; }
wait_for 30 on_disk || fail "the log file: $(cat "$kept/game-state.log")"
kill -9 "$running"
wait "$running" 2>/dev/null || true
start second
wait_for 30 has_entries 7 || fail "the log brought back: $(log_json)"
after=$(log_json)
[ "$before" = "$after" ] || fail "the log before the kill and after it differ:
$before
$after"

# Closing the board: the last report by itself.
xdotool windowactivate --sync "$board" key --clearmodifiers alt+F4
wait_for 60 gone || fail "the program did not end when its board closed"
wait "$running" 2>/dev/null || true
six() { [ "$(ls "$reports" | wc -l)" = 6 ]; }
wait_for 30 six || fail "no report on close: $(ls "$reports"; cat "$work/second.err")"

# --report DIR, with no display at all.
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --report "$work/out" 2>"$work/report.err" || fail "--report: $(cat "$work/report.err")"
[ "$(ls "$work/out" | wc -l)" = 3 ] || fail "--report wrote $(ls "$work/out")"
grep -q '"score":5' "$work/out/"*.json || fail "--report's game: $(cat "$work/out/"*.json)"
touch "$work/blocked"
if env -u DISPLAY "$program" --report "$work/blocked/out" 2>"$work/blocked.err"; then fail "--report into a file"; fi
grep -q "cannot make the folder $work/blocked/out" "$work/blocked.err" || fail "no reason: $(cat "$work/blocked.err")"
echo "PASS: report_program"
