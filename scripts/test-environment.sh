# Sourced by the test scripts: a private runtime folder and a sound server with a null sink for the
# buzzer tests; both are removed again however the tests end.
runtime_dir=$(mktemp -d)
chmod 700 "$runtime_dir"
export XDG_RUNTIME_DIR="$runtime_dir"
pulse_pid=""
cleanup_test_environment() {
  if [ -n "$pulse_pid" ]; then kill "$pulse_pid" 2>/dev/null || true; wait "$pulse_pid" 2>/dev/null || true; fi
  rm -rf "$runtime_dir"
}
trap cleanup_test_environment EXIT
if command -v pulseaudio >/dev/null 2>&1; then
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --system=false \
    --load="module-null-sink sink_name=tallyrun_test" \
    --load=module-native-protocol-unix >"$runtime_dir/pulse.log" 2>&1 &
  pulse_pid=$!
  for _ in $(seq 50); do
    [ -S "$runtime_dir/pulse/native" ] && break
    sleep 0.1
  done
  if [ ! -S "$runtime_dir/pulse/native" ]; then
    echo "test: the test sound server did not start, so the sound tests will fail:" >&2
    cat "$runtime_dir/pulse.log" >&2
  fi
  # Clients find the server through XDG_RUNTIME_DIR; naming it outright also overrides any
  # PULSE_SERVER the caller's environment may carry.
  export PULSE_SERVER="unix:$runtime_dir/pulse/native"
  export TALLYRUN_TEST_SINK=tallyrun_test
fi
