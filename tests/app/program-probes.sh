#!/usr/bin/env bash
# Runs the real program from a copy of its folder on the X server it is given and watches what it
# does, as an operator would see it.
#   program-probes.sh missing-library PROGRAM   without, with an empty, and with a foreign light-cell
#                                               library: a message naming it, no board, exit status 1
#   program-probes.sh signals PROGRAM           SIGTERM, SIGINT and SIGHUP close the windows and
#                                               end the program with status 0
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
probe=$1
program=$2
source_dir=$(dirname "$program")
work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/stderr" ] && sed 's/^/  program: /' "$work/stderr" >&2
  exit 1
}


window_titles() { xwininfo -root -tree 2>/dev/null | sed -n 's/^ *0x[0-9a-f]* "\(.*\)": .*/\1/p'; }
has_window() { window_titles | grep -qxF "$1"; }
has_board() { window_titles | grep -q '^Tallyrun - '; }
# Any window of the program: the start screen ("Tallyrun") or the board ("Tallyrun - title").
has_any_window() { window_titles | grep -q '^Tallyrun'; }
running() { ! ended; }
stderr_names() { grep -qF "$1" "$work/stderr" 2>/dev/null; }

# A fresh copy of the program's folder: the program, its libraries and its sound.
fresh_copy() {
  rm -rf "$work/bin"
  mkdir "$work/bin"
  cp "$program" "$source_dir"/lib*.so "$work/bin/"
  cp "$source_dir"/*.wav "$work/bin/" 2>/dev/null || true
}

start() {
  "$work/bin/$(basename "$program")" 2>"$work/stderr" &
  pid=$!
}

# Waits for the program to end; its exit status in rc.
ended() { [ ! -e "/proc/$pid" ] || grep -q '^[0-9]* ([^)]*) Z' "/proc/$pid/stat" 2>/dev/null; }
finish() {
  wait_for 30 ended || fail "the program did not end"
  rc=0
  wait "$pid" || rc=$?
  pid=""
}

case "$probe" in
missing-library)
  for variant in absent empty foreign; do
    fresh_copy
    library="$work/bin/libLED.so"
    case "$variant" in
    absent) rm "$library" ;;
    empty) : >"$library" ;;
    foreign) cp "$source_dir/libtallyrun_platform_core.so" "$library" ;;
    esac
    start
    wait_for 60 stderr_names "$library" || fail "$variant: no message naming $library on stderr"
    wait_for 30 has_window Tallyrun || fail "$variant: no message box"
    running || fail "$variant: the program ended without waiting for the message to be read"
    has_board && fail "$variant: a board is shown"
    kill -TERM "$pid"
    finish
    [ "$rc" -eq 1 ] || fail "$variant: exit status $rc, expected 1"
    echo "$variant: message, no board, exit status 1"
  done
  ;;
signals)
  fresh_copy
  for signal in TERM INT HUP; do
    start
    wait_for 60 has_any_window || fail "SIG$signal: no window appeared"
    kill -"$signal" "$pid"
    finish
    [ "$rc" -eq 0 ] || fail "SIG$signal: exit status $rc, expected 0 (the normal end)"
    has_any_window && fail "SIG$signal: a window is still there"
    echo "SIG$signal: windows closed, exit status 0"
  done
  ;;
*)
  fail "unknown probe $probe"
  ;;
esac
