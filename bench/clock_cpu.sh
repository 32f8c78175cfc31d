#!/usr/bin/env bash
# CPU of the whole program and of the X server while the board's clock runs, measured from outside
# as the machine pays for it: the real tallyrun on its own Xvfb, keys typed through XTEST.
#
#   bench/clock_cpu.sh [PROGRAM] [SECONDS]
#
# PROGRAM defaults to build/bin/tallyrun, SECONDS (the measured span of each row) to 30. Each row
# gets a fresh X server and an empty settings folder, so the default keys and colours apply:
#   minutes:seconds  window 640 x 480, clock started at 10:00 ("s")
#   tenths           window 640 x 480, clock set to 0:50 ("t", ".50", Enter) and started
#   minutes:seconds  window 1920 x 1080
#   standing         window 640 x 480, clock not started
# and, with the shot clock on (its window 400 x 300 beside the board, both clocks running), the
# first two rows again, to compare with the board alone:
#   + shot clock, minutes:seconds   clock started at 10:00, the shot clock with it
#   + shot clock, tenths            clock set to 0:50 and started, the shot clock with it
# The shot clock's period is the span and a few seconds (at most 99): it runs all through the span
# and shows its tenths in the last seconds of it.
# CPU time comes from `perf stat -e task-clock -p PID` over the span; where perf cannot attach
# (no perf, or perf_event_paranoid forbids it) the script falls back to the utime + stime
# difference of /proc/PID/stat, whose resolution is one clock tick (usually 10 ms), and says so.
# A start screen in front of the board, if there is one, is clicked away first.
#
#   bench/clock_cpu.sh --beside-empty [PROGRAM] [SECONDS] [ROUNDS] [SETTLE]
#
# instead runs three processes side by side on one X server and measures them over the same spans
# (ROUNDS, default 3): the program with its game kept in the state file, the program without a kept
# game (no usable data folder), both with the clock started at 10:00, and an empty Qt window with a
# 40 ms timer (bench_empty_window, built beside the program by the "benchmarks" target). Each window
# is 640 x 480, in a row without overlapping, so that none repaints for another. Each round starts
# the three afresh in another order (the first of one round is the last of the next), since the
# process started first or last may pay more of the X server's work; each round's ratios to the
# empty window are printed, then their medians and the ratios of the rounds' sums. SETTLE (default
# 2) is the seconds between the start of the clocks and the start of each round's measurement: the
# first minute of a run also draws each seconds digit's picture for the first time, which a light
# cell then keeps; past it (SETTLE 65) only the minutes digit draws a new one, once a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
. tests/lib.sh

