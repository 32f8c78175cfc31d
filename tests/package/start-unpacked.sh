#!/usr/bin/env bash
# Run by check-package.sh on an X server with a window manager: starts the unpacked program through
# its /usr/bin link and checks what it found and how its windows are named.
# Environment: TALLYRUN_ROOT (the unpacked package), TALLYRUN_WM_CLASS (the desktop entry's
# StartupWMClass), TALLYRUN_WORK (a scratch folder).
set -euo pipefail
root=$TALLYRUN_ROOT
private="$root/usr/lib/tallyrun"
log="$TALLYRUN_WORK/start.log"
config="$TALLYRUN_WORK/config"
mkdir -p "$config"

XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$TALLYRUN_WORK/data" QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="tallyrun.startup.info=true" \
  "$root/usr/bin/tallyrun" 2>"$log" &
pid=$!
stop() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
trap stop EXIT

# The report comes once the board is shown; wait for it, or for the program's end. The program opens
# on its start screen: a click on it (left of its frame) leads to the board.
deadline=$((SECONDS + 60))
until grep -q '^tallyrun.startup: buzzer sound:' "$log"; do
  splash=$(xdotool search --onlyvisible --pid "$pid" --name '^Tallyrun$' 2>/dev/null | head -n 1 || true)
  [ -z "$splash" ] || xdotool mousemove --window "$splash" 3 100 click 1 || true
  if ! kill -0 "$pid" 2>/dev/null; then echo "the program ended:"; cat "$log"; exit 1; fi
  [ $SECONDS -lt $deadline ] || { echo "no start-up report:"; cat "$log"; exit 1; }
  sleep 0.1
done
cat "$log"
failed=0
expect() { grep -qxF "$1" "$log" || { echo "expected: $1"; failed=1; }; }
# The real program's folder, reached through the link.
expect "tallyrun.startup: program folder: $private"
grep -qE "^tallyrun.startup: light cells: [1-9][0-9]* from $private/libLED.so$" "$log" \
  || { echo "expected light cells from $private/libLED.so"; failed=1; }
expect "tallyrun.startup: buzzer sound: $private/buzzer.wav"

# Every window of the program's that has a WM_CLASS carries the desktop entry's class (the window
# manager's own are left out).
classes=$(xwininfo -root -tree | grep -o '("[^"]*" "[^"]*")' | grep -v '"OPENBOX' | sort -u)
echo "window classes: $classes"
[ "$classes" = "(\"tallyrun\" \"$TALLYRUN_WM_CLASS\")" ] || { echo "expected class $TALLYRUN_WM_CLASS"; failed=1; }
board=$(xwininfo -root -tree | grep "(\"tallyrun\"" | awk '{print $1}' | head -1)
xprop -id "$board" WM_CLASS | grep -qF "= \"tallyrun\", \"$TALLYRUN_WM_CLASS\"" || { xprop -id "$board" WM_CLASS; failed=1; }
kill -0 "$pid" || { echo "the program ended"; failed=1; }
exit $failed
