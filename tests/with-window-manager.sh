#!/usr/bin/env bash
# Runs a test on a private X server with a real window manager, the way the board meets a desktop.
# The screen is 1920 x 1080 unless TALLYRUN_TEST_SCREEN names another (e.g. 1600x1200x24).
set -euo pipefail
exec xvfb-run -a -s "-screen 0 ${TALLYRUN_TEST_SCREEN:-1920x1080x24}" bash -c '
  ready=$(mktemp -u)
  openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
  wm=$!
  # Windows shown before the window manager runs are never activated: wait until it says so.
  for _ in $(seq 100); do [ -e "$ready" ] && break; sleep 0.1; done
  rm -f "$ready"
  set +e
  "$@"
  rc=$?
  kill "$wm" 2>/dev/null
  exit $rc' _ "$@"
