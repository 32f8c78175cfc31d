#!/usr/bin/env bash
# Publishing that cannot work: each board says why on standard error, and runs on with its feed.
# Usage: publish_bad_input.sh TALLYRUN   (run through with-window-manager.sh)
set -euo pipefail
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/broker.sh"
program=$1
bin=$(dirname "$program")
test_work
broker=""
cleanup_more() { [ -z "$broker" ] || stop_broker; }

start_sample_broker "$bin" "$work/broker" a || fail "the broker does not start"

# A listener that closes every connection at once, before any answer.
closer=$(free_port)
python3 -c '
import socket, sys
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen()
while True: s.accept()[0].close()' "$closer" &
pids+=($!)
wait_for 30 listening "$closer" || fail "no closing listener"

# name | what is published | the message expected on standard error
cases=(
  "not-mqtt|http://127.0.0.1:$mqtt/courts --court a|is not a broker address"
  "no-prefix|mqtt://127.0.0.1:$mqtt --court a|needs a topic prefix"
  "password-in-address|mqtt://a:pw-a@127.0.0.1:$mqtt/courts --court a|may not hold a password"
  "no-court|mqtt://127.0.0.1:$mqtt/courts|needs the court's name"
  "wildcard-court|mqtt://127.0.0.1:$mqtt/courts --court a/#|cannot be a topic level"
  "unknown-host|mqtt://no-such-host.invalid/courts --court a|cannot find the broker's host 'no-such-host.invalid'"
  "refused-login|mqtt://a@127.0.0.1:$mqtt/courts --court a --publish-password-file $work/wrong|refused the board"
  "closes-at-once|mqtt://127.0.0.1:$closer/courts --court a|closed the connection before answering"
  "nobody-listens|mqtt://127.0.0.1:$(free_port)/courts --court a|cannot reach the broker at 127.0.0.1:"
  "unreadable-password|mqtt://a@127.0.0.1:$mqtt/courts --court a --publish-password-file $work/missing|cannot read the broker password"
)
printf 'not-the-password\n' >"$work/wrong"

for row in "${cases[@]}"; do
  IFS='|' read -r name publish expected <<<"$row"
  port=$(free_port)
  mkdir -p "$work/$name"
  # shellcheck disable=SC2086  # the option's words
  XDG_CONFIG_HOME="$work/$name/config" XDG_DATA_HOME="$work/$name/data" \
    "$program" --serve "127.0.0.1:$port" --publish $publish >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
  eval "pid_${name//-/_}=$! port_${name//-/_}=$port"
done

for row in "${cases[@]}"; do
  IFS='|' read -r name publish expected <<<"$row"
  eval "pid=\$pid_${name//-/_} port=\$port_${name//-/_}"
  to_board "$pid" || fail "$name: no board: $(cat "$work/$name.err")"
  said() { grep -qF "$expected" "$work/$name.err"; }
  wait_for 60 said || fail "$name: expected '$expected' on standard error, got: $(cat "$work/$name.err")"
  kill -0 "$pid" 2>/dev/null || fail "$name: the board ended"
  exec 3<>"/dev/tcp/127.0.0.1/$port" || fail "$name: no feed"
  printf 'GET /state.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3
  timeout 30 cat <&3 | tail -n 1 | grep -q '"version"' || fail "$name: the feed does not answer"
  exec 3<&-
  echo "ok $name: $(grep -F "$expected" "$work/$name.err" | head -n 1)"
done
echo "PASS: publish_bad_input"
