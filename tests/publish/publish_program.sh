#!/usr/bin/env bash
# Many courts on one real Mosquitto, started here with the sample set-up on free ports: two boards
# publish as two courts; a subscriber and the tournament page in a real browser see both and follow
# their changes; a board may not write another court's topic; a board killed is marked offline by
# its last will; and a broker stopped for 10 s in the middle of a game holds up neither the clock nor
# the keys, and has the newest state within 5 s of its return.
# Usage: publish_program.sh TALLYRUN   (run through with-window-manager.sh)
set -euo pipefail
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/broker.sh"
program=$1
bin=$(dirname "$program")
test_work
broker=""
cleanup_more() {
  [ -z "$broker" ] || stop_broker
  [ -z "${page_pid:-}" ] || { kill "$page_pid" 2>/dev/null || true; wait "$page_pid" 2>/dev/null || true; }
}
fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/*.err "$work/broker/broker.log"; do [ -e "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }; done
  exit 1
}

start_sample_broker "$bin" "$work/broker" a b || fail "the broker does not start"

# One message of TOPIC (a retained one at once), waiting up to SECONDS.
message() { # TOPIC [SECONDS]
  mosquitto_sub -h 127.0.0.1 -p "$mqtt" -t "$1" -C 1 -W "${2:-30}" 2>/dev/null
}

# A board on its own settings, kept game and feed port: board NAME ARGUMENTS...; its pid in $NAME.
board() {
  local name=$1 port
  shift
  port=$(free_port)
  mkdir -p "$work/$name"
  XDG_CONFIG_HOME="$work/$name/config" XDG_DATA_HOME="$work/$name/data" \
    "$program" --serve "127.0.0.1:$port" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
  printf -v "$name" '%s' "$!"
  printf -v "${name}_feed" '%s' "$port"
  to_board "$!" || fail "no board for $name"
}

# The board's game on its own feed.
feed_state() { # PORT
  exec 3<>"/dev/tcp/127.0.0.1/$1" || return 1
  printf 'GET /state.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3
  timeout 30 cat <&3 | tail -n 1
  exec 3<&-
}
field() { python3 -c 'import json,sys; v=json.loads(sys.argv[1])
for k in sys.argv[2].split("."): v=v[k]
print(v)' "$1" "$2"; }

keys() { # PID TEXT...  (each TEXT typed and then Enter)
  local w
  w=$(board_of "$1")
  shift
  xdotool windowactivate --sync "$w"
  for text in "$@"; do
    xdotool type --delay 30 "$text"
    xdotool key Return
  done
}

# Court a gives its password in the environment, court b in a file.
printf 'pw-b\n' >"$work/b-password"
TALLYRUN_MQTT_PASSWORD=pw-a board a --publish "mqtt://a@127.0.0.1:$mqtt/courts" --court a
board b --publish "mqtt://b@127.0.0.1:$mqtt/courts" --court b --publish-password-file "$work/b-password"

# Both courts' retained states, in the feed's form, and both online.
for court in a b; do
  state=$(message "courts/$court/state") || fail "no state of court $court"
  [ "$(field "$state" home.score)" = 0 ] && [ "$(field "$state" clock.text)" = "10:00" ] ||
    fail "court $court: $state"
  [ "$(message "courts/$court/status")" = online ] || fail "court $court is not online"
done

# The tournament page, live.
coproc page { python3 "$here/courts_page.py" "file://$bin/courts.html?broker=ws://127.0.0.1:$ws&prefix=courts" 2>"$work/page.log"; }
page_pid=$page_PID
expect() { # JS-CONDITION
  local answer
  echo "$1" >&"${page[1]}"
  read -r -t 90 answer <&"${page[0]}" || fail "the page did not answer: $1 ($(cat "$work/page.log"))"
  [ "${answer%% *}" = ok ] || fail "the page: $answer"
}
read -r -t 90 ready <&"${page[0]}" && [ "$ready" = ready ] || fail "no browser: $(cat "$work/page.log")"
tile() { echo "document.querySelector('[data-court=\"$1\"]')"; }
expect "$(tile a) && $(tile b) && $(tile a).dataset.online === 'true' && $(tile b).dataset.online === 'true'"
expect "$(tile a).querySelector('.clock').textContent === '10:00' && $(tile b).querySelector('.home .name').textContent === 'Home'"

# Changes on each board reach the subscriber and the page.
keys "$a" 'h+3'
keys "$b" 'v=5' 'p=2'
expect "$(tile a).querySelector('.home .score').textContent === '3'"
expect "$(tile b).querySelector('.visitor .score').textContent === '5' && $(tile b).querySelector('.period').textContent === 'period 2'"
b_scored() { [ "$(field "$(message courts/b/state)" visitor.score)" = 5 ]; }
wait_for 30 b_scored || fail "court b's retained state: $(message courts/b/state)"

# A board that logs in as court a may not write court b's topics: the broker refuses it, the board
# says so and runs on, and court b's state stays court b's.
TALLYRUN_MQTT_PASSWORD=pw-a board intruder --publish "mqtt://a@127.0.0.1:$mqtt/courts" --court b
refused() { grep -Eq "refused the board|does not let this board publish to courts/b/" "$work/intruder.err"; }
wait_for 60 refused || fail "the intruder was let in: $(cat "$work/intruder.err")"
kill -0 "$intruder" || fail "the intruder's board ended"
[ "$(field "$(message courts/b/state)" visitor.score)" = 5 ] || fail "court b was overwritten: $(message courts/b/state)"
refusal=$(grep -E "refused the board|does not let this board publish" "$work/intruder.err" | head -n 1)
kill "$intruder"

# Court b dies: its last will marks it offline, for the subscriber and on the page.
kill -9 "$b"
wait "$b" 2>/dev/null || true
offline() { [ "$(message courts/b/status 5)" = offline ]; }
wait_for 60 offline || fail "no last will of court b"
expect "$(tile b).dataset.online === 'false' && /offline · last message \\d+ s ago/.test($(tile b).querySelector('.since').textContent)"
expect "$(tile a).dataset.online === 'true'"

# The broker stops for 10 s while court a's clock runs and keys are typed.
xdotool windowactivate --sync "$(board_of "$a")"
xdotool key s
running() { [ "$(field "$(feed_state "$a_feed")" clock.running)" = True ]; }
wait_for 30 running || fail "the clock does not run: $(feed_state "$a_feed")"
before_ms=$(date +%s%3N)
before=$(field "$(feed_state "$a_feed")" clock.tenths)
stop_broker
broker=""
stopped_at=$SECONDS
keys "$a" 'v=7' 'h+1'
typed() { local s; s=$(feed_state "$a_feed"); [ "$(field "$s" visitor.score)" = 7 ] && [ "$(field "$s" home.score)" = 4 ]; }
wait_for 10 typed || fail "keys held up while the broker is down: $(feed_state "$a_feed")"
# The board's clock goes on all the while: each look at the feed shows less time left.
last=$before
while [ $((SECONDS - stopped_at)) -lt 10 ]; do
  sleep 1
  now=$(field "$(feed_state "$a_feed")" clock.tenths)
  [ "$now" -lt "$last" ] || fail "the clock stood while the broker was down ($last, then $now)"
  last=$now
done
after_ms=$(date +%s%3N)
after=$(field "$(feed_state "$a_feed")" clock.tenths)
drift=$(( (before - after) * 100 - (after_ms - before_ms) ))
[ "${drift#-}" -le 1000 ] || fail "the clock kept time off by $drift ms over the outage"
grep -q "lost the connection to the broker at 127.0.0.1:$mqtt" "$work/a.err" || fail "no message for the lost broker"

start_broker "$work/broker" "$mqtt" || fail "the broker does not start again"
back_ms=$(date +%s%3N)
# Every state of court a from now on, with the time it arrived (seconds and nanoseconds).
mosquitto_sub -h 127.0.0.1 -p "$mqtt" -t courts/a/state -F '@s@N %p' >"$work/arrivals" 2>/dev/null &
pids+=($!)
# The first state after the return: the newest, with the keys typed meanwhile and the clock as the
# board showed it when it arrived (to within a second, on a busy machine).
first_state() { [ -s "$work/arrivals" ]; }
wait_for 30 first_state || fail "no state after the broker's return"
read -r arrived state <"$work/arrivals"
arrived_ms=$((10#${arrived:0:13}))
took=$((arrived_ms - back_ms))
[ "$took" -le 5000 ] || fail "the newest state came $took ms after the broker's return"
[ "$(field "$state" visitor.score)" = 7 ] && [ "$(field "$state" home.score)" = 4 ] ||
  fail "not the newest state after the broker's return: $state"
gap=$(( $(field "$state" clock.tenths) - (after - (arrived_ms - after_ms) / 100) ))
[ "${gap#-}" -le 10 ] || fail "an old clock after the broker's return: $state ($gap tenths off)"
expect "$(tile a).querySelector('.visitor .score').textContent === '7'"
kill -0 "$a" || fail "court a's board ended"
echo "PASS: publish_program (newest state $took ms after the broker's return; clock drift $drift ms; intruder: $refusal)"
