#!/usr/bin/env bash
# Runs a test on a private X server with two displays, 1280x720 and 1920x1080 (two X screens, which
# Qt lists as two displays), each under a window manager of its own.
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1280x720x24 -screen 1 1920x1080x24" bash -c '
  wms=()
  for screen in 0 1; do
    ready=$(mktemp -u)
    DISPLAY=${DISPLAY%.*}.$screen openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
    wms+=($!)
    # Windows shown before the window manager runs are never activated: wait until it says so.
    for _ in $(seq 100); do [ -e "$ready" ] && break; sleep 0.1; done
    rm -f "$ready"
  done
  set +e
  "$@"
  rc=$?
  kill "${wms[@]}" 2>/dev/null
  exit $rc' _ "$@"
