#!/usr/bin/env bash
# Starts the program on the X server of with-window-manager.sh, takes it to its board and fails when
# it has loaded a file from a Debian package that `scripts/install-deps.sh run` does not install
# (run_deps.py reads what it loaded from /proc/PID/maps).
#   run-deps.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1
source_dir=$2
. "$source_dir/tests/lib.sh"

work=$(mktemp -d)
log="$work/stderr"
QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="tallyrun.startup.info=true" "$program" 2>"$log" &
pid=$!
stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT

# The start-up report's last line comes once the board shows, with the light cells and the buzzer
# sound loaded.
reported() { grep -q '^tallyrun.startup: buzzer sound:' "$log"; }
to_board "$pid" 120 && wait_for 120 reported || { echo "the board did not show:"; cat "$log"; exit 1; }
cp "/proc/$pid/maps" "$work/maps"
python3 "$source_dir/tests/scripts/run_deps.py" "$work/maps" "$(dirname "$program")" \
  "$source_dir/scripts/install-deps.sh"
