# Shell helpers for the scripts that run boards against a real Mosquitto (tests and the benchmark).
# Source it after tests/lib.sh.

# The sample broker set-up shipped beside the program, in DIR, on the ports MQTT_PORT and WS_PORT of
# 127.0.0.1, with a login for each COURT (its password is "pw-COURT").
make_broker() { # BIN_DIR DIR MQTT_PORT WS_PORT COURT...
  local bin=$1 dir=$2 mqtt=$3 ws=$4 court
  shift 4
  mkdir -p "$dir"
  cp "$bin/courts.acl" "$dir/"
  sed -e "s/^listener 1883\$/listener $mqtt 127.0.0.1/" -e "s/^listener 9001\$/listener $ws 127.0.0.1/" \
    "$bin/mosquitto.conf" >"$dir/mosquitto.conf"
  grep -q "^listener $mqtt " "$dir/mosquitto.conf" && grep -q "^listener $ws " "$dir/mosquitto.conf" ||
    { echo "the sample mosquitto.conf has no listeners 1883 and 9001" >&2; return 1; }
  : >"$dir/passwords"
  for court in "$@"; do mosquitto_passwd -b "$dir/passwords" "$court" "pw-$court"; done
  # Run as root, the broker takes on the user "mosquitto", which must read its files.
  chmod 755 "$dir"
  chmod 644 "$dir"/*
}

# Starts the broker of DIR (from DIR, where its files are) and waits until it listens on PORT; its
# process id is in $broker, its output in DIR/broker.log. Fails at once, with the end of its log,
# when the broker ends before it listens (a port taken, say).
start_broker() { # DIR PORT
  (cd "$1" && exec mosquitto -c mosquitto.conf >>broker.log 2>&1) &
  broker=$!
  local deadline=$((SECONDS + 30))
  until listening "$2"; do
    if ! kill -0 "$broker" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
      echo "the broker does not listen on $2: $(tail -n 3 "$1/broker.log" 2>/dev/null)" >&2
      return 1
    fi
    sleep 0.1
  done
}

# The sample set-up for the COURTs in DIR on two free ports, started: $mqtt and $ws are its ports,
# $broker its process. A port taken between its choice and the broker's start is chosen again.
start_sample_broker() { # BIN_DIR DIR COURT...
  local bin=$1 dir=$2 attempt
  shift 2
  for attempt in 1 2 3; do
    mqtt=$(free_port)
    ws=$(free_port)
    [ "$ws" != "$mqtt" ] || ws=$((mqtt + 1))
    make_broker "$bin" "$dir" "$mqtt" "$ws" "$@" || return 1
    if start_broker "$dir" "$mqtt" && wait_for 30 listening "$ws"; then return 0; fi
    stop_broker
  done
  return 1
}

stop_broker() {
  kill "$broker" 2>/dev/null || true
  wait "$broker" 2>/dev/null || true
}
