#!/usr/bin/env bash
# The real program's problems reach the desktop's notifications: a session bus of the test's own
# (dbus-daemon) with a notification service of its own (notification_recorder) that records what it
# is sent. The feed's port is taken, the settings file is a folder, and the game has no folder to be
# kept in: each is told once through the desktop (however often the settings are read) and on
# standard error. Without a notification service on the bus the program runs just the same.
# Usage: notifications_program.sh TALLYRUN NOTIFICATION_RECORDER   (run through with-window-manager.sh)
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
program=$1
recorder=$2
test_work

dbus-daemon --session --nofork --print-address=1 >"$work/bus" 2>"$work/bus.err" &
pids+=($!)
has_address() { [ -s "$work/bus" ]; }
wait_for 30 has_address || fail "dbus-daemon did not start: $(cat "$work/bus.err")"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")

"$recorder" >"$work/notified" 2>"$work/recorder.err" &
recorder_pid=$!
pids+=($recorder_pid)
ready() { grep -q '^ready$' "$work/notified"; }
wait_for 30 ready || fail "the notification service did not start: $(cat "$work/recorder.err")"

# The feed's port, taken by another program.
port=$(free_port)
python3 -c '
import signal, socket, sys
s = socket.socket()
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen()
print("listening", flush=True)
signal.pause()' "$port" >"$work/holder" &
pids+=($!)
holding() { grep -q listening "$work/holder"; }
wait_for 30 holding || fail "could not take port $port"

# The settings file is a folder; the game's folder cannot be made (a file is where its parent goes).
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/file/data"
mkdir -p "$work/config/Tallyrun/Tallyrun.conf"
touch "$work/file"

start_program() { # NAME
  "$program" --serve "127.0.0.1:$port" >"$work/$1.out" 2>"$work/$1.err" &
  pids+=($!)
  app=$!
  to_board "$app" || fail "no board: $(cat "$work/$1.err")"
}
start_program first
told() { [ "$(grep -c "$1" "$work/notified")" -ge 1 ]; }
for problem in "cannot listen on 127.0.0.1:$port" "Tallyrun.conf is not a regular file" "cannot make the folder"; do
  wait_for 60 told "$problem" || fail "not notified: $problem; notified: $(cat "$work/notified")"
  grep -q "$problem" "$work/first.err" || fail "not on standard error: $problem"
done

# Esc brings the start screen, which reads the settings again; back to the board.
xdotool windowactivate --sync "$(board_of "$app")"
xdotool key Escape
splash() { xdotool search --all --onlyvisible --pid "$app" --name '^Tallyrun$' >/dev/null 2>&1; }
wait_for 60 splash || fail "no start screen after Esc"
xdotool mousemove --window "$(xdotool search --all --onlyvisible --pid "$app" --name '^Tallyrun$' | head -n 1)" 3 100 click 1
gone() { ! splash; }
wait_for 60 gone || fail "the start screen stayed"
[ "$(grep -c "is not a regular file" "$work/first.err")" -ge 1 ] || fail "stderr lost the settings problem"

# Once the program has ended, a round trip to the service: everything it was sent has arrived.
kill "$app"
wait "$app" 2>/dev/null || true
dbus-send --session --print-reply --dest=org.freedesktop.Notifications /org/freedesktop/Notifications \
  org.freedesktop.Notifications.GetCapabilities >/dev/null || fail "the notification service has gone"
for problem in "cannot listen on 127.0.0.1:$port" "Tallyrun.conf is not a regular file" "cannot make the folder"; do
  [ "$(grep -c "$problem" "$work/notified")" = 1 ] || fail "not told exactly once: $problem: $(cat "$work/notified")"
done
# The program's name is the notification's, not the text's.
! grep -qi '^tallyrun: ' "$work/notified" || fail "the program's name is in the text: $(cat "$work/notified")"

# Without a notification service on the bus, the same problems and the board runs as before.
kill "$recorder_pid"
wait "$recorder_pid" 2>/dev/null || true
start_program second
said() { grep -q "cannot listen on 127.0.0.1:$port" "$work/second.err"; }
wait_for 60 said || fail "no message on standard error without a notification service: $(cat "$work/second.err")"
kill -0 "$app" 2>/dev/null || fail "the program ended without a notification service"
echo "PASS: notifications_program"
