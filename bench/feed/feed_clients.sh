#!/usr/bin/env bash
# The live feed's figures on the real program: latency from a key on the board to an event-stream
# client, and the program's CPU over 30 s with the clock running, with no client and with 50.
# Usage: bash bench/feed/feed_clients.sh build/bin/tallyrun   (needs xvfb-run, openbox, xdotool, curl)
set -euo pipefail
program=$(realpath "$1")
seconds=${SECONDS_PER_RUN:-30}
exec bash "$(dirname "$0")/../../tests/with-window-manager.sh" bash -c '
set -euo pipefail
program=$1; seconds=$2
. "$3"
work=$(mktemp -d); pids=()
trap "kill \${pids[*]} 2>/dev/null; rm -rf $work" EXIT
port=$((20000 + RANDOM % 20000))
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data QT_QPA_PLATFORM=xcb
"$program" --serve 127.0.0.1:$port 2>$work/err & app=$!; pids+=($app)
# The start screen comes first; the board after it starts the feed.
port_open() { (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; }
to_board $app && wait_for 20 port_open || { echo "feed_clients.sh: the feed did not start" >&2; cat $work/err >&2; exit 1; }
xdotool windowactivate --sync "$(board_of $app)"
# A stream client that notes when each event arrives (bash builtins only: no process per event).
listen() {
  exec 3<>/dev/tcp/127.0.0.1/$port
  printf "GET /events HTTP/1.1\r\nHost: x\r\n\r\n" >&3
  while IFS= read -r line <&3; do [[ $line == data:* ]] && echo "$EPOCHREALTIME $line"; done
}
listen >$work/events & pids+=($!)
sleep 1
for i in $(seq 1 20); do
  xdotool type "h+1"
  t0=$EPOCHREALTIME
  xdotool key Return
  echo "$t0 $i" >>$work/keys
  sleep 0.3
done
echo "latency from Return (xdotool start included) to the event at the client, ms:"
while read -r t0 n; do
  t1=$(grep -m1 "\"home\":{\"name\":\"[^\"]*\",\"score\":$n}" $work/events | cut -d" " -f1)
  echo "$t0 $t1" | awk "{printf \"%.1f\n\", (\$2-\$1)*1000}"
done <$work/keys | sort -n | awk "{a[NR]=\$1} END {printf \"  min %s  median %s  max %s  (n=%d)\n\", a[1], a[int((NR+1)/2)], a[NR], NR}"
# The clock running: 20 minutes, started.
xdotool type "t20"; xdotool key Return; xdotool type "s"
cpu() { awk "{print \$14+\$15}" /proc/$app/stat; }
measure() {
  local c0 c1 t0 t1; c0=$(cpu); t0=$EPOCHREALTIME; sleep $seconds; c1=$(cpu); t1=$EPOCHREALTIME
  echo "$c0 $c1 $t0 $t1 $(getconf CLK_TCK)" | awk "{printf \"%.2f%% of one core\", (\$2-\$1)/\$5/(\$4-\$3)*100}"
}
echo "program CPU, clock running, 1 client: $(measure)"
# The other 49 from addresses of their own: the feed takes only a few connections from one address.
for i in $(seq 2 50); do
  curl -sN --interface 127.0.0.$((10 + i)) http://127.0.0.1:$port/events >/dev/null & pids+=($!)
done
sleep 1
echo "program CPU, clock running, 50 clients: $(measure)"
# The clock kept time: what the feed says against the wall clock is reported, not judged.
state=$(exec 3<>/dev/tcp/127.0.0.1/$port; printf "GET /state.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n" >&3; timeout 5 cat <&3 | tail -n1)
echo "state at the end: $state"
' _ "$program" "$seconds" "$(realpath "$(dirname "$0")/../../tests/lib.sh")"
