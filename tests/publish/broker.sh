# Shell helpers for the scripts that run boards against a real Mosquitto (tests and the benchmark).
# Source it after tests/lib.sh.

# A TCP port on 127.0.0.1 that nobody listens on.
free_port() {
  local port=$((20000 + RANDOM % 20000))
  while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
  echo "$port"
}

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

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
# process id is in $broker, its output in DIR/broker.log.
start_broker() { # DIR PORT
  (cd "$1" && exec mosquitto -c mosquitto.conf >>broker.log 2>&1) &
  broker=$!
  wait_for 30 listening "$2"
}

stop_broker() {
  kill "$broker" 2>/dev/null || true
  wait "$broker" 2>/dev/null || true
}