beside_empty=0
if [ "${1:-}" = --beside-empty ]; then beside_empty=1; shift; fi
program=$(realpath "${1:-build/bin/tallyrun}")
span=${2:-30}
rounds=${3:-3}
settle=${4:-2} # seconds between the start of the clock and the start of the measurement
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "clock_cpu.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
[ -x "$program" ] || { echo "clock_cpu.sh: no program at $program" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
others=() # further programs on the same X server (--beside-empty)
stop_all() {
  local pid
  for pid in "$app_pid" "${others[@]}" "$xvfb_pid"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  done
  app_pid=""
  others=()
  xvfb_pid=""
}
trap 'stop_all; rm -rf "$work"' EXIT

use_perf=1
if ! command -v perf >/dev/null || ! perf stat -x, -e task-clock -- true >/dev/null 2>&1; then
  use_perf=0
  echo "perf stat is not usable here: CPU time from /proc/PID/stat (10 ms resolution)" >&2
fi

# CPU seconds of the processes given, each measured over the same $span seconds, printed in order.
measure() {
  local i=0 pid
  if [ "$use_perf" = 1 ]; then
    for pid in "$@"; do
      perf stat -x, -e task-clock -p "$pid" -o "$work/perf.$i" -- sleep "$span" 2>/dev/null &
      i=$((i + 1))
    done
    wait_jobs
    for ((j = 0; j < i; j++)); do
      # "12.34,msec,task-clock,..."; a process that never ran reads "<not counted>".
      awk -F, '/task-clock/ { v = ($1 ~ /^[0-9.]+$/) ? $1 : 0; printf "%.3f\n", v / 1000 }' "$work/perf.$j"
    done
  else
    local hz before=() after=()
    hz=$(getconf CLK_TCK)
    for pid in "$@"; do before+=("$(ticks "$pid")"); done
    sleep "$span"
    for pid in "$@"; do after+=("$(ticks "$pid")"); done
    for ((j = 0; j < $#; j++)); do
      awk -v a="${before[$j]}" -v b="${after[$j]}" -v hz="$hz" 'BEGIN { printf "%.3f\n", (b - a) / hz }'
    done
  fi
}
wait_jobs() { local p; for p in $(jobs -p); do [ "$p" = "$app_pid" ] || [ "$p" = "$xvfb_pid" ] || [[ " ${others[*]} " == *" $p "* ]] || wait "$p"; done; }
# utime + stime of a process (all its threads), in clock ticks; the name field may hold spaces.
ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

window_size_is() { # window width height
  local g
  g=$(xdotool getwindowgeometry "$1" 2>/dev/null | awk '/Geometry/ { print $2 }')
  [ "$g" = "$2x$3" ]
}

# The shot clock's window of the program PID, once it shows.
shot_clock_of() { # PID
  xdotool search --all --onlyvisible --pid "$1" --name '^Tallyrun - Shot Clock$' 2>/dev/null | head -n 1
}
has_shot_clock() { [ -n "$(shot_clock_of "$1")" ]; }

# Whether the next rows run with the shot clock on (its settings written to the empty settings
# folder first) and its window sized beside the board.
shot_clock=0

# Starts an X server of our own on a free display and exports DISPLAY.
start_xvfb() {
  # A display of our own: another program on the machine may take the same free number at the same
  # moment, and then our server ends at once while theirs answers; try another number then.
  local display attempt
  for attempt in 1 2 3 4 5; do
    display=:$((90 + RANDOM % 400))
    while [ -e "/tmp/.X11-unix/X${display#:}" ] || [ -e "/tmp/.X${display#:}-lock" ]; do
      display=:$((90 + RANDOM % 400))
    done
    export DISPLAY=$display
    # -noreset: without it the server resets when its last client (the xdotool that checks it)
    # leaves, and refuses the program that connects in that moment.
    Xvfb "$display" -screen 0 2048x1200x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    if wait_for 10 xdotool getdisplaygeometry >/dev/null 2>&1 && kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  [ -n "$xvfb_pid" ] || { echo "clock_cpu.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
}

# The board of the program PID, once shown at width x height.
sized_board() { # pid width height
  to_board "$1" || { echo "clock_cpu.sh: no board window" >&2; cat "$work/app.log" >&2; exit 1; }
  local board
  board=$(board_of "$1")
  xdotool windowsize "$board" "$2" "$3"
  wait_for 10 window_size_is "$board" "$2" "$3" ||
    { echo "clock_cpu.sh: the board did not take $2 x $3" >&2; exit 1; }
  echo "$board"
}

run_row() { # label width height keys...
  local label=$1 width=$2 height=$3
  shift 3
  start_xvfb
  mkdir -p "$work/config.$label/Tallyrun"
  if [ "$shot_clock" = 1 ]; then
    # A period longer than the measured span, so that the shot clock runs all through it, and a
    # short reset within it (a short span's period may be shorter than the standard short reset).
    local full=$((span + settle + 3 > 99 ? 99 : span + settle + 3))
    printf '[ShotClockSettings]\nEnabled=true\nFullPeriod=%d\nShortPeriod=%d\n' "$full" $((full < 14 ? full : 14)) \
      >"$work/config.$label/Tallyrun/Tallyrun.conf"
  fi
  XDG_CONFIG_HOME="$work/config.$label" XDG_DATA_HOME="$work/data.$label" QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  local board
  board=$(sized_board "$app_pid" "$width" "$height")
  if [ "$shot_clock" = 1 ]; then
    local shot
    wait_for 20 has_shot_clock "$app_pid" || { echo "clock_cpu.sh: no shot clock window" >&2; exit 1; }
    shot=$(shot_clock_of "$app_pid")
    xdotool windowmove "$shot" 700 0 windowsize "$shot" 400 300
    wait_for 10 window_size_is "$shot" 400 300 || { echo "clock_cpu.sh: the shot clock did not take 400 x 300" >&2; exit 1; }
  fi
  xdotool windowfocus --sync "$board"
  local key
  for key in "$@"; do xdotool key --delay 30 "$key"; done
  sleep "$settle"
  local cpu
  mapfile -t cpu < <(measure "$app_pid" "$xvfb_pid")
  printf '| %s, %d x %d | %s s | %s s |\n' "$label" "$width" "$height" "${cpu[0]}" "${cpu[1]}"
  stop_all
}

# The program with and without its kept game and the empty window, side by side on one X server.
beside_empty() {
  local empty round i kind board pid
  empty=$(dirname "$program")/bench_empty_window
  [ -x "$empty" ] || { echo "clock_cpu.sh: no $empty (build the target bench_empty_window)" >&2; exit 1; }
  start_xvfb
  local kinds=(kept bare empty) order ratios_kept=() ratios_bare=() sums=(0 0 0)
  local -A x=([kept]=0 [bare]=684 [empty]=1368) pids=()
  shown() { xdotool search --all --onlyvisible --pid "$1" --name '^Empty window$' 2>/dev/null | head -n 1; }
  is_shown() { [ -n "$(shown "$1")" ]; }
  echo "CPU seconds per ${span} s, side by side on one X server ($([ "$use_perf" = 1 ] && echo "perf stat task-clock" || echo "/proc/PID/stat"))"
  echo "| round | started in order | kept game | no kept game | empty window | kept / empty | no kept / empty |"
  echo "|---|---|---|---|---|---|---|"
  for ((round = 1; round <= rounds; round++)); do
    # Rotated by one each round: each of the three is started first, second and last in turn.
    order=()
    for ((i = 0; i < 3; i++)); do order+=("${kinds[$(((i + round - 1) % 3))]}"); done
    for kind in "${order[@]}"; do
      case $kind in
      kept)
        mkdir -p "$work/config.kept.$round"
        XDG_CONFIG_HOME="$work/config.kept.$round" XDG_DATA_HOME="$work/data.kept.$round" QT_QPA_PLATFORM=xcb \
          "$program" >"$work/kept.$round.log" 2>&1 &
        ;;
      bare)
        # A relative HOME and no XDG_DATA_HOME: no folder for a kept game.
        mkdir -p "$work/config.bare.$round"
        XDG_CONFIG_HOME="$work/config.bare.$round" XDG_DATA_HOME= HOME=nowhere QT_QPA_PLATFORM=xcb \
          "$program" >"$work/bare.$round.log" 2>&1 &
        ;;
      empty) QT_QPA_PLATFORM=xcb "$empty" >"$work/empty.$round.log" 2>&1 & ;;
      esac
      pid=$!
      pids[$kind]=$pid
      others+=("$pid")
      if [ "$kind" = empty ]; then
        wait_for 20 is_shown "$pid" || { echo "clock_cpu.sh: no empty window" >&2; exit 1; }
        xdotool windowmove --sync "$(shown "$pid")" "${x[$kind]}" 0
      else
        app_pid=$pid
        board=$(sized_board "$pid" 640 480)
        app_pid=""
        xdotool windowmove --sync "$board" "${x[$kind]}" 0 windowfocus --sync "$board" key s
      fi
    done
    sleep "$settle"
    local cpu
    mapfile -t cpu < <(measure "${pids[kept]}" "${pids[bare]}" "${pids[empty]}")
    for i in 0 1 2; do sums[$i]=$(awk -v a="${sums[$i]}" -v b="${cpu[$i]}" 'BEGIN { print a + b }'); done
    ratios_kept+=("$(ratio "${cpu[0]}" "${cpu[2]}")")
    ratios_bare+=("$(ratio "${cpu[1]}" "${cpu[2]}")")
    printf '| %d | %s | %s s | %s s | %s s | %s | %s |\n' "$round" "${order[*]}" "${cpu[0]}" "${cpu[1]}" "${cpu[2]}" \
      "${ratios_kept[-1]}" "${ratios_bare[-1]}"
    for pid in "${others[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    others=()
  done
  printf '| median | | | | | %s | %s |\n' "$(median "${ratios_kept[@]}")" "$(median "${ratios_bare[@]}")"
  printf '| all rounds | | %.3f s | %.3f s | %.3f s | %s | %s |\n' "${sums[0]}" "${sums[1]}" "${sums[2]}" \
    "$(ratio "${sums[0]}" "${sums[2]}")" "$(ratio "${sums[1]}" "${sums[2]}")"
  stop_all
}
# A to B, to two places; "-" when B is nothing.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }'; }
# The median of the numbers given (the mean of the middle two of an even count).
median() {
  printf '%s\n' "$@" | grep -E '^[0-9.]+$' | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) printf "%.2f\n", v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
if [ "$beside_empty" = 1 ]; then
  beside_empty
  exit 0
fi

echo "CPU seconds per ${span} s ($([ "$use_perf" = 1 ] && echo "perf stat task-clock" || echo "/proc/PID/stat"))"
echo "| | program | X server |"
echo "|---|---|---|"
run_row "minutes:seconds" 640 480 s
run_row "tenths" 640 480 t period 5 0 Return s
run_row "minutes:seconds" 1920 1080 s
run_row "standing" 640 480
shot_clock=1
run_row "+ shot clock, minutes:seconds" 640 480 s
run_row "+ shot clock, tenths" 640 480 t period 5 0 Return s
