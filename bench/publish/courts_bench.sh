#!/usr/bin/env bash
# Many courts on one broker under load: BOARDS boards (20 unless given), each a real program with its
# clock running in tenths, publish to one Mosquitto (the sample set-up on free ports), for SECONDS
# (30 unless given). Gives the broker's CPU, each board's CPU, and the time from a change on a board
# (the state's "sent" property, set when the board made it) to a subscriber (median and maximum);
# then the same boards without publishing, for their CPU alone.
# Usage: bash bench/publish/courts_bench.sh [build/bin/tallyrun] [SECONDS] [BOARDS]
# Runs on a private X server with a window manager (the boards are clicked past their start screen).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-build/bin/tallyrun}")
seconds=${2:-30}
boards=${3:-20}
if [ -z "${TALLYRUN_BENCH_INSIDE:-}" ]; then
  export TALLYRUN_BENCH_INSIDE=1 QT_QPA_PLATFORM=xcb
  exec bash "$here/../../tests/with-window-manager.sh" bash "$0" "$program" "$seconds" "$boards"
fi
. "$here/../../tests/lib.sh"
. "$here/../../tests/publish/broker.sh"
bin=$(dirname "$program")
work=$(mktemp -d)
pids=()
broker=""
sub=""
cleanup() {
  for p in "${pids[@]}" $sub; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  [ -z "$broker" ] || stop_broker
  rm -rf "$work"
}
trap cleanup EXIT
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

courts=()
for i in $(seq -w 1 "$boards"); do courts+=("court$i"); done
start_sample_broker "$bin" "$work/broker" "${courts[@]}" >/dev/null || { echo "courts_bench.sh: no broker" >&2; exit 1; }

# Starts the boards (publishing or not), sets each clock to 59 s and starts them all, then gives each
# board's CPU over the run in $work/<mode>.cpu ("court seconds").
run() { # publish|off
  local mode=$1 court pid w started=() t0 t1 b0 b1
  pids=()
  for court in "${courts[@]}"; do
    mkdir -p "$work/$mode/$court"
    local publish=()
    [ "$mode" = off ] || publish=(--publish "mqtt://$court@127.0.0.1:$mqtt/courts" --court "$court")
    TALLYRUN_MQTT_PASSWORD="pw-$court" XDG_CONFIG_HOME="$work/$mode/$court/config" \
      XDG_DATA_HOME="$work/$mode/$court/data" "$program" "${publish[@]}" >"$work/$mode/$court.out" \
      2>"$work/$mode/$court.err" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do to_board "$pid" 120; done
  # Below a minute the clock shows tenths: every tenth of a second is a change.
  for pid in "${pids[@]}"; do
    w=$(board_of "$pid")
    xdotool windowactivate --sync "$w" type --delay 20 't.59'
    xdotool key Return
  done
  for pid in "${pids[@]}"; do xdotool windowactivate --sync "$(board_of "$pid")" key s; done
  sleep 1
  declare -A before
  for pid in "${pids[@]}"; do before[$pid]=$(cpu_ticks "$pid"); done
  [ "$mode" = off ] || b0=$(cpu_ticks "$broker")
  t0=$(date +%s%N)
  sleep "$seconds"
  t1=$(date +%s%N)
  [ "$mode" = off ] || b1=$(cpu_ticks "$broker")
  : >"$work/$mode.cpu"
  local i=0
  for pid in "${pids[@]}"; do
    echo "${courts[$i]} $(awk -v d=$(( $(cpu_ticks "$pid") - before[$pid] )) -v hz="$ticks" \
      -v s="$(( (t1 - t0) / 1000000 ))" -v n="$seconds" 'BEGIN { printf "%.2f", d / hz * n * 1000 / s }')" \
      >>"$work/$mode.cpu"
    i=$((i + 1))
  done
  [ "$mode" = off ] || broker_cpu=$(awk -v d=$((b1 - b0)) -v hz="$ticks" -v s="$(( (t1 - t0) / 1000000 ))" -v n="$seconds" \
    'BEGIN { printf "%.2f", d / hz * n * 1000 / s }')
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  pids=()
}

# The subscriber: the time each state arrives, and the time its board made it.
mosquitto_sub -h 127.0.0.1 -p "$mqtt" -V 5 -t 'courts/+/state' -F '@s@N %t %P' >"$work/arrivals" 2>/dev/null &
sub=$!
run publish
kill "$sub"; wait "$sub" 2>/dev/null || true; sub=""
run off

summary() { # FILE
  sort -k2 -n "$1" | awk '{ v[NR] = $2; s += $2 } END {
    printf "median %.2f s, min %.2f s, max %.2f s, mean %.2f s", v[int((NR + 1) / 2)], v[1], v[NR], s / NR }'
}
echo "$boards boards, clock in tenths, ${seconds} s of CPU each ($(nproc) cores; $(uptime | sed 's/.*load/load/'))"
echo "broker (mosquitto): $broker_cpu s CPU per $seconds s"
echo "each board, publishing:     $(summary "$work/publish.cpu") CPU per $seconds s"
echo "each board, not publishing: $(summary "$work/off.cpu") CPU per $seconds s"
python3 - "$work/arrivals" <<'PY'
import statistics, sys
lat, courts = [], set()
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) < 3 or not parts[2].startswith("sent:"):
        continue
    arrived = int(parts[0][:-9]) * 1000 + int(parts[0][-9:]) / 1e6
    lat.append(arrived - int(parts[2][5:]))
    courts.add(parts[1])
print(f"change -> subscriber: {len(lat)} states of {len(courts)} courts, median {statistics.median(lat):.1f} ms, "
      f"95th {sorted(lat)[int(len(lat) * .95)]:.1f} ms, max {max(lat):.1f} ms")
PY
