#!/usr/bin/env bash
# The real program on a Wayland desktop: a private weston (headless, pixman, two 1600 x 1200
# outputs side by side, XWayland when available) with a seat that this script drives (input-seat.so).
# Where the windows are comes from the compositor itself (weston-debug scene-graph); screenshots of
# each step go to OUTDIR.
#
#   native   the user chose native Wayland (QT_QPA_PLATFORM=wayland, then -platform wayland, with
#            DISPLAY set as well when XWayland runs)
#   default  no platform chosen, WAYLAND_DISPLAY and DISPLAY set: the program's own choice
#
# Each behaviour prints "holds" or "does not hold". A behaviour the program promises on that
# platform fails the test when it does not hold; the compositor's own placement of a window (which
# no Wayland client can change) is measured and reported without failing.
# Exits 77 (skipped) when weston, its seat module, Qt's Wayland platform or, for "default",
# XWayland is missing.
#
# Usage: behaviours.sh INPUT_SEAT_MODULE PROGRAM native|default OUTDIR
set -uo pipefail
module=$1
program=$2
mode=$3
outdir=$4
. "$(dirname "$0")/../lib.sh"

skip() {
  echo "behaviours.sh: skipped: $*"
  exit 77
}
command -v weston >/dev/null || skip "weston is not installed"
command -v weston-debug >/dev/null || skip "weston-debug is not installed"
[ -f "$module" ] || skip "the seat module was not built (libweston-10-dev missing)"
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
[ -e "$qt_plugins/platforms/libqwayland-generic.so" ] || skip "Qt's Wayland platform (qt6-wayland) is not installed"
xwayland=()
# XWayland's sockets live in /tmp/.X11-unix, which a machine that never ran X may lack.
[ -d /tmp/.X11-unix ] || mkdir -p -m 1777 /tmp/.X11-unix 2>/dev/null || true
if command -v Xwayland >/dev/null && [ -w /tmp/.X11-unix ]; then
  xwayland=(--xwayland)
elif [ "$mode" = default ]; then
  skip "XWayland is not installed, or /tmp/.X11-unix cannot take its socket"
fi

