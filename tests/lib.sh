# Shell helpers for the scripts that drive the real program on an X server (tests and benchmarks).
# Source it: . "$(dirname "$0")/../lib.sh" (or the path from where the script lies).

# Polls a command until it succeeds; fails once SECONDS seconds have passed.
wait_for() { # SECONDS COMMAND...
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# A TCP port on 127.0.0.1 that nobody listens on, below the kernel's range of ports for outgoing
# connections (32768 and up), so that no connection made meanwhile by another test takes it before
# the program or server it is meant for listens there.
free_port() {
  local port=$((20000 + RANDOM % 12000))
  while listening "$port"; do port=$((port + 1)); done
  echo "$port"
}

# Whether something listens on the TCP port PORT of 127.0.0.1.
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A script's own folder ($work) and the processes it starts ($pids), all gone when it exits, however
# it exits. A script that starts more (a broker, a browser) defines cleanup_more to stop it; it runs
# after the processes in $pids are stopped. fail names what went wrong and ends the script.
test_work() {
  work=$(mktemp -d)
  pids=()
  trap _test_work_cleanup EXIT
}
_test_work_cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  if declare -F cleanup_more >/dev/null; then cleanup_more; fi
  rm -rf "$work"
}
fail() { echo "FAIL: $*" >&2; exit 1; }

# Takes the program PID past its start screen: clicks the start screen (left of its frame, where a
# click continues) until the board, a window titled "Tallyrun - ...", is shown. Fails after SECONDS
# (60 unless given: a program started on a busy machine, or first after a build, is slow to come up).
# The start screen is raised before each click: the window manager may map a new window below the
# one that had the keyboard last (another program's board), and the click would land there.
to_board() { # PID [SECONDS]
  local pid=$1 deadline=$((SECONDS + ${2:-60})) splash
  until xdotool search --all --onlyvisible --pid "$pid" --name '^Tallyrun - ' >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    splash=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Tallyrun$' 2>/dev/null | head -n 1 || true)
    [ -z "$splash" ] || xdotool windowraise "$splash" mousemove --window "$splash" 3 100 click 1 >/dev/null 2>&1 || true
    sleep 0.2
  done
}

# The board window of the program PID (not its shot clock's window, nor its pairing window).
board_of() { # PID
  local w name
  for w in $(xdotool search --all --onlyvisible --pid "$1" --name '^Tallyrun - ' 2>/dev/null); do
    name=$(xdotool getwindowname "$w" 2>/dev/null)
    [ "$name" = "Tallyrun - Shot Clock" ] || [ "$name" = "Tallyrun - Control" ] || { echo "$w"; return; }
  done
}

# The pairing window ("Tallyrun - Control") of the program PID, once it shows.
pairing_of() { # PID
  xdotool search --all --onlyvisible --pid "$1" --name '^Tallyrun - Control$' 2>/dev/null | head -n 1
}

# The control address in the pairing window's QR code, as a phone's camera reads it, waiting up to
# 60 s for the window. Uses the window's own picture: Xvfb's picture of the whole screen leaves a
# second window of a program black.
scan_control_address() { # PID
  local pairing out found=1
  has_pairing() { [ -n "$(pairing_of "$1")" ]; }
  read_code() { xwd -id "$1" -silent >"$2.xwd" && zbarimg --raw -q "$2.xwd" 2>/dev/null | head -n 1 >"$2" && [ -s "$2" ]; }
  wait_for 60 has_pairing "$1" || return 1
  pairing=$(pairing_of "$1")
  out=$(mktemp)
  wait_for 60 read_code "$pairing" "$out" && found=0 && cat "$out"
  rm -f "$out" "$out.xwd"
  return $found
}

# The control address in the pairing window's code once it is another than LAST: each code pairs
# one page once, and the window shows the next one after each use. Waits up to 60 s.
scan_new_control_address() { # PID LAST
  local pid=$1 last=$2 found=""
  fresh_code() { found=$(scan_control_address "$pid") && [ "$found" != "$last" ]; }
  wait_for 60 fresh_code || return 1
  echo "$found"
}
