#!/usr/bin/env bash
# The program itself on an X server with a window manager: it opens on the start screen, and
#   close     closing the start screen with Alt+F4 ends the program cleanly, without a board;
#   continue  a click on the start screen shows the board and keeps the program running; Alt+F4 on
#             the board then ends the program cleanly.
# Usage (inside with-window-manager.sh): startup.sh PROGRAM close|continue
set -uo pipefail
program=$1
scenario=$2

log=$(mktemp)
trap 'rm -f "$log"' EXIT
fail() {
  echo "startup.sh: $*" >&2
  sed 's/^/  program: /' "$log" >&2
  kill "$pid" 2>/dev/null
  exit 1
}

# Polls for a visible window whose title matches, for up to ten seconds; prints its id.
find_window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.05
  done
  return 1
}

# Polls for the program's end for up to ten seconds and checks that it ended cleanly.
expect_clean_end() {
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && fail "the program is still running after $1"
  wait "$pid"
  local rc=$?
  [ "$rc" -eq 0 ] || fail "the program ended with $rc after $1"
}

# The program logs when its start screen takes a close request (tallyrun.startup).
QT_LOGGING_RULES="tallyrun.startup.info=true" "$program" 2>"$log" &
pid=$!
splash=$(find_window '^Tallyrun$') || fail "no start screen"
[ -z "$(xdotool search --onlyvisible --name '^Tallyrun - ' 2>/dev/null)" ] || fail "a board before the start screen"
xdotool windowactivate --sync "$splash" || fail "the start screen cannot be activated"

case $scenario in
close)
  # Alt+F4 is the window manager's key: it asks the program to close the active window. A key
  # that reaches the window manager while it is still busy activating the window can be lost on
  # the way, so the key is pressed again (as a user would) until the program has the request, up
  # to three times. Once the program has it, it must end.
  for _ in 1 2 3; do
    xdotool windowactivate --sync "$splash" key --clearmodifiers alt+F4 2>/dev/null
    for _ in $(seq 60); do
      grep -q "start screen closed" "$log" && break 2
      kill -0 "$pid" 2>/dev/null || break 2
      sleep 0.05
    done
    echo "startup.sh: the close request did not arrive within 3 s; pressing Alt+F4 again" >&2
  done
  grep -q "start screen closed" "$log" || fail "the start screen never took a close request"
  expect_clean_end "Alt+F4 on the start screen"
  ;;
continue)
  # The margin left of the frame is the window's own background.
  xdotool mousemove --window "$splash" 3 100 click 1
  board=$(find_window '^Tallyrun - ') || fail "no board after a click on the start screen"
  kill -0 "$pid" 2>/dev/null || fail "the program ended instead of showing the board"
  [ -z "$(xdotool search --onlyvisible --name '^Tallyrun$' 2>/dev/null)" ] || fail "the start screen stayed open"
  xdotool windowactivate --sync "$board" || fail "the board cannot be activated"
  xdotool key --clearmodifiers alt+F4
  expect_clean_end "Alt+F4 on the board"
  ;;
*)
  fail "unknown scenario $scenario"
  ;;
esac
echo "startup.sh: $scenario: passed"