work=$(mktemp -d)
chmod 700 "$work"
weston_pid=""
pid=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null
  [ -z "$weston_pid" ] || { kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null; }
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
report=()
fail() {
  echo "behaviours.sh: $*; the windows then:" >&2
  scene | grep -A1 'top-level window\|cursor' | grep -v '^--' | sed 's/^/  /' >&2
  shot failure
  [ -f "$work/weston.log" ] && sed 's/^/  weston: /' "$work/weston.log" | tail -n 20 >&2
  [ -f "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" >&2
  exit 1
}

# --- the compositor ---------------------------------------------------------------------------
export XDG_RUNTIME_DIR=$work
export TALLYRUN_WESTON_INPUT=$work/input TALLYRUN_WESTON_SECOND_OUTPUT=second
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
weston --backend=headless-backend.so --use-pixman --width=1600 --height=1200 --socket=wayland-test \
  --idle-time=0 --debug --no-config --modules="$module" "${xwayland[@]}" >"$work/weston.log" 2>&1 &
weston_pid=$!
export WAYLAND_DISPLAY=wayland-test
wait_for 30 grep -q 'Output .second. enabled' "$work/weston.log" || fail "weston did not start"
if [ ${#xwayland[@]} -gt 0 ]; then
  wait_for 30 grep -q 'xserver listening on display' "$work/weston.log" || fail "weston has no XWayland"
  DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n 1)
  export DISPLAY
fi
mkdir -p "$outdir"
rm -f "$outdir"/*.png

send() { echo "$*" >"$work/input"; }
# Keys as the kernel numbers them.
declare -A code=([Escape]=1 [Enter]=28 [F11]=87 [equal]=13 [h]=35 [o]=24 [space]=57)
for d in 1 2 3 4 5 6 7 8 9; do code[$d]=$((d + 1)); done
keys() { local c=(); for k in "$@"; do c+=("${code[$k]}"); done; send key "${c[@]}"; }
# Presses KEYS until CONDITION (a command line) holds, up to three times, three seconds apart: a key
# pressed while the compositor is still moving the keyboard to the next window is lost, as it
# would be for a user, who then presses it again.
press_until() { # CONDITION KEYS...
  local condition=$1
  shift
  for _ in 1 2 3; do
    keys "$@"
    wait_for 3 eval "$condition" && return 0
  done
  return 1
}

scene() { weston-debug scene-graph 2>/dev/null; }
# The rectangle "x1 y1 x2 y2" of the window titled exactly TITLE (a pattern), as the compositor
# shows it: WHAT is "view" (all it draws, with any decoration) or "content" (the part it draws
# opaque: the window's own area; a window XWayland shows has a one-pixel frame around it, which
# leaves its centre where it is).
window() { # view|content TITLE
  scene | awk -v what="$1" -v title="$2" '
    /View [0-9]+ \(/ { found = 0 }
    /View [0-9]+ \(/ && $0 ~ ("surface ID [0-9]+, top-level window \x27" title "\x27") { found = 1; next }
    found && /position:|opaque: \(/ {
      line = $0; gsub(/->/, " ", line); gsub(/[][(),:]/, " ", line); split(line, f, " ")
      if ($0 ~ /position:/) view = f[2] " " f[3] " " f[4] " " f[5]; else opaque = f[2] " " f[3] " " f[4] " " f[5]
    }
    found && /fully opaque/ { opaque = view }
    END { if (what == "view") print view; else print (opaque != "" ? opaque : view) }'
}
shown() { [ -n "$(window view "$1")" ]; }
gone() { ! shown "$1"; }
wait_shown() { wait_for 30 shown "$1" || fail "no window '$1'"; }
wait_gone() { wait_for 30 gone "$1" || fail "the window '$1' is still shown"; }
centre() { awk '{ printf "%d %d\n", ($1 + $3) / 2, ($2 + $4) / 2 }' <<<"$1"; }
native_window() { scene | grep -q "role xdg_toplevel.*top-level window '$1'"; }
shot() { # NAME
  (cd "$work" && rm -f wayland-screenshot-*.png && weston-screenshooter >/dev/null 2>&1 &&
    mv wayland-screenshot-*.png "$outdir/$1.png") || echo "behaviours.sh: no screenshot $1" >&2
}
# The home score of the kept game: the text of its newest slot (two slots of 4096 bytes, each a
# 16-byte marker, a sequence number, the text's length, a checksum, then the text).
home_score() {
  python3 - "$XDG_DATA_HOME/Tallyrun/Tallyrun/game-state" 2>/dev/null <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
slots = []
for at in (0, 4096):
    slot = data[at:at + 4096]
    if slot[:16] == b'tallyrun slot 1\n':
        sequence, length = struct.unpack_from('<QI', slot, 16)
        slots.append((sequence, slot[60:60 + length]))
for line in max(slots)[1].decode().splitlines() if slots else []:
    if line.startswith('home '):
        print(line[5:])
PY
}
home_is() { [ "$(home_score)" = "$1" ]; }

# Records a behaviour: NAME, whether it holds (a command), and whether the program promises it on
# this platform (must) or the compositor decides it (measured).
check() { # must|measured NAME COMMAND...
  local kind=$1 name=$2 result
  shift 2
  if "$@"; then result=holds; else result="does not hold"; fi
  report+=("$(printf '%-58s %s' "$name" "$result")")
  if [ "$kind" = must ] && [ "$result" != holds ]; then
    echo "behaviours.sh: $mode: $name: does not hold; the windows then:" >&2
    scene | grep -A1 'top-level window\|cursor' | grep -v '^--' | sed 's/^/  /' >&2
    failures=$((failures + 1))
  fi
}
# Whether the centre of window TITLE is within a pixel of "x y", or of the centre of window OWNER.
centred_at() { # TITLE "x y"
  local a=($(centre "$(window content "$1")")) b=($2)
  [ ${#a[@]} -eq 2 ] && [ $((a[0] - b[0])) -le 1 ] && [ $((b[0] - a[0])) -le 1 ] &&
    [ $((a[1] - b[1])) -le 1 ] && [ $((b[1] - a[1])) -le 1 ]
}
centred_on() { centred_at "$1" "$(centre "$(window content "$2")")"; } # TITLE OWNER

# Starts the program with a fresh settings and game folder; PLATFORM is how the user chose one.
start_program() { # PLATFORM ARGUMENTS...
  local platform=$1
  shift
  export XDG_CONFIG_HOME=$work/config-$RANDOM XDG_DATA_HOME=$work/data-$RANDOM
  case $platform in
  environment) QT_QPA_PLATFORM=wayland "$program" "$@" >"$work/program.log" 2>&1 & ;;
  argument) "$program" -platform wayland "$@" >"$work/program.log" 2>&1 & ;;
  none) XDG_SESSION_TYPE=wayland "$program" "$@" >"$work/program.log" 2>&1 & ;;
  esac
  pid=$!
  wait_shown Tallyrun
}
stop_program() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""; }

# Clicks at X, Y into window TITLE until CONDITION (a command line) holds, up to three times: a
# click that comes before the window is ready for it is lost. A click again is harmless once it
# has worked: the window it lands on is then below a modal one, or gone.
click_until() { # CONDITION TITLE X Y
  local w
  for _ in 1 2 3; do
    w=($(window content "$2"))
    # The pointer comes from beside the place, as a hand moves it there.
    [ ${#w[@]} -eq 4 ] && send move $((w[0] + $3 + 5)) $((w[1] + $4 + 5)) &&
      send click $((w[0] + $3)) $((w[1] + $4))
    wait_for 5 eval "$1" && return 0
  done
  return 1
}
# The start screen's margin, left of its frame, takes a click to the board.
on_board() { gone Tallyrun && shown 'Tallyrun - .*'; }
to_board() { click_until on_board Tallyrun 3 100 || fail "a click on the start screen does not lead to the board"; }
on_output() { # view x1 y1 x2 y2 of the board equals the output's
  [ "$(window view 'Tallyrun - .*')" = "$1" ]
}
cursor_shown() { scene | grep -q 'role wl_pointer-cursor'; }
cursor_hidden() { ! cursor_shown; }

case $mode in
native) first=environment second=argument ;;
default) first=none second=none ;;
*) fail "unknown mode $mode" ;;
esac

# --- one run: the start screen, the dialogs, the keys, the pointer, full screen -----------------
start_program "$first"
platform_ok() { if [ "$mode" = native ]; then native_window Tallyrun; else ! native_window Tallyrun; fi; }
check must "runs on the chosen platform ($mode)" platform_ok
# Centred as designed on 1600 x 1200: 416 x 216 at (592, 404), grown later to the full height.
# The reason for the default platform: there the start screen is centred.
centred_kind=measured
[ "$mode" = default ] && centred_kind=must
check $centred_kind "start screen centred on the display" wait_for 10 centred_at Tallyrun "800 512"
shot start-screen
# The Options button: 4680, 2160 twips into the start screen, 1215 x 375 large.
click_until "shown Options" Tallyrun 352 156 || fail "the Options button does not open the options dialog"
check measured "options dialog centred on the start screen" wait_for 10 centred_on Options Tallyrun
# The first key button (Start / Stop Clock) lies 68, 59 pixels into the options dialog.
click_until "shown 'Choose Key'" Options 68 59 || fail "a key button does not open the key-capture dialog"
check measured "key-capture dialog centred on the options dialog" wait_for 10 centred_on 'Choose Key' Options
shot dialogs
press_until "gone 'Choose Key'" Escape || fail "Esc does not close the key-capture dialog"
press_until "gone Options" Escape || fail "Esc does not close the options dialog"
to_board
# Space first starts over whatever a lost key left; = sets the score, so a second try is the same.
check must "board takes the keys when the start screen closes" press_until "home_is 5" space h equal 5 Enter
press_until "shown Options" o || fail "o on the board does not open the options dialog"
press_until "gone Options" Escape || fail "Esc does not close the options dialog over the board"
check must "board takes the keys back after the options dialog" press_until "home_is 6" space h equal 6 Enter
press_until "shown Tallyrun" Escape || fail "Esc on the board does not bring the start screen"
to_board
check must "board takes the keys back after the start screen" press_until "home_is 7" space h equal 7 Enter
board=($(window content 'Tallyrun - .*'))
send move $((board[0] + 100)) $((board[1] + 100))
wait_for 10 cursor_shown
check must "pointer hidden while still over the board" wait_for 15 cursor_hidden
send move $((board[0] + 120)) $((board[1] + 120))
check must "pointer shown again when moved" wait_for 10 cursor_shown
shot board
keys F11
check must "F11: board full screen on its display" wait_for 10 on_output "0 0 1600 1200"
shot board-full-screen
in_window() { ! on_output "0 0 1600 1200" && ! on_output "1600 0 3200 1200"; }
keys F11
check must "F11 again: board in a window" wait_for 10 in_window
stop_program

# --- a second run on the second display -------------------------------------------------------
start_program "$second" --screen 1 --fullscreen
to_board
# Natively the program names the display to the compositor; as an X client, where a full-screen
# window goes is the X window manager's choice (weston's puts it on its first output).
fullscreen_kind=must
[ "$mode" = default ] && fullscreen_kind=measured
check $fullscreen_kind "--screen 1 --fullscreen: full screen on display 1" \
  wait_for 10 on_output "1600 0 3200 1200"
shot screen-1-full-screen
keys F11
in_window_on_second() { local b=($(window view 'Tallyrun - .*')); in_window && [ "${b[0]}" -ge 1600 ]; }
check measured "F11 there: board in a window on display 1" wait_for 10 in_window_on_second
keys F11
check $fullscreen_kind "F11 again: full screen on display 1" wait_for 10 on_output "1600 0 3200 1200"
stop_program

# --- a third run: in a window on the second display, then F11 ----------------------------------
start_program "$second" --screen 1
to_board
check measured "--screen 1: board in a window on display 1" wait_for 10 in_window_on_second
shot screen-1-window
keys F11
check measured "--screen 1, F11: full screen on display 1" wait_for 10 on_output "1600 0 3200 1200"
stop_program

# --- an X display that does not answer (left over from an ended X session) -----------------------
if [ "$mode" = default ]; then
  n=900
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  DISPLAY=:$n start_program none
  check must "DISPLAY without an X server: runs natively on Wayland" native_window Tallyrun
  stop_program
fi

echo "behaviours.sh: $mode (screenshots in $outdir):"
printf '  %s\n' "${report[@]}" | tee "$outdir/behaviours.txt"
[ "$failures" -eq 0 ] || exit 1
echo "behaviours.sh: $mode: passed"
