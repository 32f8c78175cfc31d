#!/usr/bin/env bash
# Every hostile client of feed_hostile against the real program, at full length (about two minutes),
# with the timed checks: a well-behaved client answered within 1 s, the program's memory growing by
# less than 20 MB under a never-reading pipeliner, the state file written throughout.
# Usage: bash bench/feed/feed_hostile.sh build/bin/tallyrun build/bin/feed_hostile [ATTACK...]
#        (needs xvfb-run, openbox, xdotool; the test suite plays a short subset)
set -euo pipefail
program=$(realpath "$1")
hostile=$(realpath "$2")
shift 2
[ $# -gt 0 ] || set -- pipeline halfopen streams flood trickle websocket http10
here=$(dirname "$0")/../../tests
exec bash "$here/with-window-manager.sh" bash "$here/feed/feed_hostile.sh" "$program" "$hostile" "$@"
